// The checks' regular expressions compiled and searched by RE2 on UTF-8, so that they match per
// character and never backtrack (pattern_engine.h).
#include "script/pattern_engine.h"

#include <re2/re2.h>

namespace unitsim {
namespace {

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

std::shared_ptr<const void> Compile(const std::string& pattern, bool ignoreCase, long long maxProgramBytes,
                                    std::string* error) {
  re2::RE2::Options options;
  options.set_encoding(re2::RE2::Options::EncodingUTF8);
  options.set_case_sensitive(!ignoreCase);  // every letter's case, not only ASCII's
  options.set_log_errors(false);
  options.set_max_mem(maxProgramBytes);
  auto regex = std::make_shared<re2::RE2>(pattern, options);
  if (!regex->ok()) {
    *error = Refusal(*regex);
    return nullptr;
  }
  return regex;
}

bool Search(const void* compiled, const std::string& text) {
  return re2::RE2::PartialMatch(text, *static_cast<const re2::RE2*>(compiled));
}

}  // namespace
}  // namespace unitsim

extern "C" __attribute__((visibility("default"))) const unitsim::PatternEngine* unitsim_pattern_engine() {
  static const unitsim::PatternEngine engine{unitsim::Compile, unitsim::Search};
  return &engine;
}
