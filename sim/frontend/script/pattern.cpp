// The checks' regular expressions: what a check may ask for, and RE2 through the regular-expression
// module (pattern_engine.h), loaded when the first expression is compiled.
#include "script/pattern.h"

#include <algorithm>
#include <cstdint>

#include "kernel/host_module.h"
#include "script/pattern_engine.h"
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

// The engine: built into a program that compiles the module's source with its own (the fuzz
// target, UNITSIM_PATTERN_BUILT_IN), else the module's; null, with the loader's reason, without it.
const PatternEngine* Engine(std::string* error) {
#ifdef UNITSIM_PATTERN_BUILT_IN
  (void)error;
  return unitsim_pattern_engine();
#else
  static const unit::HostModule module{"unitsim_pattern.so", UNIT_PATTERN_MODULE, "the regular-expression module"};
  auto entry = reinterpret_cast<decltype(&unitsim_pattern_engine)>(unit::HostModuleEntry(module, kPatternEngineEntry, error));
  return entry ? entry() : nullptr;
#endif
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
  const PatternEngine* engine = Engine(error);
  if (!engine) return std::nullopt;
  auto regex = engine->compile(Utf8(pattern), ignoreCase, kMaxProgramBytes, error);
  if (!regex) return std::nullopt;
  Pattern compiled;
  compiled.engine_ = engine;
  compiled.regex_ = std::move(regex);
  return compiled;
}

bool Pattern::Search(const std::u16string& text) const {
  std::u16string line = text.substr(0, kMaxText);
  // A line's end is not part of what it says.
  while (!line.empty() && (line.back() == u'\n' || line.back() == u'\r')) line.pop_back();
  return engine_->search(regex_.get(), Utf8(line));
}

}  // namespace unitsim
