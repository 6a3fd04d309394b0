// The scenario lexer: one line of a script into words and quoted strings.
//
// A script is UTF-8 (a byte-order mark at its start is skipped). Tokens are separated by blanks.
// A quoted string takes the escapes \\ \" \n \r \t \0 \xHH and \uHHHH, so that any UTF-16 text a
// program logs can be written. A comment runs from a '#' to the end of the line where the '#'
// opens the line or stands alone after a blank ("# ..."), so that colours such as #FF0000 stay
// words. After the word `matches`, /.../ is a regular expression, taken as written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "script/script.h"

namespace unitsim {

struct Token {
  enum class Kind { Word, String, Regex } kind = Kind::Word;
  std::string text;         // a word as written; a string's text in UTF-8 (lone surrogates as U+FFFD)
  std::u16string wide;      // the text in UTF-16, escapes decoded
  int column = 0;           // 1-based, in characters
  bool ignoreCase = false;  // a regular expression written /.../i
};

struct LexedLine {
  int number = 0;
  std::string text;  // the line without its line end
  std::vector<Token> tokens;
  std::optional<ScriptError> error;  // the line could not be read; it has no tokens
};

// The lines of `source` with their tokens; a line that cannot be read gives an error in place of
// its tokens, and the other lines are still read.
struct LexResult {
  std::vector<LexedLine> lines;
  std::vector<ScriptError> errors;
};
LexResult Lex(std::string_view source, const std::string& file);

// UTF-8 from UTF-16; unpaired surrogates become U+FFFD.
std::string Utf8(std::u16string_view text);

}  // namespace unitsim
