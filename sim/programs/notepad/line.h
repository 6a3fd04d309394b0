// The text of the edit line and the caret in it, apart from the window that shows it.
#pragma once

#include <string>

namespace notepad {

class Line {
 public:
  const std::u16string& text() const { return text_; }
  size_t caret() const { return caret_; }

  // A typed character: printable ones are inserted at the caret, backspace erases the one
  // before it; other control characters (Enter, Tab, Escape, Ctrl combinations) change nothing
  // on a single line. Returns whether the text changed.
  bool Type(char16_t c);
  bool Delete();  // the character after the caret
  void Left();
  void Right();
  void Home() { caret_ = 0; }
  void End() { caret_ = text_.size(); }
  void Set(std::u16string text);

 private:
  std::u16string text_;
  size_t caret_ = 0;
};

}  // namespace notepad
