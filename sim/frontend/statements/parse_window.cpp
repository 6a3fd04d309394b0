// Reading the statements of the interactive window: clicks, keys and what the window shows.
#include "script/grammar.h"
#include "statements/families.h"

namespace unitsim {

std::optional<StatementBody> ParseClick(LineParser& line) {
  stmt::Click click;
  click.doubleClick = Lower(line.first().text) == "double-click";
  click.at = line.PointArg();
  return click;
}

std::optional<StatementBody> ParsePress(LineParser& line) { return stmt::PressKey{line.TextToken("a key").text}; }

std::optional<StatementBody> ParseExpectShown(LineParser& line) {
  stmt::ExpectShown shown;
  if (line.Accept("screen")) return shown;
  shown.at = line.PointArg();
  shown.colour = line.ColourArg();
  shown.tolerance = line.Tolerance();
  return shown;
}

}  // namespace unitsim
