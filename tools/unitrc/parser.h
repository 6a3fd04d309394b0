// The statements of a resource script, over the preprocessed tokens: LANGUAGE, STRINGTABLE, and the
// BITMAP, ICON, ACCELERATORS, MENU, DIALOG, DIALOGEX and VERSIONINFO resources. Builds every
// resource in the platform's binary format.
#pragma once

#include <map>
#include <tuple>
#include <vector>

#include "formats.h"
#include "lexer.h"
#include "sources.h"
#include "templates.h"

namespace unitrc {

class Parser {
 public:
  // tokens ends with an End token that marks the end of the main script.
  Parser(std::vector<Token> tokens, Sources& sources);

  std::vector<Resource> Parse();

 private:
  const Token& Peek() const { return tokens_[at_]; }
  const Token& Take();
  void Expect(std::string_view punct, std::string_view what);
  bool AtEnd() const { return Peek().kind == TokenKind::End; }
  int64_t ReadNumber(const std::string& what, int64_t min, int64_t max);
  uint16_t ReadLanguage();
  ResourceId ReadName();
  void ReadOptions(uint16_t& language);
  void ExpectBegin(const char* statement);
  bool AtBlockEnd() const;
  Sources::File ReadFile(Position& where);

  void StringTable();
  void Bitmap(const ResourceId& name, const Position& where);
  void Icon(const ResourceId& name, const Position& where);
  void Accelerators(const ResourceId& name, const Position& where);
  // parser_templates.cpp: the resources that describe windows.
  void Menu(const ResourceId& name, const Position& where);
  std::vector<MenuItem> MenuItems(int depth);
  void Dialog(const ResourceId& name, const Position& where, bool extended);
  DialogControl Control(bool extended);
  void VersionInfo(const ResourceId& name, const Position& where);
  std::vector<VersionNode> VersionBlock(int depth);
  uint32_t ReadStyle(uint32_t value);
  NameOrOrdinal ReadText(const std::string& what);
  int16_t ReadCoordinate(const std::string& what);
  void ExpectComma(const std::string& what);
  std::u16string ReadStringLiteral(const std::string& what);

  void Add(ResourceId type, ResourceId name, uint16_t language, Bytes data, const Position& where);

  std::vector<Token> tokens_;
  size_t at_ = 0;
  Sources& sources_;
  uint16_t language_ = kDefaultLanguage;
  uint32_t nextIconId_ = 1;
  std::map<std::tuple<ResourceId, ResourceId, uint16_t>, Resource> resources_;
  // String tables collect across statements: (language, block) -> the block's 16 strings.
  std::map<std::pair<uint16_t, uint16_t>, std::array<std::u16string, 16>> stringBlocks_;
  std::map<std::pair<uint16_t, uint16_t>, Position> stringIds_;  // (language, id) -> where defined
};

}  // namespace unitrc
