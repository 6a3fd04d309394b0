// The regular-expression module (unitsim_pattern.so, pattern_engine.cpp): RE2 behind two calls on
// UTF-8 text. Pattern (pattern.h) loads it when a script first has an expression to compile, so that
// a command whose scripts have none maps no RE2.
#pragma once

#include <memory>
#include <string>

namespace unitsim {

struct PatternEngine {
  // The compiled expression, or null with the reason in `error`: it is not a regular expression,
  // asks for what cannot be matched in linear time, or its program is larger than `maxProgramBytes`.
  std::shared_ptr<const void> (*compile)(const std::string& pattern, bool ignoreCase, long long maxProgramBytes,
                                         std::string* error);
  // Whether the expression matches any part of `text`.
  bool (*search)(const void* compiled, const std::string& text);
};

inline constexpr char kPatternEngineEntry[] = "unitsim_pattern_engine";

}  // namespace unitsim

// The module's entry: its engine.
extern "C" const unitsim::PatternEngine* unitsim_pattern_engine();
