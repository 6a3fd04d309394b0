// Regular expressions of the checks (`expect text matches /.../`, `expect log matches /.../`):
// ECMAScript syntax, matched against any part of a text, per character (not per byte).
#pragma once

#include <memory>
#include <optional>
#include <regex>
#include <string>

namespace unitsim {

class Pattern {
 public:
  // None, with the reason in `error`, for a pattern that is not a regular expression or is too
  // large to be matched safely.
  static std::optional<Pattern> Compile(const std::u16string& pattern, bool ignoreCase, std::string* error);
  bool Search(const std::u16string& text) const;

 private:
  std::shared_ptr<const std::wregex> regex_;
};

}  // namespace unitsim
