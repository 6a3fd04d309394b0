// The checks' regular expressions, compiled and searched by RE2 on UTF-8, so that they match per
// character and never backtrack.
#include "script/pattern.h"

#include <re2/re2.h>

#include <algorithm>
#include <cstdint>

#include "utf.h"

namespace unitsim {

namespace {

// What a check may ask for: a short expression whose compiled program stays small, over a line of
// bounded length.
constexpr size_t kMaxPattern = 256;
constexpr size_t kMaxText = 4096;
constexpr uint64_t kMaxCopies = 1000;
constexpr int64_t kMaxProgramBytes = 8 << 20;

// Text as RE2 reads it: UTF-8, an unpaired surrogate taken as U+FFFD.
std::string Utf8(const std::u16string& text) { return *codec::Utf16ToUtf8(text, codec::OnError::Replace); }

// A counted repetition copies what it repeats when it is compiled: the copies of the whole.
bool TooManyCopies(const std::u16string& pattern) {
  uint64_t copies = 1;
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
      if (copies > kMaxCopies) return true;
    }
  }
  return false;
}

// RE2's reason, with what a user of other engines' syntax reached for named.
std::string Refusal(const re2::RE2& regex) {
  const std::string& argument = regex.error_arg();
  switch (regex.error_code()) {
    case re2::RE2::ErrorBadEscape:
      if (argument.size() >= 2 && argument[1] >= '1' && argument[1] <= '9')
        return "a back-reference (" + argument + ") cannot be matched without backtracking: write what it repeats";
      break;
    case re2::RE2::ErrorMissingParen:
    case re2::RE2::ErrorBadPerlOp:
    case re2::RE2::ErrorRepeatArgument:
      if (argument.starts_with("(?=") || argument.starts_with("(?!") || argument.starts_with("(?<=") ||
          argument.starts_with("(?<!"))
        return "a look-around (" + argument.substr(0, 3) + "...) cannot be matched without backtracking";
      break;
    case re2::RE2::ErrorPatternTooLarge:
      return "a regular expression this large cannot be matched";
    default:
      break;
  }
  return "not a regular expression: " + regex.error();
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
  if (TooManyCopies(pattern)) {
    *error = "a regular expression repeats at most " + std::to_string(kMaxCopies) + " times in all ({n})";
    return std::nullopt;
  }
  re2::RE2::Options options;
  options.set_encoding(re2::RE2::Options::EncodingUTF8);
  options.set_case_sensitive(!ignoreCase);  // every letter's case, not only ASCII's
  options.set_log_errors(false);
  options.set_max_mem(kMaxProgramBytes);
  auto regex = std::make_shared<re2::RE2>(Utf8(pattern), options);
  if (!regex->ok()) {
    *error = Refusal(*regex);
    return std::nullopt;
  }
  Pattern compiled;
  compiled.regex_ = std::move(regex);
  return compiled;
}

bool Pattern::Search(const std::u16string& text) const {
  std::u16string line = text.substr(0, kMaxText);
  // A line's end is not part of what it says.
  while (!line.empty() && (line.back() == u'\n' || line.back() == u'\r')) line.pop_back();
  return re2::RE2::PartialMatch(Utf8(line), *regex_);
}

}  // namespace unitsim
