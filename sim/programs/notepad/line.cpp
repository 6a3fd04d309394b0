#include "line.h"

namespace notepad {

bool Line::Type(char16_t c) {
  if (c == 0x08) {
    if (caret_ == 0) return false;
    text_.erase(--caret_, 1);
    return true;
  }
  if (c < 0x20 || c == 0x7F) return false;
  text_.insert(caret_++, 1, c);
  return true;
}

bool Line::Delete() {
  if (caret_ >= text_.size()) return false;
  text_.erase(caret_, 1);
  return true;
}

void Line::Left() {
  if (caret_ > 0) --caret_;
}

void Line::Right() {
  if (caret_ < text_.size()) ++caret_;
}

void Line::Set(std::u16string text) {
  text_ = std::move(text);
  caret_ = text_.size();
}

}  // namespace notepad
