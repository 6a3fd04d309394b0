// The checks' regular expressions, compiled and searched on wide characters so that they match per
// character.
#include "pattern.h"

namespace unitsim {

namespace {

// The matcher recurses for each group and repetition; these limits keep it far from the stack's end.
constexpr size_t kMaxPattern = 256;
constexpr int kMaxNesting = 8;
constexpr size_t kMaxText = 4096;

std::wstring Wide(const std::u16string& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t code = text[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    out.push_back(static_cast<wchar_t>(code));
  }
  return out;
}

}  // namespace

std::optional<Pattern> Pattern::Compile(const std::u16string& pattern, bool ignoreCase, std::string* error) {
  if (pattern.empty()) {
    *error = "an empty regular expression matches everything";
    return std::nullopt;
  }
  if (pattern.size() > kMaxPattern) {
    *error = "a regular expression is at most " + std::to_string(kMaxPattern) + " characters";
    return std::nullopt;
  }
  int depth = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == u'\\') {
      ++i;
    } else if (pattern[i] == u'(') {
      if (++depth > kMaxNesting) {
        *error = "a regular expression nests at most " + std::to_string(kMaxNesting) + " groups";
        return std::nullopt;
      }
    } else if (pattern[i] == u')') {
      --depth;
    }
  }
  auto flags = std::regex_constants::ECMAScript;
  if (ignoreCase) flags |= std::regex_constants::icase;
  try {
    Pattern compiled;
    compiled.regex_ = std::make_shared<const std::wregex>(Wide(pattern), flags);
    return compiled;
  } catch (const std::regex_error& fault) {
    *error = std::string("not a regular expression: ") + fault.what();
    return std::nullopt;
  }
}

bool Pattern::Search(const std::u16string& text) const {
  std::u16string line = text.substr(0, kMaxText);
  // A line's end is not part of what it says.
  while (!line.empty() && (line.back() == u'\n' || line.back() == u'\r')) line.pop_back();
  try {
    return std::regex_search(Wide(line), *regex_);
  } catch (const std::regex_error&) {
    return false;  // too complex to match
  }
}

}  // namespace unitsim
