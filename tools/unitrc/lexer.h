// Splits script text into tokens: identifiers, numbers, string literals, punctuation and line ends.
// Comments and spliced lines are dropped here, so both the preprocessor and the parser see tokens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "diagnostics.h"

namespace unitrc {

enum class TokenKind { Identifier, Number, String, Punct, Newline, End };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;   // spelling; a string keeps its quotes and its L prefix
  uint64_t value = 0; // a number's value
  Position where;
  bool spaceBefore = false;
  bool wide = false;  // L"..." or L'...'

  bool Is(TokenKind k, std::string_view spelling) const { return kind == k && text == spelling; }
  bool IsPunct(std::string_view spelling) const { return Is(TokenKind::Punct, spelling); }
  bool IsWord(std::string_view spelling) const { return Is(TokenKind::Identifier, spelling); }
};

// How a token reads in a message: 'BEGIN', '@', "string", end of file.
std::string Describe(const Token& token);

class Lexer {
 public:
  Lexer(std::string_view text, const std::string* file);

  Token Next();
  // In text that is skipped (a false #if branch, the C code of a header) a malformed literal is no
  // error: it ends at the line's end.
  void SetLenient(bool lenient) { lenient_ = lenient; }
  // After #include: the raw "name" or <name>, with angle set for the second form.
  std::optional<std::string> HeaderName(bool& angle);
  // After #error: the rest of the line as written.
  std::string RestOfLine();

 private:
  char Peek(size_t ahead = 0) const;
  bool AtSplice() const;
  void Advance(size_t count = 1);
  void SkipSpaceAndComments(bool& sawSpace);
  Position Here() const { return {file_, line_, column_}; }
  Token LexNumber(Token token);
  Token LexQuoted(Token token, char quote);

  std::string_view text_;
  const std::string* file_;
  size_t at_ = 0;
  int line_ = 1;
  int column_ = 1;
  bool lenient_ = false;
};

}  // namespace unitrc
