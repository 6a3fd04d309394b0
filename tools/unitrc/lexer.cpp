// The script's tokens.
#include "lexer.h"

#include <cctype>

namespace unitrc {
namespace {

// Cuts script text into tokens, one for each call of Next, which skips blanks, comments and
// spliced lines, records the position and branches on the first character. Peek gives '\0' past
// the end, and Advance moves the cursor while keeping line and column in step. Line ends are
// tokens of their own, and at the end of the text Next returns End however often it is called.
// HeaderName and RestOfLine read raw text from the same cursor, so they must run before Next
// consumes that part of the line. Lenient mode relaxes literals, not unterminated comments.
bool IsIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// 99 is above every base in use, so ParseInteger's digit >= base test also refuses letters and
// dots.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// Reads a C integer literal: decimal, 0x hex or 0 octal, with any u/l suffix. Nothing when malformed
// or too large for 64 bits; tooLarge tells which.
std::optional<uint64_t> ParseInteger(std::string_view text, bool& tooLarge) {
  tooLarge = false;
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == 'u' || text[end - 1] == 'U' || text[end - 1] == 'l' || text[end - 1] == 'L'))
    --end;
  std::string_view digits = text.substr(0, end);
  unsigned base = 10;
  // A bare 0x is too short for this branch and fails as octal, where x is no digit. A lone 0 stays
  // decimal, and 017 gives 15.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  } else if (digits.size() > 1 && digits[0] == '0') {
    base = 8;
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : digits) {
    unsigned digit = static_cast<unsigned>(DigitValue(c));
    if (digit >= base) return std::nullopt;
    // Tested before multiplying, as the product itself could wrap. After 1844674407370955161 in
    // decimal, a digit 5 still fits and a 6 is too large.
    if (value > (UINT64_MAX - digit) / base) {
      tooLarge = true;
      return std::nullopt;
    }
    value = value * base + digit;
  }
  return value;
}

}  // namespace

std::string Describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::Identifier:
    case TokenKind::Number:
      return "'" + token.text + "'";
    case TokenKind::String:
      // The spelling already has its quotes, so none are added; over 40 bytes it is cut to 37 and
      // dots.
      return token.text.size() > 40 ? "string " + token.text.substr(0, 37) + "..." : "string " + token.text;
    case TokenKind::Punct: {
      unsigned char c = static_cast<unsigned char>(token.text[0]);
      // A control character, space or byte outside ASCII would be unreadable in a message, so it
      // is shown as its code, such as character 0x07.
      if (token.text.size() == 1 && (c < 0x21 || c > 0x7E)) {
        static const char kHex[] = "0123456789ABCDEF";
        return std::string("character 0x") + kHex[c >> 4] + kHex[c & 15];
      }
      return "'" + token.text + "'";
    }
    case TokenKind::Newline:
      return "end of line";
    case TokenKind::End:
      break;
  }
  return "end of file";
}

Lexer::Lexer(std::string_view text, const std::string* file) : text_(text), file_(file) {
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;  // a UTF-8 byte order mark is no text
}

char Lexer::Peek(size_t ahead) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }

bool Lexer::AtSplice() const {
  return Peek() == '\\' && (Peek(1) == '\n' || (Peek(1) == '\r' && Peek(2) == '\n'));
}

// Columns count bytes. A count that reaches past the text stops at its end.
void Lexer::Advance(size_t count) {
  for (; count > 0 && at_ < text_.size(); --count, ++at_) {
    if (text_[at_] == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
  }
}

void Lexer::SkipSpaceAndComments(bool& sawSpace) {
  for (;;) {
    char c = Peek();
    // Peek also gives '\0' for a real zero byte in the text, so the end is told by at_ and not by
    // the character.
    if (at_ >= text_.size()) return;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      Advance();
    } else if (AtSplice()) {
      Advance(Peek(1) == '\r' ? 3 : 2);
    } else if (c == '/' && Peek(1) == '/') {
      while (at_ < text_.size() && Peek() != '\n') Advance();
    } else if (c == '/' && Peek(1) == '*') {
      Position start = Here();
      Advance(2);
      while (at_ < text_.size() && !(Peek() == '*' && Peek(1) == '/')) Advance();
      if (at_ >= text_.size()) Fail(start, "unterminated comment");
      Advance(2);
    } else {
      // A newline ends up here too, unskipped, because Next must turn it into a token; a //
      // comment stops in front of it for the same reason.
      return;
    }
    sawSpace = true;
  }
}

Token Lexer::Next() {
  Token token;
  bool sawSpace = false;
  SkipSpaceAndComments(sawSpace);
  token.spaceBefore = sawSpace;
  token.where = Here();
  // A fresh token has kind End, so it can be returned as it is.
  if (at_ >= text_.size()) return token;
  char c = Peek();
  if (c == '\n') {
    Advance();
    token.kind = TokenKind::Newline;
    return token;
  }
  // Must come before the identifier test, which would read L as a name and leave the quote for a
  // separate literal.
  if (c == 'L' && (Peek(1) == '"' || Peek(1) == '\'')) {
    token.wide = true;
    Advance();
    return LexQuoted(std::move(token), Peek());
  }
  if (IsIdentifierStart(c)) {
    size_t start = at_;
    while (IsIdentifierChar(Peek())) Advance();
    token.kind = TokenKind::Identifier;
    token.text = std::string(text_.substr(start, at_ - start));
    return token;
  }
  if (std::isdigit(static_cast<unsigned char>(c))) return LexNumber(std::move(token));
  if (c == '"' || c == '\'') return LexQuoted(std::move(token), c);

  static const char* const kPairs[] = {"<<", ">>", "<=", ">=", "==", "!=", "&&", "||", "##"};
  token.kind = TokenKind::Punct;
  // Pairs are tried first, or << would come out as two < tokens. A character that fits nothing
  // else also becomes Punct, and judging it is left to whoever reads the token.
  for (const char* pair : kPairs) {
    if (c == pair[0] && Peek(1) == pair[1]) {
      token.text = pair;
      Advance(2);
      return token;
    }
  }
  token.text = std::string(1, c);
  Advance();
  return token;
}

// Takes the whole run of letters, digits, underscores and dots, so 12abc and 1.5 are each one
// invalid number instead of a valid one with something behind it. In lenient mode such a number
// gets the value 0.
Token Lexer::LexNumber(Token token) {
  size_t start = at_;
  while (IsIdentifierChar(Peek()) || Peek() == '.') Advance();
  token.kind = TokenKind::Number;
  token.text = std::string(text_.substr(start, at_ - start));
  bool tooLarge = false;
  std::optional<uint64_t> value = ParseInteger(token.text, tooLarge);
  if (!value && !lenient_) Fail(token.where, (tooLarge ? "number '" : "invalid number '") + token.text + (tooLarge ? "' is too large" : "'"));
  token.value = value.value_or(0);
  return token;
}

Token Lexer::LexQuoted(Token token, char quote) {
  // Next has already stepped over the L, so the start moves back one to keep the prefix in the
  // spelling.
  size_t start = at_ - (token.wide ? 1 : 0);
  Advance();
  uint64_t value = 0;
  int characters = 0;
  for (;;) {
    char c = Peek();
    if (at_ >= text_.size() || c == '\n') {
      if (!lenient_) Fail(token.where, std::string("missing terminating ") + quote + " character");
      // The newline is not consumed, so the next call still reports the line's end.
      break;
    }
    if (c == '\\') {
      Advance();
      // A backslash does not carry a literal over a line end: the next pass meets the newline and
      // ends it there.
      if (Peek() == '\n' || at_ >= text_.size()) continue;
      char escaped = Peek();
      Advance();
      if (quote == '\'') {
        // Character constants only matter in #if lines: the common escapes are enough.
        static const std::string_view kFrom = "ntrabfv0\\'\"?";
        static const char kTo[] = {'\n', '\t', '\r', '\a', '\b', '\f', '\v', '\0', '\\', '\'', '"', '?'};
        size_t which = kFrom.find(escaped);
        // An escape not listed stands for the character itself. kFrom and kTo are matched by index
        // and must keep the same order.
        value = (value << 8) | static_cast<unsigned char>(which == std::string_view::npos ? escaped : kTo[which]);
        ++characters;
      }
      continue;
    }
    Advance();
    if (c == quote) {
      // In a resource script "" inside a string stands for one quote.
      if (quote == '"' && Peek() == '"') {
        Advance();
        continue;
      }
      break;
    }
    if (quote == '\'') {
      // Earlier characters move up one byte, so 'AB' is 0x41 << 8 | 0x42 = 0x4142; beyond eight
      // bytes the first ones drop out.
      value = (value << 8) | static_cast<unsigned char>(c);
      ++characters;
    }
  }
  token.text = std::string(text_.substr(start, at_ - start));
  if (quote == '"') {
    token.kind = TokenKind::String;
  } else {
    if (characters == 0 && !lenient_) Fail(token.where, "empty character constant");
    // Character constants leave as numbers, so an expression reads them like any other operand.
    token.kind = TokenKind::Number;
    token.value = value;
  }
  return token;
}

// On failure only blanks and comments have been consumed, so the caller can go on with Next from
// the same place. The name is taken raw: a backslash in it is no escape.
std::optional<std::string> Lexer::HeaderName(bool& angle) {
  bool sawSpace = false;
  SkipSpaceAndComments(sawSpace);
  char open = Peek();
  if (open != '"' && open != '<') return std::nullopt;
  char close = open == '<' ? '>' : '"';
  size_t end = at_ + 1;
  while (end < text_.size() && text_[end] != close && text_[end] != '\n') ++end;
  if (end >= text_.size() || text_[end] != close) return std::nullopt;
  std::string name(text_.substr(at_ + 1, end - at_ - 1));
  Advance(end + 1 - at_);
  angle = open == '<';
  return name;
}

// Comments are kept as part of the text, and the newline is left for Next.
std::string Lexer::RestOfLine() {
  size_t start = at_;
  while (at_ < text_.size() && Peek() != '\n') Advance();
  std::string_view rest = text_.substr(start, at_ - start);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.remove_suffix(1);
  return std::string(rest);
}

}  // namespace unitrc
