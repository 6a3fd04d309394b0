// The options of `unitsim`, one row each: how it is spelled, its argument, the commands that take
// it, what each command's help says of it and what it sets in the CommandLine. The parser, the
// commands' helps (and so the man page and the shell completion, which read them) all come from
// these rows; adding an option is adding a row.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "commands/command_line.h"

namespace unitsim {

// Sets what the option says in `line` from its value (empty for a flag; `spelled` is how the
// option was written, for a row with two spellings); the message when the value cannot be used.
using SetOption = std::optional<std::string> (*)(CommandLine& line, const std::string& spelled,
                                                 const std::string& value);

// What the help of `commands` (names, by spaces) says of an option: `text` with its lines broken
// as printed, and its head when it is not the one of the row ("--junit OUT").
struct OptionHelp {
  std::string_view commands;
  std::string_view text;
  std::string_view head = {};
};

struct OptionRow {
  std::string_view name;      // --jobs, or a short one alone (-k)
  std::string_view alias;     // -j, or a second spelling (--no-progress)
  std::string_view argument;  // DIR, N, ...; empty: a flag
  std::string_view commands;  // the commands that take it, by spaces
  // The options refused together when given to another command: "--list, --fail-fast and
  // --durations"; empty: this one alone.
  std::string_view together;
  SetOption set;
  std::array<OptionHelp, 4> help;  // the helps that list it; empty commands end the list

  // The option as the refusal names it: "-j" for --jobs, the name otherwise.
  std::string_view Shown() const { return alias.starts_with("--") || alias.empty() ? name : alias; }
  bool TakenBy(std::string_view command) const;
};

std::span<const OptionRow> OptionTable();
// The row of an option as written ("--jobs", "-j", "--no-progress") for `command`: the one that
// command takes when two rows have the name, else the first; null when there is none.
const OptionRow* OptionByName(std::string_view spelled, std::string_view command);
// The "options:" lines of a command's help, in the order of the table; empty when it has none.
std::string OptionHelpLines(std::string_view command);

}  // namespace unitsim
