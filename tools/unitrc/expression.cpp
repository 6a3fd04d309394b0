// Integer constant expressions.
#include "expression.h"

#include <string_view>

namespace unitrc {
namespace {

// Deep nesting of parentheses or unary operators is refused before it can exhaust the stack.
constexpr int kMaxDepth = 128;

// Binary operators and their precedence, loosest first.
struct Operator {
  std::string_view name;
  int precedence;
};
// Levels run from 1 to 10; ?: is absent because Conditional handles it outside this table. An
// operator added here also needs a branch in Binary, whose last branch would otherwise compute it
// as a remainder.
constexpr Operator kOperators[] = {
    {"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4}, {"&", 5}, {"==", 6}, {"!=", 6}, {"<", 7}, {">", 7}, {"<=", 7},
    {">=", 7}, {"<<", 8}, {">>", 8}, {"+", 9}, {"-", 9}, {"*", 10}, {"/", 10}, {"%", 10},
};

const Operator* BinaryOperator(const Token& token) {
  if (token.kind != TokenKind::Punct) return nullptr;
  for (const Operator& op : kOperators)
    if (token.text == op.name) return &op;
  return nullptr;
}

// Sums, products and negations are formed as uint64_t, where overflow is defined to wrap, and then
// turned back: 0xFFFFFFFFFFFFFFFF becomes -1.
int64_t Wrap(uint64_t value) { return static_cast<int64_t>(value); }

}  // namespace

bool StartsExpression(const Token& token) {
  return token.kind == TokenKind::Number || token.IsPunct("(") || token.IsPunct("-") || token.IsPunct("+") ||
         token.IsPunct("~") || token.IsPunct("!");
}

// position is kept by reference, so the caller sees how far the expression reached; it must
// outlive the reader. end_ is the token Peek hands out once the span is used up.
ExpressionReader::ExpressionReader(std::span<const Token> tokens, size_t& position, bool identifiersAreZero,
                                   Position end)
    : tokens_(tokens), at_(position), identifiersAreZero_(identifiersAreZero) {
  end_.where = end;
  end_.kind = TokenKind::End;
}

const Token& ExpressionReader::Peek() const { return at_ < tokens_.size() ? tokens_[at_] : end_; }

const Token& ExpressionReader::Take() {
  const Token& token = Peek();
  if (at_ < tokens_.size()) ++at_;
  return token;
}

int64_t ExpressionReader::Read() { return Conditional(0); }

// Both branches are read and computed whatever the condition, so 1 ? 2 : 1/0 still fails.
// Recursing for the last branch makes a ? b : c ? d : e group to the right.
int64_t ExpressionReader::Conditional(int depth) {
  if (depth > kMaxDepth) Fail(Peek().where, "expression nested too deeply");
  int64_t condition = Binary(1, depth);
  if (!Peek().IsPunct("?")) return condition;
  Take();
  int64_t whenTrue = Conditional(depth + 1);
  if (!Peek().IsPunct(":")) Fail(Peek().where, "expected ':' in expression, found " + Describe(Peek()));
  Take();
  int64_t whenFalse = Conditional(depth + 1);
  return condition ? whenTrue : whenFalse;
}

// Precedence climbing: one frame per operator that binds tighter, so nesting costs little stack.
int64_t ExpressionReader::Binary(int minimum, int depth) {
  int64_t left = Unary(depth);
  for (;;) {
    const Operator* op = BinaryOperator(Peek());
    if (!op || op->precedence < minimum) return left;
    // Saved before the operator is taken, so shift and division errors point at the operator and
    // not at its right operand.
    Position where = Peek().where;
    Take();
    // Asking for one level tighter groups equal operators to the left: in 10 - 4 - 3 the right
    // side stops at 4, left becomes 6, and the loop then gives 3.
    int64_t right = Binary(op->precedence + 1, depth);
    std::string_view name = op->name;
    uint64_t l = static_cast<uint64_t>(left), r = static_cast<uint64_t>(right);
    // No short circuit: both sides are already computed here, so 0 && 1/0 is an error.
    if (name == "||") left = left || right;
    else if (name == "&&") left = left && right;
    else if (name == "|") left = Wrap(l | r);
    else if (name == "^") left = Wrap(l ^ r);
    else if (name == "&") left = Wrap(l & r);
    else if (name == "==") left = left == right;
    else if (name == "!=") left = left != right;
    else if (name == "<") left = left < right;
    else if (name == ">") left = left > right;
    else if (name == "<=") left = left <= right;
    else if (name == ">=") left = left >= right;
    else if (name == "+") left = Wrap(l + r);
    else if (name == "-") left = Wrap(l - r);
    else if (name == "*") left = Wrap(l * r);
    else if (name == "<<" || name == ">>") {
      if (right < 0 || right > 63) Fail(where, "shift count out of range");
      left = name == "<<" ? Wrap(l << right) : left >> right;
    } else {
      if (right == 0) Fail(where, "division by zero in expression");
      // INT64_MIN / -1 would be 2^63, which does not fit; the quotient wraps to INT64_MIN and the
      // remainder is 0.
      bool overflows = left == INT64_MIN && right == -1;
      if (name == "/") left = overflows ? left : left / right;
      else left = overflows ? 0 : left % right;
    }
  }
}

int64_t ExpressionReader::Unary(int depth) {
  if (depth > kMaxDepth) Fail(Peek().where, "expression nested too deeply");
  const Token& op = Peek();
  // The comma takes the operator before the recursion reads its operand. In -~5 the inner call
  // gives -6 and this one 6.
  if (op.IsPunct("-")) return Take(), Wrap(0 - static_cast<uint64_t>(Unary(depth + 1)));
  if (op.IsPunct("+")) return Take(), Unary(depth + 1);
  if (op.IsPunct("~")) return Take(), Wrap(~static_cast<uint64_t>(Unary(depth + 1)));
  if (op.IsPunct("!")) return Take(), !Unary(depth + 1);
  return Primary(depth);
}

int64_t ExpressionReader::Primary(int depth) {
  const Token& token = Take();
  if (token.kind == TokenKind::Number) return Wrap(token.value);
  if (token.IsPunct("(")) {
    // Parentheses restart at the loosest level, ?: included, and count towards the depth limit.
    int64_t value = Conditional(depth + 1);
    if (!Peek().IsPunct(")")) Fail(Peek().where, "expected ')' in expression, found " + Describe(Peek()));
    Take();
    return value;
  }
  if (token.kind == TokenKind::Identifier) {
    if (identifiersAreZero_) return 0;
    Fail(token.where, Describe(token) + " is not defined");
  }
  Fail(token.where, "expected a number, found " + Describe(token));
}

}  // namespace unitrc
