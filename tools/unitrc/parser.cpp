// The statements of a resource script.
#include "parser.h"

#include <algorithm>

#include "expression.h"
#include "literals.h"

namespace unitrc {
namespace {

enum : uint16_t {
  kBitmap = 2, kIcon = 3, kMenu = 4, kDialog = 5, kString = 6, kAccelerator = 9, kGroupIcon = 14, kVersion = 16
};

// Accepted after a resource type and ignored: they steered 16-bit Windows' memory manager.
const char* const kMemoryFlags[] = {"PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE", "DISCARDABLE",
                                    "PURE",    "IMPURE",     "SHARED", "NONSHARED"};
// Standard resource statements this compiler does not build.
const char* const kOtherTypes[] = {"CURSOR", "MENUEX", "RCDATA", "MESSAGETABLE", "FONT", "HTML", "TOOLBAR", "DLGINCLUDE", "TEXTINCLUDE",
                                   "PLUGPLAY", "VXD", "ANICURSOR", "ANIICON", "DLGINIT", "MANIFEST"};

bool IsOneOf(const Token& token, std::span<const char* const> words) {
  return token.kind == TokenKind::Identifier &&
         std::any_of(words.begin(), words.end(), [&](const char* w) { return token.text == w; });
}

std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::string Show(const ResourceId& id) { return id.name.empty() ? std::to_string(id.id) : "\"" + ToUtf8(id.name) + "\""; }

std::string TypeName(uint16_t type) {
  switch (type) {
    case kBitmap: return "BITMAP";
    case kIcon: return "icon image";
    case kAccelerator: return "ACCELERATORS";
    case kMenu: return "MENU";
    case kDialog: return "DIALOG";
    case kVersion: return "VERSIONINFO";
    case kGroupIcon: return "ICON";
    default: return "resource type " + std::to_string(type);
  }
}

std::string Where(const Position& where) {
  return (where.file ? *where.file : std::string("?")) + ":" + std::to_string(where.line) + ":" +
         std::to_string(where.column);
}

}  // namespace

Parser::Parser(std::vector<Token> tokens, Sources& sources) : tokens_(std::move(tokens)), sources_(sources) {
  if (tokens_.empty() || tokens_.back().kind != TokenKind::End) tokens_.emplace_back();
}

const Token& Parser::Take() {
  const Token& token = tokens_[at_];
  if (at_ + 1 < tokens_.size()) ++at_;
  return token;
}

void Parser::Expect(std::string_view punct, std::string_view what) {
  if (!Peek().IsPunct(punct)) Fail(Peek().where, "expected '" + std::string(punct) + "' " + std::string(what) + ", found " + Describe(Peek()));
  Take();
}

int64_t Parser::ReadNumber(const std::string& what, int64_t min, int64_t max) {
  const Token& first = Peek();
  std::string expected = std::string("expected ") + (std::string_view("aeiou").find(what[0]) != std::string_view::npos ? "an " : "a ") + what;
  if (first.kind == TokenKind::Identifier) Fail(first.where, expected + ", found " + Describe(first) + ", which is not defined");
  if (!StartsExpression(first)) Fail(first.where, expected + ", found " + Describe(first));
  Position where = first.where;
  int64_t value = ExpressionReader(tokens_, at_, false, Peek().where).Read();
  if (value < min || value > max)
    Fail(where, what + " " + std::to_string(value) + " is out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")");
  return value;
}

uint16_t Parser::ReadLanguage() {
  auto primary = static_cast<uint16_t>(ReadNumber("language", 0, 0x3FF));
  Expect(",", "between the language and the sublanguage");
  auto sub = static_cast<uint16_t>(ReadNumber("sublanguage", 0, 0x3F));
  return static_cast<uint16_t>(sub << 10 | primary);
}

ResourceId Parser::ReadName() {
  const Token& token = Peek();
  ResourceId id;
  if (token.kind == TokenKind::String) {
    Take();
    id.name = UpperCase(DecodeString(token));
    if (id.name.empty()) Fail(token.where, "resource name is empty");
    if (id.name.size() > 255) Fail(token.where, "resource name is longer than 255 characters");
  } else if (token.kind == TokenKind::Identifier) {
    Take();
    id.name = UpperCase(Widen(token.text));
    if (id.name.size() > 255) Fail(token.where, "resource name is longer than 255 characters");
  } else if (StartsExpression(token)) {
    id.id = static_cast<uint16_t>(ReadNumber("resource id", 1, 0xFFFF));
  } else {
    Fail(token.where, "expected a resource statement, found " + Describe(token));
  }
  return id;
}

void Parser::ReadOptions(uint16_t& language) {
  for (;;) {
    if (IsOneOf(Peek(), kMemoryFlags)) {
      Take();
    } else if (Peek().IsWord("LANGUAGE")) {
      Take();
      language = ReadLanguage();
    } else if (Peek().IsWord("CHARACTERISTICS") || Peek().IsWord("VERSION")) {
      Take();
      ReadNumber("value", 0, UINT32_MAX);
    } else {
      return;
    }
  }
}

void Parser::ExpectBegin(const char* statement) {
  if (Peek().IsWord("BEGIN") || Peek().IsPunct("{")) {
    Take();
    return;
  }
  Fail(Peek().where, std::string("expected BEGIN or '{' to open the ") + statement + ", found " + Describe(Peek()));
}

bool Parser::AtBlockEnd() const { return Peek().IsWord("END") || Peek().IsPunct("}"); }

std::vector<Resource> Parser::Parse() {
  while (!AtEnd()) {
    const Token& token = Peek();
    if (token.IsWord("LANGUAGE")) {
      Take();
      language_ = ReadLanguage();
      continue;
    }
    if (token.IsWord("STRINGTABLE")) {
      StringTable();
      continue;
    }
    if (token.IsWord("BEGIN") || token.IsWord("END") || token.IsPunct("{") || token.IsPunct("}"))
      Fail(token.where, "unexpected " + Describe(token) + " outside a resource statement");
    Position where = token.where;
    ResourceId name = ReadName();
    const Token& type = Peek();
    if (type.IsWord("BITMAP")) {
      Take();
      Bitmap(name, where);
    } else if (type.IsWord("ICON")) {
      Take();
      Icon(name, where);
    } else if (type.IsWord("ACCELERATORS")) {
      Take();
      Accelerators(name, where);
    } else if (type.IsWord("MENU")) {
      Take();
      Menu(name, where);
    } else if (type.IsWord("DIALOG") || type.IsWord("DIALOGEX")) {
      const bool extended = type.IsWord("DIALOGEX");
      Take();
      Dialog(name, where, extended);
    } else if (type.IsWord("VERSIONINFO")) {
      Take();
      VersionInfo(name, where);
    } else if (IsOneOf(type, kOtherTypes)) {
      Fail(type.where, type.text + " resources are not supported");
    } else if (type.kind == TokenKind::Identifier) {
      Fail(type.where, "unknown resource type " + Describe(type));
    } else if (type.kind == TokenKind::Number) {
      Fail(type.where, "user-defined resource types are not supported");
    } else {
      Fail(type.where, "expected a resource type after " + Show(name) + ", found " + Describe(type));
    }
  }

  for (const auto& [key, strings] : stringBlocks_) {
    Resource block;
    block.type.id = kString;
    block.name.id = key.second;
    block.language = key.first;
    block.data = StringBlock(strings);
    resources_[{block.type, block.name, block.language}] = std::move(block);
  }
  std::vector<Resource> out;
  out.reserve(resources_.size());
  for (auto& entry : resources_) out.push_back(std::move(entry.second));
  return out;
}

void Parser::StringTable() {
  Take();
  uint16_t language = language_;
  ReadOptions(language);
  ExpectBegin("STRINGTABLE");
  while (!AtBlockEnd()) {
    if (AtEnd()) Fail(Peek().where, "end of file inside STRINGTABLE: END is missing");
    Position where = Peek().where;
    auto id = static_cast<uint16_t>(ReadNumber("string id", 0, 0xFFFF));
    if (Peek().IsPunct(",")) Take();
    if (Peek().kind != TokenKind::String)
      Fail(Peek().where, "expected the text of string " + std::to_string(id) + ", found " + Describe(Peek()));
    // Adjacent literals join, as in C.
    std::u16string text;
    while (Peek().kind == TokenKind::String) {
      text += DecodeString(Peek());
      Take();
    }
    if (text.size() > 0xFFFF) Fail(where, "string " + std::to_string(id) + " is longer than 65535 characters");
    auto [previous, added] = stringIds_.try_emplace({language, id}, where);
    if (!added) Fail(where, "string id " + std::to_string(id) + " is already defined at " + Where(previous->second));
    stringBlocks_[{language, static_cast<uint16_t>(id / 16 + 1)}][id % 16] = std::move(text);
  }
  Take();
}

Sources::File Parser::ReadFile(Position& where) {
  while (IsOneOf(Peek(), kMemoryFlags)) Take();
  const Token& token = Peek();
  if (token.kind != TokenKind::String) Fail(token.where, "expected a quoted file name, found " + Describe(token));
  Take();
  where = token.where;
  return sources_.Find(ToUtf8(DecodeString(token)), token.where);
}

void Parser::Bitmap(const ResourceId& name, const Position& where) {
  Position fileAt;
  Sources::File file = ReadFile(fileAt);
  Bytes data;
  try {
    data = PackBitmap(file.bytes);
  } catch (const FormatError& error) {
    Fail(fileAt, *file.path + ": " + error.message);
  }
  Add({kBitmap, {}}, name, language_, std::move(data), where);
}

void Parser::Icon(const ResourceId& name, const Position& where) {
  Position fileAt;
  Sources::File file = ReadFile(fileAt);
  std::vector<IconImage> images;
  try {
    images = ReadIconFile(file.bytes);
  } catch (const FormatError& error) {
    Fail(fileAt, *file.path + ": " + error.message);
  }
  if (nextIconId_ + images.size() - 1 > 0xFFFF) Fail(fileAt, "too many icon images in one module");
  auto firstId = static_cast<uint16_t>(nextIconId_);
  Add({kGroupIcon, {}}, name, language_, IconGroup(images, firstId), where);
  for (IconImage& image : images)
    Add({kIcon, {}}, {static_cast<uint16_t>(nextIconId_++), {}}, language_, std::move(image.data), where);
}

void Parser::Accelerators(const ResourceId& name, const Position& where) {
  uint16_t language = language_;
  ReadOptions(language);
  ExpectBegin("ACCELERATORS table");
  std::vector<Accelerator> entries;
  while (!AtBlockEnd()) {
    if (AtEnd()) Fail(Peek().where, "end of file inside ACCELERATORS: END is missing");
    const Token& event = Peek();
    Position eventAt = event.where;
    Accelerator entry;
    bool fromText = false, controlCharacter = false;
    if (event.kind == TokenKind::String) {
      Take();
      std::u16string text = DecodeString(event);
      if (text.size() == 2 && text[0] == u'^') {
        char16_t letter = text[1] >= u'a' && text[1] <= u'z' ? static_cast<char16_t>(text[1] - 0x20) : text[1];
        if (letter < u'A' || letter > u'Z') Fail(eventAt, "control character out of range: use \"^A\" to \"^Z\"");
        entry.key = static_cast<uint16_t>(letter - u'A' + 1);
        controlCharacter = true;
      } else if (text.size() == 1) {
        entry.key = text[0];
      } else {
        Fail(eventAt, "an accelerator key is one character, or ^ and a letter");
      }
      fromText = true;
    } else {
      entry.key = static_cast<uint16_t>(ReadNumber("accelerator key", 0, 0xFFFF));
    }
    Expect(",", "after the accelerator key");
    entry.command = static_cast<uint16_t>(ReadNumber("command id", 0, 0xFFFF));

    bool virtualKey = false, ascii = false;
    const Token* modifier = nullptr;
    while (Peek().IsPunct(",") || (Peek().kind == TokenKind::Identifier && !AtBlockEnd())) {
      if (Peek().IsPunct(",")) Take();
      const Token& option = Take();
      if (option.IsWord("VIRTKEY")) virtualKey = true;
      else if (option.IsWord("ASCII")) ascii = true;
      else if (option.IsWord("NOINVERT")) entry.flags |= 0x02;
      else if (option.IsWord("SHIFT")) entry.flags |= 0x04, modifier = modifier ? modifier : &option;
      else if (option.IsWord("CONTROL")) entry.flags |= 0x08, modifier = modifier ? modifier : &option;
      else if (option.IsWord("ALT")) entry.flags |= 0x10, modifier = modifier ? modifier : &option;
      else Fail(option.where, "unknown accelerator option " + Describe(option));
    }
    if (virtualKey && ascii) Fail(eventAt, "an accelerator cannot be both VIRTKEY and ASCII");
    if (virtualKey && controlCharacter) Fail(eventAt, "a \"^\" key is an ASCII accelerator: VIRTKEY does not apply");
    // A virtual-key code for a letter is its upper-case character; "a" would silently be VK_NUMPAD1.
    if (virtualKey && fromText && entry.key >= u'a' && entry.key <= u'z')
      Fail(eventAt, "a VIRTKEY accelerator names a letter in upper case");
    if (!virtualKey && modifier) Fail(modifier->where, modifier->text + " applies only to VIRTKEY accelerators");
    if (virtualKey) entry.flags |= 0x01;
    entries.push_back(entry);
  }
  Take();
  if (entries.empty()) Fail(where, "accelerator table " + Show(name) + " has no entries");
  Add({kAccelerator, {}}, name, language, AcceleratorTable(entries), where);
}

void Parser::Add(ResourceId type, ResourceId name, uint16_t language, Bytes data, const Position& where) {
  auto key = std::make_tuple(type, name, language);
  if (resources_.count(key)) Fail(where, TypeName(type.id) + " " + Show(name) + " is already defined");
  Resource resource{std::move(type), std::move(name), language, std::move(data)};
  resources_.emplace(std::move(key), std::move(resource));
}

}  // namespace unitrc
