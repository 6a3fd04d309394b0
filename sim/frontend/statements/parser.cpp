// The parser's frame: lines to statements through the statement table, and the script's own
// structure (points, includes, repeat and define blocks, tags, the timeout).
#include "statements/parser.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "script/grammar.h"
#include "script/registry_text.h"
#include "statements/families.h"
#include "statements/table.h"

namespace unitsim {

namespace {

std::string Trim(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// Whether `text` is `word` (lower case) in any case; every line is held against every row, so
// this makes no copies.
bool IsWord(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(word[i])) return false;
  return true;
}

// The number of the row's words that open the line, or 0 when they do not all.
size_t WordsMatched(const StatementRow& row, const std::vector<Token>& tokens) {
  size_t count = 0;
  std::string_view words = row.words;
  while (!words.empty()) {
    const size_t blank = words.find(' ');
    const std::string_view word = words.substr(0, blank);
    if (count >= tokens.size() || tokens[count].kind != Token::Kind::Word || !IsWord(tokens[count].text, word))
      return 0;
    ++count;
    words = blank == std::string_view::npos ? std::string_view() : words.substr(blank + 1);
  }
  return count;
}

void AddError(Context& context, ScriptError error) {
  auto& errors = context.result->errors;
  if (errors.size() < kMaxErrors) errors.push_back(std::move(error));
}

void Emit(LineParser& line, Statement statement) {
  Context& context = line.context();
  if (++context.statements > context.options.maxStatements)
    line.Fail(line.first(),
              "the script comes to more than " + std::to_string(context.options.maxStatements) + " statements");
  context.Output().push_back(std::move(statement));
}

bool IsName(const Token& token) {
  return token.kind == Token::Kind::Word && !token.text.empty() &&
         (std::isalpha(static_cast<unsigned char>(token.text[0])) || token.text[0] == '_');
}

}  // namespace

void LineParser::Parse() {
  const Token& first = Next("a statement");
  if (first.kind != Token::Kind::Word) Fail(first, "a statement starts with a word, not a string");
  // The row with the most words that open the line; rows of another first letter are passed over
  // at once, as most are for any line.
  const StatementRow* row = nullptr;
  size_t matched = 0;
  const char lead =
      first.text.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(first.text[0])));
  for (const StatementRow& candidate : StatementTable()) {
    if (candidate.words.front() != lead) continue;
    const size_t words = WordsMatched(candidate, line_.tokens);
    if (words > matched) {
      row = &candidate;
      matched = words;
    }
  }
  if (!row) {
    if (auto it = context_.defines.find(Lower(first.text)); it != context_.defines.end()) {
      End();
      for (const Statement& statement : it->second) Emit(*this, statement);
      return;
    }
    // A statement's first word with the wrong next one: say what may follow it.
    std::string choices;
    for (const StatementRow& candidate : StatementTable()) {
      const std::string_view words = candidate.words;
      const size_t blank = words.find(' ');
      if (blank == std::string_view::npos || words.substr(0, blank) != Lower(first.text)) continue;
      const std::string next(words.substr(blank + 1, words.find(' ', blank + 1) - blank - 1));
      if (choices.find(next + ",") == std::string::npos && !choices.ends_with(next))
        choices += (choices.empty() ? "" : ", ") + next;
    }
    if (choices.empty()) Fail(first, "unknown statement '" + first.text + "'");
    const std::string what = "expected " + choices + " after '" + first.text + "'";
    if (AtEnd()) FailAtEnd(what);
    Fail(*Peek(), what + ", found '" + Peek()->text + "'");
  }
  if (row->NeedsWindow() && !context_.options.windowStatements)
    Fail(first, "'" + std::string(row->words) +
                    "' needs the window of unitsim interactive: run the script with unitsim interactive --script "
                    "(unitsim check --interactive reads it so)");
  pos_ = matched;
  Statement statement;
  statement.where = Location{file_, line_.number, first.column};
  statement.source = Trim(line_.text);
  std::optional<StatementBody> body = row->parse(*this);
  End();
  if (!body) return;
  statement.body = std::move(*body);
  statement.row = row;
  Emit(*this, std::move(statement));
}

// -- The script's own structure.

std::optional<StatementBody> ParsePoint(LineParser& line) {
  const Token& name = line.Next("the point's name");
  if (!IsName(name)) line.Fail(name, "a point's name starts with a letter");
  Point point;
  point.x = static_cast<int>(line.Integer("x", -32768, 32767));
  point.y = static_cast<int>(line.Integer("y", -32768, 32767));
  line.End();
  line.context().points[Lower(name.text)] = point;
  return std::nullopt;
}

std::optional<StatementBody> ParseInclude(LineParser& line) {
  Context& context = line.context();
  const Token& token = line.StringToken("the file to include");
  line.End();
  const std::string path = line.Resolve(token.text);
  for (const auto& open : context.includeStack)
    if (open == path) line.Fail(token, "'" + token.text + "' includes itself");
  if (context.includeStack.size() >= 16) line.Fail(token, "includes are nested too deep");
  std::optional<std::string> text;
  if (context.reader && *context.reader) text = (*context.reader)(path);
  if (!text) line.Fail(token, "cannot read " + path);
  // Files that include each other many times over would grow without end; no script needs more.
  context.bytesRead += text->size();
  if (++context.includes > kMaxIncludes || context.bytesRead > kMaxScriptBytes)
    line.Fail(token, "the script includes more than " + std::to_string(kMaxIncludes) + " files or 4 MB");
  ParseInto(*text, path, context);
  return std::nullopt;
}

std::optional<StatementBody> ParseRepeat(LineParser& line) {
  Block block;
  block.what = Block::What::Repeat;
  block.where = Location{line.file(), line.line().number, line.first().column};
  block.count = static_cast<int>(line.Integer("how many times", 0, 100000));
  line.End();
  block.start = line.context().Output().size();
  block.depthOfInclude = line.context().includeStack.size();
  line.context().blocks.push_back(std::move(block));
  return std::nullopt;
}

std::optional<StatementBody> ParseDefine(LineParser& line) {
  Context& context = line.context();
  const Token& name = line.Next("the name of the sequence");
  if (!IsName(name)) line.Fail(name, "a name starts with a letter");
  for (const StatementRow& row : StatementTable())
    if (Lower(name.text) == row.words.substr(0, row.words.find(' ')))
      line.Fail(name, "'" + name.text + "' is a statement of the language");
  for (const Block& open : context.blocks)
    if (open.what == Block::What::Define) line.Fail(line.first(), "a define cannot hold another define");
  line.End();
  Block block;
  block.what = Block::What::Define;
  block.where = Location{line.file(), line.line().number, line.first().column};
  block.name = Lower(name.text);
  block.depthOfInclude = context.includeStack.size();
  context.blocks.push_back(std::move(block));
  return std::nullopt;
}

std::optional<StatementBody> ParseEnd(LineParser& line) {
  Context& context = line.context();
  line.End();
  if (context.blocks.empty() || context.blocks.back().depthOfInclude != context.includeStack.size())
    line.Fail(line.first(), "'end' without 'repeat' or 'define'");
  Block block = std::move(context.blocks.back());
  context.blocks.pop_back();
  if (block.what == Block::What::Define) {
    context.defines[block.name] = std::move(block.body);
    return std::nullopt;
  }
  std::vector<Statement>& out = context.Output();
  const std::vector<Statement> once(out.begin() + static_cast<std::ptrdiff_t>(block.start), out.end());
  out.resize(block.start);
  for (int i = 0; i < block.count; ++i)
    for (const Statement& statement : once) {
      if (i > 0 && ++context.statements > context.options.maxStatements)
        line.Fail(line.first(),
                  "the script comes to more than " + std::to_string(context.options.maxStatements) + " statements");
      out.push_back(statement);
    }
  return std::nullopt;
}

std::optional<StatementBody> ParseTag(LineParser& line) {
  auto& tags = line.context().result->script.tags;
  if (line.AtEnd()) line.FailAtEnd("expected a tag");
  while (!line.AtEnd()) {
    const Token& tag = line.Next("a tag");
    if (!IsName(tag)) line.Fail(tag, "a tag is a word that starts with a letter");
    const std::string lower = Lower(tag.text);
    if (std::find(tags.begin(), tags.end(), lower) == tags.end()) tags.push_back(lower);
  }
  return std::nullopt;
}

std::optional<StatementBody> ParseTimeout(LineParser& line) {
  line.context().result->script.timeoutMs = line.FinalDuration("the script's longest unit time");
  return std::nullopt;
}

void ParseInto(std::string_view source, const std::string& file, Context& context) {
  if (context.includeStack.empty()) context.bytesRead = source.size();
  context.includeStack.push_back(file);
  const size_t openBlocks = context.blocks.size();
  LexResult lexed = Lex(source, file);
  for (const LexedLine& line : lexed.lines) {
    if (line.error) AddError(context, *line.error);
    if (line.tokens.empty()) continue;
    try {
      LineParser(line, file, context).Parse();
    } catch (const LineFault& fault) {
      AddError(context, ScriptError{Location{file, line.number, fault.column}, fault.message});
    }
  }
  // A block ends in the file that opens it.
  while (context.blocks.size() > openBlocks) {
    const Block& block = context.blocks.back();
    AddError(context,
             ScriptError{block.where, std::string(block.what == Block::What::Repeat ? "'repeat'" : "'define'") +
                                          " is not closed with 'end'"});
    context.blocks.pop_back();
  }
  context.includeStack.pop_back();
}

namespace {

// Set-up belongs before the first action, and the unit boots once.
void CheckOrder(const std::vector<Statement>& statements, Context& context) {
  const Statement* firstAction = nullptr;
  for (const Statement& statement : statements) {
    const Kind kind = statement.kind();
    const bool boot = std::holds_alternative<stmt::Boot>(statement.body);
    if (const auto* registry = std::get_if<stmt::Registry>(&statement.body); registry && !firstAction)
      if (std::string problem = SetUpRegistryProblem(registry->path, registry->value); !problem.empty())
        AddError(context, ScriptError{statement.where, "the unit cannot boot with this value: " + problem});
    if (kind == Kind::SetUp && firstAction) {
      AddError(context, ScriptError{statement.where, (boot ? std::string("the unit has already booted")
                                                           : std::string("set-up comes before the first action")) +
                                                         " (at line " + std::to_string(firstAction->where.line) +
                                                         (firstAction->where.file == statement.where.file
                                                              ? ""
                                                              : " of " + firstAction->where.file) +
                                                         ")"});
    }
    if ((kind == Kind::Action || kind == Kind::Check || boot) && !firstAction) firstAction = &statement;
  }
}

}  // namespace

Kind Statement::kind() const { return row ? row->kind : Kind::Action; }
bool Statement::NeedsWindow() const { return row && row->NeedsWindow(); }

ParseResult ParseScript(std::string_view source, const std::string& file, const FileReader& reader,
                        const ParseOptions& options) {
  ParseResult result;
  result.script.name = file;
  Context context;
  context.reader = &reader;
  context.options = options;
  context.result = &result;
  ParseInto(source, file, context);
  CheckOrder(result.script.statements, context);
  if (result.errors.size() >= kMaxErrors)
    result.errors.back().message +=
        " (and more errors after it; the first " + std::to_string(kMaxErrors) + " are shown)";
  return result;
}

std::optional<std::string> ReadHostFile(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace unitsim
