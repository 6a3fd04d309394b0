// The preprocessor of resource scripts.
#include "preprocessor.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "expression.h"

namespace unitrc {
namespace {

constexpr int kMaxIncludeDepth = 32;
constexpr int kMaxExpansionDepth = 64;
// A script is a page of statements; a quarter of a million tokens means runaway macros (A expanding
// to B B, B to C C, ...), stopped here before they eat the machine.
constexpr size_t kMaxTokens = 250'000;

bool IsCSource(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static const char* const kExtensions[] = {".h", ".hh", ".hpp", ".hxx", ".c", ".cc", ".cpp", ".cxx", ".inl"};
  return std::any_of(std::begin(kExtensions), std::end(kExtensions), [&](const char* e) { return extension == e; });
}

bool IsIdentifier(const std::string& text) {
  if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

Position EndOf(const std::vector<Token>& line, const Position& fallback) {
  if (line.empty()) return fallback;
  Position end = line.back().where;
  end.column += static_cast<int>(line.back().text.size());
  return end;
}

}  // namespace

Preprocessor::Preprocessor(Sources& sources, const Options& options) : sources_(sources) {
  macros_["RC_INVOKED"].body.push_back(Token{TokenKind::Number, "1", 1, {}, false, false});
  const std::string* commandLine = sources_.Name("<command line>");
  for (const auto& [name, value] : options.defines) {
    Position where{commandLine, 1, 1};
    if (!IsIdentifier(name)) Fail(where, "invalid macro name '" + name + "' in -D");
    Lexer lexer(value, commandLine);
    Macro macro;
    for (Token token = lexer.Next(); token.kind != TokenKind::End; token = lexer.Next())
      if (token.kind != TokenKind::Newline) macro.body.push_back(std::move(token));
    macros_[name] = std::move(macro);
  }
}

std::vector<Token> Preprocessor::Run(const std::string& path) {
  Process(sources_.Open(path, Position{}), 0);
  return std::move(output_);
}

std::vector<Token> Preprocessor::RestOfLine(Lexer& lexer) {
  std::vector<Token> line;
  for (Token token = lexer.Next(); token.kind != TokenKind::Newline && token.kind != TokenKind::End;
       token = lexer.Next())
    line.push_back(std::move(token));
  return line;
}

void Preprocessor::Process(const Sources::File& file, int depth) {
  bool header = depth > 0 && IsCSource(*file.path);
  Lexer lexer(file.bytes, file.path);
  size_t outerBase = fileBase_;
  Token endOfScript;
  fileBase_ = conditionals_.size();
  for (;;) {
    lexer.SetLenient(header || !Active());
    Token token = lexer.Next();
    if (token.kind == TokenKind::End) {
      if (depth == 0) endOfScript = token;
      break;
    }
    if (token.kind == TokenKind::Newline) continue;
    if (token.IsPunct("#")) {
      Directive(lexer, token, file, depth);
      continue;
    }
    std::vector<Token> line = RestOfLine(lexer);
    line.insert(line.begin(), std::move(token));
    if (!header && Active()) Expand(line, output_, nullptr, 0);
  }
  if (conditionals_.size() > fileBase_) Fail(conditionals_.back().where, "unterminated conditional directive");
  fileBase_ = outerBase;
  // The parser reports a statement cut short at the end of the main script.
  if (depth == 0) output_.push_back(std::move(endOfScript));
}

void Preprocessor::Directive(Lexer& lexer, const Token& hash, const Sources::File& file, int depth) {
  Token name = lexer.Next();
  if (name.kind == TokenKind::Newline || name.kind == TokenKind::End) return;  // a lone '#'
  auto skipLine = [&] {
    lexer.SetLenient(true);
    RestOfLine(lexer);
  };
  const std::string& d = name.text;
  if (name.kind != TokenKind::Identifier) {
    // "# 12 "file"" marks lines in preprocessed text; anything else is no directive.
    if (name.kind != TokenKind::Number && Active()) Fail(name.where, "invalid preprocessing directive");
    return skipLine();
  }

  if (d == "if" || d == "ifdef" || d == "ifndef") {
    if (!Active()) {
      conditionals_.push_back({false, false, true, false, hash.where});
      return skipLine();
    }
    lexer.SetLenient(false);
    std::vector<Token> line = RestOfLine(lexer);
    bool value;
    if (d == "if") {
      value = EvaluateCondition(std::move(line), name.where);
    } else {
      if (line.empty() || line[0].kind != TokenKind::Identifier)
        Fail(line.empty() ? EndOf({name}, name.where) : line[0].where, "#" + d + " expects a macro name");
      value = macros_.count(line[0].text) == (d == "ifdef" ? 1u : 0u);
    }
    conditionals_.push_back({true, value, value, false, hash.where});
    return;
  }
  if (d == "elif" || d == "else" || d == "endif") {
    if (conditionals_.size() <= fileBase_) Fail(hash.where, "#" + d + " without #if");
    Conditional& c = conditionals_.back();
    if (d == "endif") {
      conditionals_.pop_back();
      return skipLine();
    }
    if (c.sawElse) Fail(hash.where, "#" + d + " after #else");
    if (d == "else") {
      c.sawElse = true;
      c.active = c.parentActive && !c.taken;
      c.taken = true;
      return skipLine();
    }
    if (!c.parentActive || c.taken) {
      c.active = false;
      return skipLine();
    }
    lexer.SetLenient(false);
    bool value = EvaluateCondition(RestOfLine(lexer), name.where);
    // EvaluateCondition may not touch the stack, but take the element again to be plain about it.
    conditionals_.back().active = value;
    conditionals_.back().taken = value;
    return;
  }
  if (!Active()) return skipLine();

  if (d == "include") {
    bool angle = false;
    std::optional<std::string> header = lexer.HeaderName(angle);
    if (!header) Fail(EndOf({name}, name.where), "#include expects \"FILENAME\" or <FILENAME>");
    RestOfLine(lexer);
    if (depth + 1 > kMaxIncludeDepth) Fail(hash.where, "#include nested too deeply");
    Sources::File included = sources_.Find(*header, hash.where, angle);
    if (once_.count(*included.path)) return;
    Process(included, depth + 1);
  } else if (d == "define") {
    Define(RestOfLine(lexer), name.where);
  } else if (d == "undef") {
    std::vector<Token> line = RestOfLine(lexer);
    if (line.empty() || line[0].kind != TokenKind::Identifier)
      Fail(line.empty() ? EndOf({name}, name.where) : line[0].where, "macro name must be an identifier");
    macros_.erase(line[0].text);
  } else if (d == "pragma") {
    std::vector<Token> line = RestOfLine(lexer);
    if (!line.empty() && line[0].IsWord("once")) {
      once_.insert(*file.path);
    } else if (!line.empty() && line[0].IsWord("code_page")) {
      if (line.size() > 2 && line[2].kind == TokenKind::Number && line[2].value != 65001)
        Fail(line[2].where, "code page " + line[2].text + " is not supported: scripts are read as UTF-8 (65001)");
    }
    // Other pragmas are for other compilers.
  } else if (d == "error") {
    Fail(hash.where, "#error " + lexer.RestOfLine());
  } else if (d == "line" || d == "warning" || d == "ident") {
    skipLine();
  } else {
    Fail(name.where, "unknown directive '#" + d + "'");
  }
}

void Preprocessor::Define(const std::vector<Token>& line, const Position& where) {
  if (line.empty()) Fail(where, "macro name missing");
  const Token& name = line[0];
  if (name.kind != TokenKind::Identifier) Fail(name.where, "macro name must be an identifier");
  if (name.text == "defined") Fail(name.where, "'defined' cannot be used as a macro name");
  Macro macro;
  size_t body = 1;
  if (line.size() > 1 && line[1].IsPunct("(") && !line[1].spaceBefore) {
    macro.functionLike = true;
    while (body < line.size() && !line[body].IsPunct(")")) ++body;
    if (body == line.size()) Fail(line[1].where, "missing ')' in macro parameter list");
    ++body;
  }
  macro.body.assign(line.begin() + static_cast<std::ptrdiff_t>(body), line.end());
  macros_[name.text] = std::move(macro);
}

bool Preprocessor::EvaluateCondition(std::vector<Token> line, const Position& where) {
  // "defined X" and "defined(X)" are answered before macros expand.
  std::vector<Token> resolved;
  for (size_t i = 0; i < line.size(); ++i) {
    if (!line[i].IsWord("defined")) {
      resolved.push_back(std::move(line[i]));
      continue;
    }
    bool parenthesised = i + 1 < line.size() && line[i + 1].IsPunct("(");
    size_t nameAt = i + (parenthesised ? 2 : 1);
    if (nameAt >= line.size() || line[nameAt].kind != TokenKind::Identifier ||
        (parenthesised && (nameAt + 1 >= line.size() || !line[nameAt + 1].IsPunct(")"))))
      Fail(line[i].where, "operator 'defined' requires an identifier");
    Token answer = line[i];
    answer.kind = TokenKind::Number;
    answer.value = macros_.count(line[nameAt].text);
    answer.text = answer.value ? "1" : "0";
    resolved.push_back(std::move(answer));
    i = nameAt + (parenthesised ? 1 : 0);
  }
  std::vector<Token> expanded;
  Expand(resolved, expanded, nullptr, 0);
  if (expanded.empty()) Fail(where, "#if with no expression");
  // The line's end stops the expression, and is what an error names when it comes too soon.
  Token end;
  end.kind = TokenKind::Newline;
  end.where = EndOf(expanded, where);
  expanded.push_back(end);
  size_t at = 0;
  int64_t value = ExpressionReader(expanded, at, true, end.where).Read();
  if (at + 1 != expanded.size()) Fail(expanded[at].where, "unexpected " + Describe(expanded[at]) + " in #if");
  return value != 0;
}

void Preprocessor::Expand(const std::vector<Token>& in, std::vector<Token>& out, const Position* at, int depth) {
  for (size_t i = 0; i < in.size(); ++i) {
    const Token& token = in[i];
    const Position& where = at ? *at : token.where;
    if (token.kind == TokenKind::Identifier && !expanding_.count(token.text)) {
      auto macro = macros_.find(token.text);
      if (macro != macros_.end()) {
        if (!macro->second.functionLike) {
          if (depth >= kMaxExpansionDepth) Fail(where, "macro '" + token.text + "' nests too deeply");
          expanding_.insert(token.text);
          Expand(macro->second.body, out, &where, depth + 1);
          expanding_.erase(token.text);
          continue;
        }
        if (i + 1 < in.size() && in[i + 1].IsPunct("("))
          Fail(where, "function-like macro '" + token.text + "' cannot be used here");
      }
    }
    out.push_back(token);
    out.back().where = where;
    if (++expanded_ > kMaxTokens) Fail(where, "script too large: more than 250000 tokens after macro expansion");
  }
}

}  // namespace unitrc
