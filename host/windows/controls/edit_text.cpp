#include "windows/controls/edit_text.h"

#include <algorithm>
#include <utility>

namespace unit::controls {

void EditText::Index() {
  lines_.assign(1, 0);
  hard_.clear();
  if (!multiline_) return;
  for (size_t start = 0;;) {
    const size_t brk = text_.find(u"\r\n", start);
    const size_t end = brk == std::u16string::npos ? text_.size() : brk;
    for (size_t at = start; fit_ && at < end;) {
      const size_t fit = std::max<size_t>(1, fit_(std::u16string_view(text_).substr(at, end - at)));
      if (at + fit >= end) break;
      // After the last space that fits, or the one just past the edge, with the spaces after it.
      size_t cut = at + fit;
      const size_t space = text_.rfind(u' ', at + fit);
      if (space != std::u16string::npos && space > at) cut = space + 1;
      while (cut < end && text_[cut] == u' ') ++cut;
      if (cut >= end) break;
      lines_.push_back(cut);
      hard_.push_back(false);
      at = cut;
    }
    if (brk == std::u16string::npos) break;
    lines_.push_back(brk + 2);
    hard_.push_back(true);
    start = brk + 2;
  }
}

size_t EditText::Clamp(size_t offset) const {
  offset = std::min(offset, text_.size());
  // Inside "\r\n" is no place for the caret: it goes before the break.
  if (multiline_ && offset > 0 && offset < text_.size() && text_[offset - 1] == u'\r' && text_[offset] == u'\n')
    --offset;
  return offset;
}

void EditText::Select(size_t anchor, size_t caret) {
  const size_t a = Clamp(anchor), c = Clamp(caret);
  if (a != anchor_ || c != caret_) typing_ = false;
  anchor_ = a;
  caret_ = c;
}

void EditText::Set(std::u16string text) {
  text_ = std::move(text);
  anchor_ = caret_ = 0;
  modified_ = false;
  EmptyUndo();
  Index();
}

void EditText::Replace(std::u16string_view with, bool canUndo, bool typing) {
  const size_t from = start(), to = end();
  const bool joins = typing && typing_ && canUndo_ && !HasSelection();
  if (canUndo && !joins) {
    undoText_ = text_;
    undoAnchor_ = anchor_;
    undoCaret_ = caret_;
    canUndo_ = true;
  } else if (!canUndo) {
    canUndo_ = false;
  }
  text_.replace(from, to - from, with);
  anchor_ = caret_ = from + with.size();
  typing_ = typing && canUndo;
  modified_ = true;
  Index();
}

void EditText::Undo() {
  if (!canUndo_) return;
  std::swap(text_, undoText_);
  const size_t anchor = anchor_, caret = caret_;
  anchor_ = std::min(undoAnchor_, text_.size());
  caret_ = std::min(undoCaret_, text_.size());
  undoAnchor_ = anchor;
  undoCaret_ = caret;
  typing_ = false;
  modified_ = true;
  Index();
}

size_t EditText::LineLength(size_t line) const {
  const size_t next = line + 1 < lines_.size() ? lines_[line + 1] - (hard_[line] ? 2 : 0) : text_.size();
  return next - lines_[line];
}

size_t EditText::LineOf(size_t offset) const {
  const auto it = std::upper_bound(lines_.begin(), lines_.end(), offset);
  return static_cast<size_t>(it - lines_.begin()) - 1;
}

size_t EditText::Before(size_t offset) const {
  if (offset == 0) return 0;
  if (multiline_ && offset >= 2 && text_.compare(offset - 2, 2, u"\r\n") == 0) return offset - 2;
  return offset - 1;
}

size_t EditText::After(size_t offset) const {
  if (offset >= text_.size()) return text_.size();
  if (multiline_ && text_.compare(offset, 2, u"\r\n") == 0) return offset + 2;
  return offset + 1;
}

}  // namespace unit::controls
