// The reader of one script line, as the statements' parse functions (parse_*.cpp) use it: the
// words and values of the language (numbers, times, points, regions, colours, windows, messages,
// registry paths) with the errors that name their column. A fault throws LineFault, which the
// parser catches at the end of the line and reports with its place.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/lexer.h"
#include "script/parse_result.h"
#include "script/script.h"

namespace unitsim {

struct LineFault {
  int column;
  std::string message;
};

// A `repeat` or `define` block that is open.
struct Block {
  enum class What { Repeat, Define } what = What::Repeat;
  Location where;
  int count = 1;                // repeat
  std::string name;             // define
  size_t start = 0;             // repeat: where its statements begin in the output
  std::vector<Statement> body;  // define: its statements
  size_t depthOfInclude = 0;    // the include level the block was opened at
};

// The parser's state across the lines of one script and the files it includes.
struct Context {
  const FileReader* reader = nullptr;
  ParseOptions options;
  std::map<std::string, Point> points;
  std::map<std::string, std::vector<Statement>> defines;  // by lower-case name
  std::vector<Block> blocks;                              // innermost last
  std::vector<std::string> includeStack;                  // the files being read, outermost first
  size_t bytesRead = 0;                                   // of every file read so far
  size_t includes = 0;
  size_t statements = 0;  // given so far, blocks expanded
  int screenWidth = 800, screenHeight = 480;
  ParseResult* result = nullptr;
  // Where the statements of the line being read go: the script, or the define being read.
  std::vector<Statement>& Output();
};

std::string Lower(std::string_view text);
std::optional<int64_t> ParseInteger(std::string_view text);

class LineParser {
 public:
  LineParser(const LexedLine& line, const std::string& file, Context& context)
      : line_(line), file_(file), context_(context) {}

  // Parses the line and adds what it gives to the context's output.
  void Parse();

  // -- Faults: at a token, at the end of the line.
  [[noreturn]] void Fail(const Token& token, std::string message) const;
  [[noreturn]] void FailAtEnd(std::string message) const;
  // At the token just read.
  [[noreturn]] void FailPrevious(std::string message) const { Fail(line_.tokens[pos_ - 1], std::move(message)); }

  // -- Tokens.
  bool AtEnd() const { return pos_ >= line_.tokens.size(); }
  const Token* Peek() const { return AtEnd() ? nullptr : &line_.tokens[pos_]; }
  const Token& Next(const std::string& what);
  void Skip() { ++pos_; }
  // The next token when it is the word `keyword` (any case).
  bool Accept(std::string_view keyword);
  void Require(std::string_view keyword);
  // One of `choices` (lower-case words); its index.
  size_t Choice(std::initializer_list<std::string_view> choices, const std::string& what);
  // Nothing more on the line.
  void End();

  // -- Values.
  int64_t Integer(const std::string& what, int64_t low, int64_t high);
  bool PeekInteger() const;
  // A duration: "500", "500ms", "500 ms", "2s", "2 s", "1min"; milliseconds.
  uint64_t Duration(const std::string& what);
  // A duration that ends the statement: a word after it can only be a unit that was meant.
  uint64_t FinalDuration(const std::string& what);
  // "x y", the name of a point defined with `point` or of a key of the keyboard; on the screen.
  Point PointArg();
  // Left top right bottom, on the screen.
  Rect RectArg(bool onScreen = true);
  Colour ColourArg();
  int Tolerance();
  double Percent();
  const Token& StringToken(const std::string& what);  // a quoted string
  std::u16string String(const std::string& what) { return StringToken(what).wide; }
  const Token& TextToken(const std::string& what) { return Next(what); }  // a quoted string or a word
  WindowRef Window();
  MessageRef Message();
  RegistryPath RegistryKey();
  RegistryPath RegistryValuePath();
  RegistryValue RegistryData();
  std::vector<FieldMatch> Fields(bool device);
  std::string FileName(const Token& token);  // a screenshot's name
  std::string PeerName();
  // A path relative to the folder of the script being read.
  std::string Resolve(const std::string& path) const;

  Context& context() { return context_; }
  const std::string& file() const { return file_; }
  const LexedLine& line() const { return line_; }
  const Token& first() const { return line_.tokens.front(); }

 private:
  const LexedLine& line_;
  const std::string& file_;
  Context& context_;
  size_t pos_ = 0;
};

// Reads `source` as the file `file` into the context's output.
void ParseInto(std::string_view source, const std::string& file, Context& context);

}  // namespace unitsim
