// The checks' regular expressions, compiled and searched on wide characters so that they match per
// character.
#include "pattern.h"

#include <algorithm>
#include <cstdint>
#include <locale>
#include <stdexcept>

#include "utf.h"

namespace unitsim {

namespace {

// The matcher recurses for each group and repetition; these limits keep it far from the stack's end.
constexpr size_t kMaxPattern = 256;
constexpr int kMaxNesting = 8;
constexpr size_t kMaxText = 4096;
constexpr uint64_t kMaxCopies = 1000;

std::wstring Wide(const std::u16string& text) {
  std::wstring out;
  // An unpaired surrogate stays itself, so that a pattern can still name it.
  for (size_t i = 0; i < text.size();) {
    const codec::Decoded d = codec::DecodeUtf16(text, i);
    out.push_back(static_cast<wchar_t>(d.valid ? d.code : text[i]));
    i += d.length;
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
  uint64_t copies = 1;  // a counted repetition copies what it repeats when it is compiled
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == u'\\') {
      ++i;
    } else if (pattern[i] == u'{') {
      uint64_t largest = 0, number = 0;
      for (size_t k = i + 1; k < pattern.size() && pattern[k] != u'}'; ++k) {
        if (pattern[k] >= u'0' && pattern[k] <= u'9')
          number = std::min<uint64_t>(number * 10 + (pattern[k] - u'0'), 100000);
        else
          number = 0;
        largest = std::max(largest, number);
      }
      copies *= std::max<uint64_t>(largest, 1);
      if (copies > kMaxCopies) {
        *error = "a regular expression repeats at most " + std::to_string(kMaxCopies) + " times in all ({n})";
        return std::nullopt;
      }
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
    // Case is ignored for every letter, not only ASCII, where the host has a UTF-8 locale.
    auto regex = std::make_shared<std::wregex>();
    try {
      regex->imbue(std::locale("C.UTF-8"));
    } catch (const std::runtime_error&) {
    }
    regex->assign(Wide(pattern), flags);
    Pattern compiled;
    compiled.regex_ = std::move(regex);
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
