// The text of an edit control apart from its window: the characters, the selection, the lines,
// the modification flag and the one change that can be undone. Offsets count UTF-16 code units,
// as the platform's messages do. A multi-line text breaks its lines at "\r\n", which counts as
// two characters of the text but is never stood inside: the caret moves over it in one step; with
// a wrap it also breaks a line that is too long after the last space that fits (or, in a word
// longer than the line, after the last character that fits), the spaces staying on the line.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace unit::controls {

class EditText {
 public:
  explicit EditText(bool multiline = false) : multiline_(multiline) { Index(); }

  const std::u16string& text() const { return text_; }
  size_t size() const { return text_.size(); }
  // The selection runs from the anchor to the caret, which is where typing goes on.
  size_t anchor() const { return anchor_; }
  size_t caret() const { return caret_; }
  size_t start() const { return anchor_ < caret_ ? anchor_ : caret_; }
  size_t end() const { return anchor_ < caret_ ? caret_ : anchor_; }
  bool HasSelection() const { return anchor_ != caret_; }
  std::u16string_view Selected() const { return std::u16string_view(text_).substr(start(), end() - start()); }

  // Both are clamped to the text and kept off the middle of a line break.
  void Select(size_t anchor, size_t caret);
  // The caret goes to `to`; with `extend` the anchor stays, else it follows.
  void MoveTo(size_t to, bool extend) { Select(extend ? anchor_ : to, to); }

  // The whole text anew: nothing selected, the caret at the start, nothing to undo, unmodified.
  void Set(std::u16string text);
  // The selection replaced by `with`, the caret after it. With `typing`, a character typed right
  // after the last one joins its change, so that one undo takes back the whole run.
  void Replace(std::u16string_view with, bool canUndo, bool typing = false);

  bool CanUndo() const { return canUndo_; }
  // Puts back the text and selection from before the last change, and keeps the present ones in
  // their place, so that a second undo does the change again.
  void Undo();
  void EmptyUndo() { canUndo_ = false; typing_ = false; }
  // Ends a run of typing: the next character typed is a change of its own.
  void EndTyping() { typing_ = false; }

  bool modified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }

  // How many of a line's characters fit across the control (at least one is taken); none: the
  // lines break at "\r\n" alone. Rewrap breaks them again, after the control changed its width.
  using Fit = std::function<size_t(std::u16string_view)>;
  void SetWrap(Fit fit) {
    fit_ = std::move(fit);
    Index();
  }
  void Rewrap() { Index(); }

  size_t LineCount() const { return lines_.size(); }
  size_t LineStart(size_t line) const { return lines_[line]; }
  size_t LineLength(size_t line) const;  // without its line break
  size_t LineOf(size_t offset) const;
  std::u16string_view Line(size_t line) const {
    return std::u16string_view(text_).substr(LineStart(line), LineLength(line));
  }

  // The offset one character before or after `offset`, a line break counting as one.
  size_t Before(size_t offset) const;
  size_t After(size_t offset) const;

 private:
  void Index();
  size_t Clamp(size_t offset) const;

  bool multiline_;
  std::u16string text_;
  size_t anchor_ = 0, caret_ = 0;
  std::vector<size_t> lines_;  // where each line starts
  std::vector<bool> hard_;     // whether each line but the last ends with "\r\n"
  Fit fit_;

  bool modified_ = false;
  bool canUndo_ = false;
  bool typing_ = false;  // the last change was a typed character, ending at the caret
  std::u16string undoText_;
  size_t undoAnchor_ = 0, undoCaret_ = 0;
};

}  // namespace unit::controls
