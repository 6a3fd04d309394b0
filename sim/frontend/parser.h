// The scenario parser: script text into statements (script.h) through the statement table
// (statements.h), every fault an error value with its
// file, line and column. A line that cannot be parsed is reported and the following lines are
// still read, so that one run shows every mistake of a file.
//
// The parser reads no files itself: `include` and `file ... from` go through the reader it is
// given, with paths already resolved against the folder of the script that names them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script.h"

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

ParseResult ParseScript(std::string_view source, const std::string& file, const FileReader& reader = {},
                        const ParseOptions& options = {});

// A reader of host files: regular files of at most kMaxHostFileBytes.
inline constexpr uintmax_t kMaxHostFileBytes = uintmax_t{64} << 20;
std::optional<std::string> ReadHostFile(const std::string& path);

}  // namespace unitsim
