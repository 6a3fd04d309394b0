// The scenario parser: script text into statements (script/script.h) through the statement table
// (table.h), every fault an error value with its file, line and column. A line that cannot be
// parsed is reported and the following lines are still read, so that one run shows every mistake
// of a file.
//
// The parser reads no files itself: `include` and `file ... from` go through the reader it is
// given, with paths already resolved against the folder of the script that names them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "script/parse_result.h"

namespace unitsim {

ParseResult ParseScript(std::string_view source, const std::string& file, const FileReader& reader = {},
                        const ParseOptions& options = {});

// A reader of host files: regular files of at most kMaxHostFileBytes.
inline constexpr uintmax_t kMaxHostFileBytes = uintmax_t{64} << 20;
std::optional<std::string> ReadHostFile(const std::string& path);

}  // namespace unitsim
