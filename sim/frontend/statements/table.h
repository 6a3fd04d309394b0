// The scenario language's statements, one row each: the words that name it, its arguments, what it
// does, when it may come, whether it needs the interactive window, the function that reads it and
// the one that runs it. The parser, `unitsim check`, the runner, `unitsim help statements` and the
// reference tables of docs/scenarios.md all come from this table; adding a statement is adding a
// row and its two functions.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "script/script.h"

namespace unitsim {

class LineParser;  // grammar.h
class Execution;   // execution.h

// The section of the reference a statement belongs to, and the files its functions are in. The
// script's own structure (names, includes, blocks, tags) is read by the parser itself.
enum class Family { Script, SetUp, Action, Check, Window };

// What a statement's run function tells the runner.
enum class Outcome {
  Settle,  // done; the unit runs until idle if the script wants that
  Next,    // done; go straight on
  Pause,   // paced mode: come back after the next frame
  Stop,    // the script ends here
};

// Reads the arguments after the statement's words; none when the line only defines something
// (a point, a block) and gives no statement of its own.
using ParseFn = std::optional<StatementBody> (*)(LineParser& line);
using RunFn = Outcome (*)(Execution& run, const Statement& statement);

struct StatementRow {
  std::string_view words;    // "expect log", lower case
  std::string_view syntax;   // the arguments; upper-case words are values (POINT, TIME, WINDOW, ...)
  std::string_view summary;  // what it does, or for a check when it passes
  Family family;
  Kind kind;
  ParseFn parse;
  RunFn run;  // null for lines that give no statement
  bool NeedsWindow() const { return family == Family::Window; }
};

std::span<const StatementRow> StatementTable();

// A statement that takes no arguments and is always the same: its row's parse function.
template <auto Body>
std::optional<StatementBody> Fixed(LineParser&) {
  return StatementBody{Body};
}

// The words of the row that reads its lines with `parse` ("camera plug-out"); empty when none does.
std::string_view WordsOf(ParseFn parse);
// The statement that is always `Body`, written back from its row, as the window prints what it did
// and its recorder writes it: FixedStatement<stmt::Camera{stmt::Camera::What::PlugOut}>() is
// "camera plug-out".
template <auto Body>
std::string FixedStatement() {
  return std::string(WordsOf(&Fixed<Body>));
}

// The words of the pen's row for `what` ("tap", "pen down", "drag"), and the statement that puts
// the pen there ("pen down 120 45"), as the window and its recorder write them.
std::string_view PenWords(stmt::Pen::What what);
std::string PenStatement(stmt::Pen::What what, Point at);

// The reference of one family as docs/scenarios.md has it: a Markdown table.
std::string ReferenceTable(Family family);
// Every statement with its arguments and summary, family by family, for the terminal.
std::string StatementHelp();

}  // namespace unitsim
