// What reading a script gives and what it may come to: the statements with the errors, the reader
// of the files it includes and the options of the reading. The parser (statements/parser.h) and
// the reader of one line (grammar.h) share them.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "script/script.h"

namespace unitsim {

// The bytes of a file, or none when it cannot be read.
using FileReader = std::function<std::optional<std::string>(const std::string& path)>;

struct ParseResult {
  Script script;
  std::vector<ScriptError> errors;
  bool ok() const { return errors.empty(); }
};

// At most this many errors are reported for one script; the rest are summed up in the last one.
inline constexpr size_t kMaxErrors = 30;
// What a script with everything it includes may come to.
inline constexpr size_t kMaxScriptBytes = 4u << 20;
inline constexpr size_t kMaxIncludes = 256;
// What a script may come to with its blocks repeated and its defined sequences used.
inline constexpr size_t kMaxStatements = 100000;

struct ParseOptions {
  // Statements of the interactive window are allowed (`unitsim interactive --script`); elsewhere
  // they are errors at their line.
  bool windowStatements = true;
  // At most this many statements, with repeats and defines expanded (the fuzzer asks for fewer,
  // so that an input stays quick to read).
  size_t maxStatements = kMaxStatements;
};

}  // namespace unitsim
