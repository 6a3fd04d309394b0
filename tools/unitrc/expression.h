// Integer constant expressions with C's operators and precedence, as #if lines and resource ids use
// them. Arithmetic wraps in 64 bits; division by zero and out-of-range shifts are errors.
#pragma once

#include <cstdint>
#include <span>

#include "lexer.h"

namespace unitrc {

class ExpressionReader {
 public:
  // In #if lines an identifier that is left after macro expansion counts as 0, as in C; elsewhere it
  // is an error. end is the place reported when the expression stops short.
  ExpressionReader(std::span<const Token> tokens, size_t& position, bool identifiersAreZero, Position end);

  int64_t Read();

 private:
  const Token& Peek() const;
  const Token& Take();
  int64_t Conditional(int depth);
  int64_t Binary(int minimum, int depth);
  int64_t Unary(int depth);
  int64_t Primary(int depth);

  std::span<const Token> tokens_;
  size_t& at_;
  bool identifiersAreZero_;
  Token end_;
};

// True when the token can start an expression.
bool StartsExpression(const Token& token);

}  // namespace unitrc
