// The words and values of the scenario language read from one line, each fault naming its column.
#include "script/grammar.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <map>
#include <set>

#include "script/colour_names.h"
#include "script/keyboard_keys.h"
#include "script/message_names.h"
#include "script/peer_names.h"
#include "script/registry_roots.h"

namespace unitsim {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<int64_t> ParseInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size() || value > (uint64_t{1} << 40)) return std::nullopt;
  return negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
}

namespace {

// Named values for trace fields: pin codes, the AvInputNotify codes and the messages.
std::optional<uint32_t> ConstantByName(std::string_view name) {
  static const std::map<std::string, uint32_t> kConstants = {
      {"CAMERA_PIN_OPEN", 1},      {"CAMERA_PIN_RUN", 2},       {"CAMERA_PIN_STOP", 4},
      {"CAMERA_PIN_CONFIG", 0x20}, {"AVIN_NOTIFY_SHOW", 0x454}, {"AVIN_NOTIFY_HIDE", 0x455},
  };
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (auto it = kConstants.find(upper); it != kConstants.end()) return it->second;
  return MessageByName(name);
}

}  // namespace

std::vector<Statement>& Context::Output() {
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
    if (it->what == Block::What::Define) return it->body;
  return result->script.statements;
}

void LineParser::Fail(const Token& token, std::string message) const {
  throw LineFault{token.column, std::move(message)};
}

void LineParser::FailAtEnd(std::string message) const {
  throw LineFault{static_cast<int>(line_.text.size()) + 1, std::move(message)};
}

const Token& LineParser::Next(const std::string& what) {
  if (AtEnd()) FailAtEnd("expected " + what);
  return line_.tokens[pos_++];
}

bool LineParser::Accept(std::string_view keyword) {
  const Token* token = Peek();
  if (!token || token->kind != Token::Kind::Word || Lower(token->text) != keyword) return false;
  ++pos_;
  return true;
}

void LineParser::Require(std::string_view keyword) {
  if (!Accept(keyword)) {
    if (AtEnd()) FailAtEnd("expected '" + std::string(keyword) + "'");
    Fail(*Peek(), "expected '" + std::string(keyword) + "', found '" + Peek()->text + "'");
  }
}

size_t LineParser::Choice(std::initializer_list<std::string_view> choices, const std::string& what) {
  std::string list;
  for (auto choice : choices) list += (list.empty() ? "" : ", ") + std::string(choice);
  if (AtEnd()) FailAtEnd("expected " + what + " (" + list + ")");
  const Token& token = line_.tokens[pos_];
  const std::string word = Lower(token.text);
  size_t index = 0;
  for (auto choice : choices) {
    if (token.kind == Token::Kind::Word && word == choice) {
      ++pos_;
      return index;
    }
    ++index;
  }
  Fail(token, "expected " + what + " (" + list + "), found '" + token.text + "'");
}

int64_t LineParser::Integer(const std::string& what, int64_t low, int64_t high) {
  const Token& token = Next(what);
  auto value = token.kind == Token::Kind::Word ? ParseInteger(token.text) : std::nullopt;
  if (!value) Fail(token, "expected " + what + ", found '" + token.text + "'");
  if (*value < low || *value > high)
    Fail(token, what + " must be from " + std::to_string(low) + " to " + std::to_string(high));
  return *value;
}

bool LineParser::PeekInteger() const {
  const Token* token = Peek();
  return token && token->kind == Token::Kind::Word && ParseInteger(token->text).has_value();
}

uint64_t LineParser::Duration(const std::string& what) {
  const Token& token = Next(what);
  std::string text = Lower(token.text);
  size_t digits = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
  if (digits == 0 || token.kind != Token::Kind::Word) Fail(token, "expected " + what + ", found '" + token.text + "'");
  std::string unit = text.substr(digits);
  if (unit.empty()) {
    if (const Token* next = Peek(); next && next->kind == Token::Kind::Word) {
      const std::string word = Lower(next->text);
      if (word == "ms" || word == "s" || word == "min") {
        unit = word;
        ++pos_;
      }
    }
  }
  uint64_t factor = 1;
  if (unit == "s")
    factor = 1000;
  else if (unit == "min")
    factor = 60 * 1000;
  else if (!unit.empty() && unit != "ms")
    Fail(token, "unknown unit of time '" + unit + "': use ms, s or min");
  if (digits > 9) Fail(token, what + " is too long");
  const uint64_t value = std::stoull(text.substr(0, digits)) * factor;
  if (value > uint64_t{24} * 3600 * 1000) Fail(token, what + " is more than a day of unit time");
  return value;
}

uint64_t LineParser::FinalDuration(const std::string& what) {
  const uint64_t ms = Duration(what);
  if (const Token* next = Peek(); next && next->kind == Token::Kind::Word &&
                                  std::all_of(next->text.begin(), next->text.end(),
                                              [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
    Fail(*next, "unknown unit of time '" + next->text + "': use ms, s or min");
  return ms;
}

Point LineParser::PointArg() {
  Point point;
  const Token* first = Peek();
  if (PeekInteger()) {
    point.x = static_cast<int>(Integer("x", -32768, 32767));
    point.y = static_cast<int>(Integer("y", -32768, 32767));
  } else {
    const Token& token = Next("a point (x y, or the name of a point)");
    first = &token;
    auto it = context_.points.find(Lower(token.text));
    const KeyInfo* key = token.kind == Token::Kind::Word ? KeyByName(token.text) : nullptr;
    if (token.kind == Token::Kind::Word && it != context_.points.end())
      point = it->second;
    else if (key)
      point = Point{kDockedKeyboard.x + key->offset.x, kDockedKeyboard.y + key->offset.y};
    else
      Fail(token, "no point named '" + token.text + "' (define it with: point NAME X Y)");
  }
  if (point.x < 0 || point.y < 0 || point.x >= context_.screenWidth || point.y >= context_.screenHeight)
    Fail(*first, "the point " + std::to_string(point.x) + " " + std::to_string(point.y) + " is outside the " +
                     std::to_string(context_.screenWidth) + " x " + std::to_string(context_.screenHeight) + " screen");
  return point;
}

Rect LineParser::RectArg(bool onScreen) {
  const Token* first = Peek();
  Rect rect;
  rect.left = static_cast<int>(Integer("left", -32768, 32767));
  rect.top = static_cast<int>(Integer("top", -32768, 32767));
  rect.right = static_cast<int>(Integer("right", -32768, 32767));
  rect.bottom = static_cast<int>(Integer("bottom", -32768, 32767));
  if (rect.right < rect.left || rect.bottom < rect.top)
    FailPrevious("a region is left top right bottom, with right >= left and bottom >= top");
  if (onScreen &&
      (rect.left < 0 || rect.top < 0 || rect.right > context_.screenWidth || rect.bottom > context_.screenHeight))
    Fail(*first, "the region is outside the " + std::to_string(context_.screenWidth) + " x " +
                     std::to_string(context_.screenHeight) + " screen");
  return rect;
}

Colour LineParser::ColourArg() {
  const Token& token = Next("a colour (#RRGGBB)");
  auto colour = token.kind == Token::Kind::Word ? ColourByName(token.text) : std::nullopt;
  if (!colour) Fail(token, "expected a colour such as #FF0000 or black, found '" + token.text + "'");
  return *colour;
}

const Token& LineParser::StringToken(const std::string& what) {
  const Token& token = Next(what);
  if (token.kind != Token::Kind::String) Fail(token, "expected " + what + " in double quotes");
  return token;
}

WindowRef LineParser::Window() {
  WindowRef window;
  if (Accept("class")) {
    window.by = WindowRef::By::Class;
    window.className = TextToken("a window class").wide;
    if (Accept("title")) {
      window.by = WindowRef::By::ClassAndTitle;
      window.title = TextToken("a window title").wide;
    }
    return window;
  }
  if (Accept("title")) {
    window.by = WindowRef::By::Title;
    window.title = TextToken("a window title").wide;
    return window;
  }
  const Token& token = TextToken("a window (its class or title)");
  window.className = window.title = token.wide;
  return window;
}

MessageRef LineParser::Message() {
  MessageRef message;
  if (Accept("registered")) {
    message.registered = String("the registered message's name");
    if (message.registered.empty()) FailPrevious("a registered message needs a name");
    return message;
  }
  const Token& token = Next("a message (a number or a name such as WM_CLOSE)");
  if (auto number = ParseInteger(token.text); number && token.kind == Token::Kind::Word) {
    if (*number < 0 || *number > 0xFFFF) Fail(token, "a message number is from 0 to 0xFFFF");
    message.number = static_cast<uint32_t>(*number);
    return message;
  }
  auto named = token.kind == Token::Kind::Word ? MessageByName(token.text) : std::nullopt;
  if (!named) Fail(token, "unknown message '" + token.text + "'");
  message.number = *named;
  return message;
}

RegistryPath LineParser::RegistryKey() {
  const Token& token = TextToken("a registry key (HKLM\\AVIN)");
  std::u16string text = token.wide;
  const size_t slash = text.find(u'\\');
  const std::string rootName = Utf8(text.substr(0, slash));
  auto root = RegistryRootByName(rootName);
  if (!root) Fail(token, "a registry key starts with HKLM, HKCU, HKCR or HKU (or their long names)");
  RegistryPath path;
  path.root = *root;
  if (slash != std::u16string::npos) path.key = text.substr(slash + 1);
  while (!path.key.empty() && path.key.back() == u'\\') path.key.pop_back();
  if (path.key.find(u"\\\\") != std::u16string::npos) Fail(token, "a registry key with an empty part");
  return path;
}

RegistryPath LineParser::RegistryValuePath() {
  RegistryPath path = RegistryKey();
  const Token& name = TextToken("a value name (@ for the default value)");
  if (!(name.kind == Token::Kind::Word && name.text == "@")) path.name = name.wide;
  return path;
}

RegistryValue LineParser::RegistryData() {
  const Token& token = Next("a value (dword:HEX, a number, \"text\" or hex:01,02)");
  RegistryValue value;
  if (token.kind == Token::Kind::String) {
    value.type = RegistryValue::Type::String;
    value.string = token.wide;
    return value;
  }
  const std::string text = Lower(token.text);
  if (text.starts_with("dword:")) {
    const std::string digits = text.substr(6);
    uint32_t number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, 16);
    if (digits.empty() || digits.size() > 8 || error != std::errc() || end != digits.data() + digits.size())
      Fail(token, "dword: takes up to eight hex digits, as in a .reg file");
    value.dword = number;
    return value;
  }
  if (text.starts_with("hex:")) {
    value.type = RegistryValue::Type::Binary;
    std::string_view rest = std::string_view(text).substr(4);
    while (!rest.empty()) {
      const size_t comma = rest.find(',');
      const std::string_view part = rest.substr(0, comma);
      uint32_t byte = 0;
      auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), byte, 16);
      if (part.empty() || part.size() > 2 || error != std::errc() || end != part.data() + part.size())
        Fail(token, "hex: takes bytes as two hex digits separated by commas");
      value.binary.push_back(static_cast<uint8_t>(byte));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
      if (rest.empty()) Fail(token, "hex: ends with a comma");
    }
    return value;
  }
  auto number = ParseInteger(token.text);
  if (!number) Fail(token, "expected a value (dword:HEX, a number, \"text\" or hex:01,02), found '" + token.text + "'");
  if (*number < INT32_MIN || *number > UINT32_MAX) Fail(token, "a DWORD value must fit in 32 bits");
  value.dword = static_cast<uint32_t>(*number);
  return value;
}

std::vector<FieldMatch> LineParser::Fields(bool device) {
  std::vector<FieldMatch> fields;
  while (const Token* token = Peek()) {
    ++pos_;
    const std::string word = Lower(token->text);
    if (device && (word == "accepted" || word == "refused")) {
      fields.push_back({"Accepted", word == "accepted" ? 1u : 0u});
      continue;
    }
    const size_t equals = token->text.find('=');
    if (token->kind != Token::Kind::Word || equals == std::string::npos || equals == 0 ||
        equals + 1 == token->text.size())
      Fail(*token, "expected a field as Name=value, found '" + token->text + "'");
    FieldMatch field;
    field.name = token->text.substr(0, equals);
    const std::string valueText = token->text.substr(equals + 1);
    if (auto number = ParseInteger(valueText)) {
      if (*number < INT32_MIN || *number > UINT32_MAX) Fail(*token, "a field value must fit in 32 bits");
      field.value = static_cast<uint32_t>(*number);
    } else if (auto constant = ConstantByName(valueText)) {
      field.value = *constant;
    } else {
      Fail(*token, "unknown value '" + valueText + "'");
    }
    fields.push_back(std::move(field));
  }
  if (fields.empty()) FailAtEnd("expected at least one field as Name=value");
  return fields;
}

std::string LineParser::FileName(const Token& token) {
  std::string name = token.text;
  if (name.empty()) Fail(token, "a screenshot needs a name");
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'))
      Fail(token, "a screenshot name holds only letters, digits, '-', '_' and '.'");
  if (name.front() == '.') Fail(token, "a screenshot name may not start with '.'");
  if (!name.ends_with(".png")) name += ".png";
  return name;
}

std::string LineParser::Resolve(const std::string& path) const {
  std::filesystem::path p(path);
  if (p.is_absolute()) return p.lexically_normal().string();
  return (std::filesystem::path(file_).parent_path() / p).lexically_normal().string();
}

void LineParser::End() {
  if (!AtEnd()) Fail(*Peek(), "unexpected '" + Peek()->text + "'");
}

int LineParser::Tolerance() { return Accept("tolerance") ? static_cast<int>(Integer("a tolerance", 0, 255)) : 0; }

double LineParser::Percent() {
  const Token& token = Next("a share of the pixels (0.5%)");
  std::string text = token.text;
  if (token.kind != Token::Kind::Word || !text.ends_with("%")) Fail(token, "expected a share such as 0.5%");
  text.pop_back();
  double value = -1;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 || value > 100)
    Fail(token, "expected a share from 0% to 100%");
  return value;
}

std::string LineParser::PeerName() {
  const Token& token = TextToken("a peer program (" + PeerNames() + ")");
  const PeerInfo* peer = PeerByName(token.text);
  if (!peer) Fail(token, "unknown peer program '" + token.text + "': use " + PeerNames());
  return std::string(peer->name);
}

}  // namespace unitsim
