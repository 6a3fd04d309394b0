// Regular expressions of the checks (`expect text matches /.../`, `expect log matches /.../`):
// RE2's syntax, matched against any part of a text, per character (not per byte), in time linear in
// the text whatever the expression. What only a backtracking matcher can do (back-references,
// look-arounds) is refused when the script is read.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace unitsim {

struct PatternEngine;

class Pattern {
 public:
  // None, with the reason in `error`, for a pattern that is not a regular expression, asks for what
  // cannot be matched in linear time, or is too large.
  static std::optional<Pattern> Compile(const std::u16string& pattern, bool ignoreCase, std::string* error);
  bool Search(const std::u16string& text) const;

 private:
  const PatternEngine* engine_ = nullptr;
  std::shared_ptr<const void> regex_;
};

}  // namespace unitsim
