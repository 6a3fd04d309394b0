// The statements of the resources that describe windows: MENU, DIALOG and DIALOGEX with their
// control statements, and VERSIONINFO.
#include <algorithm>

#include "expression.h"
#include "literals.h"
#include "parser.h"

namespace unitrc {
namespace {

enum : uint16_t { kMenu = 4, kDialog = 5, kVersion = 16 };

// Window, dialog and control styles the statements imply (the platform's values).
constexpr uint32_t kChild = 0x40000000, kVisible = 0x10000000, kPopup = 0x80000000, kBorder = 0x00800000,
                   kCaption = 0x00C00000, kSysMenu = 0x00080000, kVScroll = 0x00200000, kGroup = 0x00020000,
                   kTabStop = 0x00010000, kSetFont = 0x40;

// Deeper nesting than a person writes is refused before it can exhaust the stack.
constexpr int kMaxDepth = 32;

struct MenuOption {
  const char* word;
  uint16_t flag;
};
constexpr MenuOption kMenuOptions[] = {{"GRAYED", 0x0001}, {"INACTIVE", 0x0002}, {"CHECKED", 0x0008},
                                       {"MENUBARBREAK", 0x0020}, {"MENUBREAK", 0x0040}, {"HELP", 0x4000}};

// The control statements: their class and the style they imply, to which WS_CHILD | WS_VISIBLE
// and the statement's own style are added.
enum class Shape { Text, NoText, Icon };
struct ControlStatement {
  const char* word;
  Shape shape;
  uint16_t classOrdinal;
  uint32_t style;
};
constexpr uint16_t kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kListBox = 0x83, kScrollBar = 0x84, kComboBox = 0x85;
constexpr ControlStatement kControls[] = {
    {"LTEXT", Shape::Text, kStatic, 0x0000 | kGroup},
    {"CTEXT", Shape::Text, kStatic, 0x0001 | kGroup},
    {"RTEXT", Shape::Text, kStatic, 0x0002 | kGroup},
    {"PUSHBUTTON", Shape::Text, kButton, 0x0000 | kTabStop},
    {"DEFPUSHBUTTON", Shape::Text, kButton, 0x0001 | kTabStop},
    {"CHECKBOX", Shape::Text, kButton, 0x0002 | kTabStop},
    {"AUTOCHECKBOX", Shape::Text, kButton, 0x0003 | kTabStop},
    {"RADIOBUTTON", Shape::Text, kButton, 0x0004 | kTabStop},
    {"STATE3", Shape::Text, kButton, 0x0005 | kTabStop},
    {"AUTO3STATE", Shape::Text, kButton, 0x0006 | kTabStop},
    {"GROUPBOX", Shape::Text, kButton, 0x0007},
    {"AUTORADIOBUTTON", Shape::Text, kButton, 0x0009 | kTabStop},
    {"PUSHBOX", Shape::Text, kButton, 0x000A | kTabStop},
    {"EDITTEXT", Shape::NoText, kEdit, kBorder | kTabStop},
    {"LISTBOX", Shape::NoText, kListBox, 0x0001 | kBorder | kVScroll},
    {"COMBOBOX", Shape::NoText, kComboBox, 0x0001 | kTabStop},
    {"SCROLLBAR", Shape::NoText, kScrollBar, 0x0000},
    {"ICON", Shape::Icon, kStatic, 0x0003},
};

// The system's classes by name, which a template holds as ordinals.
struct SystemClass {
  const char16_t* name;
  uint16_t ordinal;
};
constexpr SystemClass kSystemClasses[] = {{u"BUTTON", kButton}, {u"EDIT", kEdit}, {u"STATIC", kStatic},
                                          {u"LISTBOX", kListBox}, {u"SCROLLBAR", kScrollBar},
                                          {u"COMBOBOX", kComboBox}};

bool IsControlBlockEnd(const Token& token) { return token.IsWord("END") || token.IsPunct("}"); }

NameOrOrdinal Ordinal(uint16_t id) { return {true, id, {}}; }

NameOrOrdinal Name(std::u16string name) { return {false, 0, std::move(name)}; }

}  // namespace

void Parser::ExpectComma(const std::string& what) { Expect(",", what); }

int16_t Parser::ReadCoordinate(const std::string& what) {
  return static_cast<int16_t>(ReadNumber(what, INT16_MIN, INT16_MAX));
}

std::u16string Parser::ReadStringLiteral(const std::string& what) {
  if (Peek().kind != TokenKind::String) Fail(Peek().where, "expected " + what + ", found " + Describe(Peek()));
  std::u16string text;
  while (Peek().kind == TokenKind::String) {
    text += DecodeString(Peek());
    Take();
  }
  if (text.size() > 0x7FFF) Fail(Peek().where, what + " is longer than 32767 characters");
  return text;
}

// A style: the implied `value`, then terms joined by '|', each ORed in, or taken out when written
// NOT term (so that "NOT WS_TABSTOP" removes what a statement implies).
uint32_t Parser::ReadStyle(uint32_t value) {
  for (;;) {
    bool negate = false;
    if (Peek().IsWord("NOT")) {
      Take();
      negate = true;
    }
    // A term ends at the next '|' outside parentheses, or where the expression ends.
    size_t end = at_;
    int depth = 0;
    while (end + 1 < tokens_.size()) {
      const Token& token = tokens_[end];
      if (token.IsPunct("(")) ++depth;
      else if (token.IsPunct(")")) --depth;
      else if (depth == 0 && (token.IsPunct("|") || token.IsPunct(","))) break;
      else if (depth == 0 && token.kind == TokenKind::Identifier && end > at_) break;
      if (depth < 0) break;
      ++end;
    }
    const Token& first = Peek();
    if (!StartsExpression(first)) {
      if (first.kind == TokenKind::Identifier)
        Fail(first.where, "expected a style, found " + Describe(first) + ", which is not defined");
      Fail(first.where, "expected a style, found " + Describe(first));
    }
    size_t position = at_;
    const uint32_t term = static_cast<uint32_t>(
        ExpressionReader(std::span<const Token>(tokens_).first(end), position, false, tokens_[end].where).Read());
    at_ = position;
    value = negate ? value & ~term : value | term;
    if (!Peek().IsPunct("|")) return value;
    Take();
  }
}

NameOrOrdinal Parser::ReadText(const std::string& what) {
  if (Peek().kind == TokenKind::String) return Name(ReadStringLiteral(what));
  if (Peek().kind == TokenKind::Identifier) {
    const std::string& word = Take().text;
    return Name(UpperCase(std::u16string(word.begin(), word.end())));
  }
  return Ordinal(static_cast<uint16_t>(ReadNumber(what, 0, 0xFFFF)));
}

void Parser::Menu(const ResourceId& name, const Position& where) {
  uint16_t language = language_;
  ReadOptions(language);
  std::vector<MenuItem> items = MenuItems(0);
  if (items.empty()) Fail(where, "menu " + (name.name.empty() ? std::to_string(name.id) : ToUtf8(name.name)) + " has no items");
  Add({kMenu, {}}, name, language, MenuTemplate(items), where);
}

std::vector<MenuItem> Parser::MenuItems(int depth) {
  if (depth > kMaxDepth) Fail(Peek().where, "menus nested too deeply");
  ExpectBegin(depth == 0 ? "MENU" : "POPUP");
  std::vector<MenuItem> items;
  while (!AtBlockEnd()) {
    if (AtEnd()) Fail(Peek().where, "end of file inside a MENU: END is missing");
    const Token& keyword = Take();
    MenuItem item;
    if (keyword.IsWord("MENUITEM")) {
      if (Peek().IsWord("SEPARATOR")) {
        Take();
        items.push_back(item);
        continue;
      }
      item.text = ReadStringLiteral("the text of the menu item");
      ExpectComma("after the text of the menu item");
      item.id = static_cast<uint16_t>(ReadNumber("command id", 0, 0xFFFF));
    } else if (keyword.IsWord("POPUP")) {
      item.text = ReadStringLiteral("the text of the popup");
      item.flags = 0x0010;
    } else {
      Fail(keyword.where, "expected MENUITEM, POPUP or END in a MENU, found " + Describe(keyword));
    }
    for (;;) {
      if (Peek().IsPunct(",")) Take();
      const Token& option = Peek();
      auto found = std::find_if(std::begin(kMenuOptions), std::end(kMenuOptions),
                                [&](const MenuOption& o) { return option.IsWord(o.word); });
      if (found == std::end(kMenuOptions)) {
        if (option.kind == TokenKind::Identifier && !option.IsWord("MENUITEM") && !option.IsWord("POPUP") &&
            !option.IsWord("BEGIN") && !option.IsWord("END"))
          Fail(option.where, "unknown menu option " + Describe(option));
        break;
      }
      Take();
      item.flags |= found->flag;
    }
    if (item.flags & 0x0010) {
      item.items = MenuItems(depth + 1);
      if (item.items.empty()) Fail(keyword.where, "popup \"" + ToUtf8(item.text) + "\" has no items");
    }
    items.push_back(std::move(item));
  }
  Take();
  return items;
}

void Parser::Dialog(const ResourceId& name, const Position& where, bool extended) {
  uint16_t language = language_;
  ReadOptions(language);
  struct unitrc::Dialog dialog;
  dialog.extended = extended;
  dialog.x = ReadCoordinate("x");
  ExpectComma("after the dialog's x");
  dialog.y = ReadCoordinate("y");
  ExpectComma("after the dialog's y");
  dialog.cx = ReadCoordinate("width");
  ExpectComma("after the dialog's width");
  dialog.cy = ReadCoordinate("height");
  if (extended && Peek().IsPunct(",")) {
    Take();
    dialog.helpId = static_cast<uint32_t>(ReadNumber("help id", 0, UINT32_MAX));
  }
  bool styled = false;
  for (;;) {
    const Token& keyword = Peek();
    if (keyword.IsWord("STYLE")) {
      Take();
      dialog.style = ReadStyle(0);
      styled = true;
    } else if (keyword.IsWord("EXSTYLE")) {
      Take();
      dialog.exStyle = ReadStyle(0);
    } else if (keyword.IsWord("CAPTION")) {
      Take();
      dialog.caption = ReadStringLiteral("the caption");
    } else if (keyword.IsWord("FONT")) {
      Take();
      dialog.hasFont = true;
      dialog.pointSize = static_cast<uint16_t>(ReadNumber("point size", 1, 0xFFFF));
      ExpectComma("after the point size");
      dialog.typeface = ReadStringLiteral("the typeface");
      if (extended && Peek().IsPunct(",")) {
        Take();
        dialog.weight = static_cast<uint16_t>(ReadNumber("weight", 0, 1000));
        if (Peek().IsPunct(",")) {
          Take();
          dialog.italic = static_cast<uint8_t>(ReadNumber("italic flag", 0, 1));
        }
        if (Peek().IsPunct(",")) {
          Take();
          dialog.charset = static_cast<uint8_t>(ReadNumber("character set", 0, 255));
        }
      }
    } else if (keyword.IsWord("MENU")) {
      Take();
      dialog.menu = ReadText("the dialog's menu");
    } else if (keyword.IsWord("CLASS")) {
      Take();
      dialog.windowClass = ReadText("the dialog's class");
    } else if (keyword.IsWord("LANGUAGE")) {
      Take();
      language = ReadLanguage();
    } else if (keyword.IsWord("CHARACTERISTICS") || keyword.IsWord("VERSION")) {
      Take();
      ReadNumber("value", 0, UINT32_MAX);
    } else {
      break;
    }
  }
  if (!styled) dialog.style = kPopup | kBorder | kSysMenu;
  if (!dialog.caption.empty()) dialog.style |= kCaption;
  if (dialog.hasFont) dialog.style |= kSetFont;
  ExpectBegin(extended ? "DIALOGEX" : "DIALOG");
  while (!IsControlBlockEnd(Peek())) {
    if (AtEnd()) Fail(Peek().where, "end of file inside a DIALOG: END is missing");
    if (dialog.controls.size() == 0xFFFF) Fail(Peek().where, "a dialog holds at most 65535 controls");
    dialog.controls.push_back(Control(extended));
  }
  Take();
  Add({kDialog, {}}, name, language, DialogTemplate(dialog), where);
}

DialogControl Parser::Control(bool extended) {
  const Token& keyword = Take();
  DialogControl control;
  const uint32_t idMax = extended ? UINT32_MAX : 0xFFFF;
  auto readRect = [&](bool size) {
    control.x = ReadCoordinate("x");
    ExpectComma("after the control's x");
    control.y = ReadCoordinate("y");
    if (!size) return;
    ExpectComma("after the control's y");
    control.cx = ReadCoordinate("width");
    ExpectComma("after the control's width");
    control.cy = ReadCoordinate("height");
  };
  auto readTail = [&] {
    if (!Peek().IsPunct(",")) return;
    Take();
    control.exStyle = ReadStyle(0);
    if (extended && Peek().IsPunct(",")) {
      Take();
      control.helpId = static_cast<uint32_t>(ReadNumber("help id", 0, UINT32_MAX));
    }
  };
  if (keyword.IsWord("CONTROL")) {
    control.text = ReadText("the control's text");
    ExpectComma("after the control's text");
    control.id = static_cast<uint32_t>(ReadNumber("control id", -1, idMax)) & idMax;
    ExpectComma("after the control id");
    NameOrOrdinal cls = ReadText("the control's class");
    if (!cls.ordinal) {
      const std::u16string upper = UpperCase(cls.name);
      for (const SystemClass& system : kSystemClasses)
        if (upper == system.name) cls = Ordinal(system.ordinal);
    }
    control.windowClass = cls;
    ExpectComma("after the control's class");
    control.style = ReadStyle(kChild | kVisible);
    ExpectComma("after the control's style");
    readRect(true);
    readTail();
    return control;
  }
  auto statement = std::find_if(std::begin(kControls), std::end(kControls),
                                [&](const ControlStatement& c) { return keyword.IsWord(c.word); });
  if (statement == std::end(kControls)) Fail(keyword.where, "unknown control statement " + Describe(keyword));
  control.windowClass = Ordinal(statement->classOrdinal);
  control.style = kChild | kVisible | statement->style;
  if (statement->shape != Shape::NoText) {
    control.text = ReadText(statement->shape == Shape::Icon ? "the icon's name" : "the control's text");
    ExpectComma("after the control's text");
  }
  control.id = static_cast<uint32_t>(ReadNumber("control id", -1, idMax)) & idMax;
  ExpectComma("after the control id");
  readRect(statement->shape != Shape::Icon);
  if (statement->shape == Shape::Icon && Peek().IsPunct(",")) {
    Take();
    control.cx = ReadCoordinate("width");
    ExpectComma("after the icon's width");
    control.cy = ReadCoordinate("height");
  }
  if (Peek().IsPunct(",")) {
    Take();
    control.style = ReadStyle(control.style);
    readTail();
  }
  return control;
}

void Parser::VersionInfo(const ResourceId& name, const Position& where) {
  struct unitrc::VersionInfo info;
  auto readVersion = [&](uint32_t (&version)[2]) {
    uint32_t parts[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
      parts[i] = static_cast<uint32_t>(ReadNumber("version number", 0, 0xFFFF));
      if (!Peek().IsPunct(",")) break;
      Take();
    }
    version[0] = parts[0] << 16 | parts[1];
    version[1] = parts[2] << 16 | parts[3];
  };
  for (;;) {
    const Token& keyword = Peek();
    auto field = [&](const char* word, uint32_t& value) {
      if (!keyword.IsWord(word)) return false;
      Take();
      value = static_cast<uint32_t>(ReadNumber("value", 0, UINT32_MAX));
      return true;
    };
    if (keyword.IsWord("FILEVERSION")) {
      Take();
      readVersion(info.fileVersion);
    } else if (keyword.IsWord("PRODUCTVERSION")) {
      Take();
      readVersion(info.productVersion);
    } else if (!field("FILEFLAGSMASK", info.flagsMask) && !field("FILEFLAGS", info.flags) &&
               !field("FILEOS", info.os) && !field("FILETYPE", info.type) && !field("FILESUBTYPE", info.subtype)) {
      break;
    }
  }
  info.blocks = VersionBlock(0);
  Add({kVersion, {}}, name, language_, VersionResource(info), where);
}

std::vector<VersionNode> Parser::VersionBlock(int depth) {
  if (depth > kMaxDepth) Fail(Peek().where, "version blocks nested too deeply");
  ExpectBegin(depth == 0 ? "VERSIONINFO" : "BLOCK");
  std::vector<VersionNode> nodes;
  while (!AtBlockEnd()) {
    if (AtEnd()) Fail(Peek().where, "end of file inside VERSIONINFO: END is missing");
    const Token& keyword = Take();
    VersionNode node;
    if (keyword.IsWord("BLOCK")) {
      node.key = ReadStringLiteral("the block's name");
      node.children = VersionBlock(depth + 1);
    } else if (keyword.IsWord("VALUE")) {
      node.key = ReadStringLiteral("the value's name");
      ExpectComma("after the value's name");
      if (Peek().kind == TokenKind::String) {
        node.text = true;
        node.textValue = ReadStringLiteral("the value");
        // Scripts often end the text with "\0" themselves: the format adds the one terminator.
        while (!node.textValue.empty() && node.textValue.back() == 0) node.textValue.pop_back();
      } else {
        for (;;) {
          node.words.push_back(static_cast<uint16_t>(ReadNumber("value", 0, 0xFFFF)));
          if (!Peek().IsPunct(",")) break;
          Take();
        }
      }
    } else {
      Fail(keyword.where, "expected BLOCK, VALUE or END in VERSIONINFO, found " + Describe(keyword));
    }
    nodes.push_back(std::move(node));
  }
  Take();
  return nodes;
}

}  // namespace unitrc
