// The preprocessor of resource scripts: #include, #define and #undef of object-like macros, the
// conditional directives with C's integer expressions, #pragma once and #pragma code_page, #error.
// Its output is the script's tokens with every macro expanded, ready for the parser.
//
// As with the platform's compiler, an included file whose extension is that of C (.h, .c and the
// like) contributes only its preprocessor lines; any other included file is part of the script.
// RC_INVOKED is defined. Function-like macros may be defined (headers have them) but not used.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "lexer.h"
#include "sources.h"

namespace unitrc {

class Preprocessor {
 public:
  Preprocessor(Sources& sources, const Options& options);

  std::vector<Token> Run(const std::string& path);

 private:
  struct Macro {
    bool functionLike = false;
    std::vector<Token> body;
  };
  struct Conditional {
    bool parentActive;
    bool active;
    bool taken;    // some branch of this #if was chosen
    bool sawElse;
    Position where;
  };

  void Process(const Sources::File& file, int depth);
  void Directive(Lexer& lexer, const Token& hash, const Sources::File& file, int depth);
  bool Active() const { return conditionals_.empty() || conditionals_.back().active; }
  std::vector<Token> RestOfLine(Lexer& lexer);
  void Define(const std::vector<Token>& line, const Position& where);
  bool EvaluateCondition(std::vector<Token> line, const Position& where);
  void Expand(const std::vector<Token>& in, std::vector<Token>& out, const Position* at, int depth);

  Sources& sources_;
  std::map<std::string, Macro> macros_;
  std::set<std::string> expanding_;  // macros being expanded: a macro never expands inside itself
  std::set<std::string> once_;
  std::vector<Conditional> conditionals_;
  std::vector<Token> output_;
  size_t expanded_ = 0;              // tokens produced, bounded
  size_t fileBase_ = 0;              // conditionals opened before the current file
};

}  // namespace unitrc
