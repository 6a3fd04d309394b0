#include "parser.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "keynames.h"
#include "lexer.h"
#include "names.h"

namespace unitsim {

namespace {

// Thrown inside the parser of one line and caught at its end: the grammar below reads straight
// on, and every fault still leaves the parser as a value.
struct LineFault {
  int column;
  std::string message;
};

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

struct Encoding {
  std::string_view name;
  bool utf16;
  bool bigEndian;
  bool mark;
  bool ansi;
};
constexpr Encoding kEncodings[] = {
    {"utf8", false, false, false, false},   {"utf8-bom", false, false, true, false},
    {"utf16le", true, false, false, false}, {"utf16le-bom", true, false, true, false},
    {"utf16be", true, true, false, false},  {"utf16be-bom", true, true, true, false},
    {"ansi", false, false, false, true},
};

// The parser's state across the lines of one script and the files it includes.
struct Context {
  const FileReader* reader = nullptr;
  std::map<std::string, Point> points;
  std::vector<std::string> includeStack;  // the files being read, outermost first
  size_t bytesRead = 0;                   // of every file read so far, the script's own included
  size_t includes = 0;
  ParseResult* result = nullptr;
};

class LineParser {
 public:
  LineParser(const LexedLine& line, const std::string& file, Context& context)
      : line_(line), file_(file), context_(context) {}

  // Parses the line into `out`; a line that is only a definition (point) or an include gives no
  // statement of its own.
  void Parse(std::vector<Statement>& out) {
    const Token& first = Next("a statement");
    const std::string keyword = Lower(first.text);
    if (first.kind == Token::Kind::String) Fail(first, "a statement starts with a word, not a string");
    if (keyword == "include") return Include(out);
    if (keyword == "point") return DefinePoint();
    Statement statement;
    statement.where = Location{file_, line_.number, first.column};
    statement.source = Trim(line_.text);
    statement.body = Body(first, keyword);
    if (pos_ < line_.tokens.size()) Fail(line_.tokens[pos_], "unexpected '" + line_.tokens[pos_].text + "'");
    out.push_back(std::move(statement));
  }

 private:
  static std::string Trim(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return "";
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
  }

  [[noreturn]] void Fail(const Token& token, std::string message) const {
    throw LineFault{token.column, std::move(message)};
  }
  [[noreturn]] void FailAtEnd(std::string message) const {
    throw LineFault{static_cast<int>(line_.text.size()) + 1, std::move(message)};
  }

  bool AtEnd() const { return pos_ >= line_.tokens.size(); }
  const Token* Peek() const { return AtEnd() ? nullptr : &line_.tokens[pos_]; }
  const Token& Next(const std::string& what) {
    if (AtEnd()) FailAtEnd("expected " + what);
    return line_.tokens[pos_++];
  }
  // The next token when it is the word `keyword` (any case).
  bool Accept(std::string_view keyword) {
    const Token* token = Peek();
    if (!token || token->kind != Token::Kind::Word || Lower(token->text) != keyword) return false;
    ++pos_;
    return true;
  }
  void Require(std::string_view keyword) {
    if (!Accept(keyword)) {
      if (AtEnd()) FailAtEnd("expected '" + std::string(keyword) + "'");
      Fail(*Peek(), "expected '" + std::string(keyword) + "', found '" + Peek()->text + "'");
    }
  }
  // One of `choices` (lower-case words); its index.
  size_t Choice(std::initializer_list<std::string_view> choices, const std::string& what) {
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

  int64_t Integer(const std::string& what, int64_t low, int64_t high) {
    const Token& token = Next(what);
    auto value = token.kind == Token::Kind::Word ? ParseInteger(token.text) : std::nullopt;
    if (!value) Fail(token, "expected " + what + ", found '" + token.text + "'");
    if (*value < low || *value > high)
      Fail(token, what + " must be from " + std::to_string(low) + " to " + std::to_string(high));
    return *value;
  }
  bool PeekInteger() const {
    const Token* token = Peek();
    return token && token->kind == Token::Kind::Word && ParseInteger(token->text).has_value();
  }

  // A duration: "500", "500ms", "500 ms", "2s", "2 s", "1min"; milliseconds.
  uint64_t Duration(const std::string& what) {
    const Token& token = Next(what);
    std::string text = Lower(token.text);
    size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
    if (digits == 0 || token.kind != Token::Kind::Word)
      Fail(token, "expected " + what + ", found '" + token.text + "'");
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

  // A duration that ends the statement: a word after it can only be a unit that was meant.
  uint64_t FinalDuration(const std::string& what) {
    const uint64_t ms = Duration(what);
    if (const Token* next = Peek(); next && next->kind == Token::Kind::Word &&
                                    std::all_of(next->text.begin(), next->text.end(),
                                                [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
      Fail(*next, "unknown unit of time '" + next->text + "': use ms, s or min");
    return ms;
  }

  // "x y" or the name of a point defined with `point`.
  Point PointArg() {
    if (PeekInteger()) {
      Point point;
      point.x = static_cast<int>(Integer("x", -32768, 32767));
      point.y = static_cast<int>(Integer("y", -32768, 32767));
      return point;
    }
    const Token& token = Next("a point (x y, or the name of a point)");
    auto it = context_.points.find(Lower(token.text));
    if (token.kind != Token::Kind::Word || it == context_.points.end())
      Fail(token, "no point named '" + token.text + "' (define it with: point NAME X Y)");
    return it->second;
  }

  Rect RectArg() {
    Rect rect;
    rect.left = static_cast<int>(Integer("left", -32768, 32767));
    rect.top = static_cast<int>(Integer("top", -32768, 32767));
    rect.right = static_cast<int>(Integer("right", -32768, 32767));
    rect.bottom = static_cast<int>(Integer("bottom", -32768, 32767));
    if (rect.right < rect.left || rect.bottom < rect.top)
      Fail(line_.tokens[pos_ - 1], "a region is left top right bottom, with right >= left and bottom >= top");
    return rect;
  }

  Colour ColourArg() {
    const Token& token = Next("a colour (#RRGGBB)");
    auto colour = token.kind == Token::Kind::Word ? ColourByName(token.text) : std::nullopt;
    if (!colour) Fail(token, "expected a colour such as #FF0000 or black, found '" + token.text + "'");
    return *colour;
  }

  int Tolerance() { return Accept("tolerance") ? static_cast<int>(Integer("a tolerance", 0, 255)) : 0; }

  // A quoted string.
  const Token& StringToken(const std::string& what) {
    const Token& token = Next(what);
    if (token.kind != Token::Kind::String) Fail(token, "expected " + what + " in double quotes");
    return token;
  }
  std::u16string String(const std::string& what) { return StringToken(what).wide; }
  // A quoted string or a bare word.
  const Token& TextToken(const std::string& what) { return Next(what); }

  WindowRef Window() {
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

  MessageRef Message() {
    MessageRef message;
    if (Accept("registered")) {
      message.registered = String("the registered message's name");
      if (message.registered.empty()) Fail(line_.tokens[pos_ - 1], "a registered message needs a name");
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

  RegistryPath RegistryKey() {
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

  RegistryPath RegistryValuePath() {
    RegistryPath path = RegistryKey();
    const Token& name = TextToken("a value name (@ for the default value)");
    if (!(name.kind == Token::Kind::Word && name.text == "@")) path.name = name.wide;
    return path;
  }

  RegistryValue RegistryData() {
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
    if (!number)
      Fail(token, "expected a value (dword:HEX, a number, \"text\" or hex:01,02), found '" + token.text + "'");
    if (*number < INT32_MIN || *number > UINT32_MAX) Fail(token, "a DWORD value must fit in 32 bits");
    value.dword = static_cast<uint32_t>(*number);
    return value;
  }

  std::vector<FieldMatch> Fields(bool device) {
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

  std::string FileName(const Token& token) {
    std::string name = token.text;
    if (name.empty()) Fail(token, "a screenshot needs a name");
    for (char c : name)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'))
        Fail(token, "a screenshot name holds only letters, digits, '-', '_' and '.'");
    if (name.front() == '.') Fail(token, "a screenshot name may not start with '.'");
    if (!name.ends_with(".png")) name += ".png";
    return name;
  }

  std::string Resolve(const std::string& path) const {
    std::filesystem::path p(path);
    if (p.is_absolute()) return p.lexically_normal().string();
    return (std::filesystem::path(file_).parent_path() / p).lexically_normal().string();
  }

  // -- Statements.

  StatementBody Body(const Token& first, const std::string& keyword) {
    if (keyword == "image") {
      stmt::Image image;
      const Token& token = TextToken("an image: default or a folder");
      image.path = token.kind == Token::Kind::Word && Lower(token.text) == "default" ? "default" : Resolve(token.text);
      return image;
    }
    if (keyword == "screen") {
      stmt::Screen screen;
      screen.width = static_cast<int>(Integer("the width", 16, 4096));
      screen.height = static_cast<int>(Integer("the height", 16, 4096));
      return screen;
    }
    if (keyword == "board") {
      stmt::Board board;
      switch (Choice({"no-mdk", "no-taskbar", "no-input-panel", "refuse-event"}, "a board option")) {
        case 0:
          board.what = stmt::Board::What::NoMultimediaDevice;
          break;
        case 1:
          board.what = stmt::Board::What::NoTaskbar;
          break;
        case 2:
          board.what = stmt::Board::What::NoInputPanel;
          break;
        default:
          board.what = stmt::Board::What::RefuseEvent;
          board.event = TextToken("the event's name").wide;
      }
      return board;
    }
    if (keyword == "seed") return stmt::Seed{static_cast<uint64_t>(Integer("a seed", 0, int64_t{1} << 40))};
    if (keyword == "boot") return stmt::Boot{};
    if (keyword == "registry") return RegistryStatement();
    if (keyword == "file") return FileStatement();
    if (keyword == "launch") {
      stmt::Launch launch;
      launch.program = TextToken("a program (Backeye.exe)").wide;
      if (!AtEnd()) launch.commandLine = String("the command line");
      return launch;
    }
    if (keyword == "close") return stmt::Close{Window()};
    if (keyword == "post" || keyword == "send") {
      stmt::Message message;
      message.send = keyword == "send";
      if (Accept("broadcast")) {
        if (message.send) Fail(line_.tokens[pos_ - 1], "a broadcast is posted, not sent");
        message.broadcast = true;
      } else {
        message.window = Window();
      }
      message.message = Message();
      if (!AtEnd()) message.wParam = static_cast<uint32_t>(Integer("wParam", INT32_MIN, UINT32_MAX));
      if (!AtEnd()) message.lParam = static_cast<int32_t>(Integer("lParam", INT32_MIN, UINT32_MAX));
      return message;
    }
    if (keyword == "camera") {
      using W = stmt::Camera::What;
      static constexpr W kWhat[] = {W::PlugIn, W::PlugOut, W::PictureFound, W::PictureLost, W::Resume};
      return stmt::Camera{
          kWhat[Choice({"plug-in", "plug-out", "picture-found", "picture-lost", "resume"}, "a camera action")]};
    }
    if (keyword == "display") {
      stmt::Display display;
      switch (Choice({"ddraw-start", "ddraw-stop", "wake-time"}, "a display action")) {
        case 0:
          display.what = stmt::Display::What::DirectDrawStart;
          break;
        case 1:
          display.what = stmt::Display::What::DirectDrawStop;
          break;
        default:
          display.what = stmt::Display::What::WakeTime;
          display.ms = FinalDuration("the time the panel takes to power up");
      }
      return display;
    }
    if (keyword == "peer") {
      stmt::Peer peer;
      peer.start = Choice({"start", "stop"}, "start or stop") == 0;
      peer.name = PeerName();
      return peer;
    }
    if (keyword == "suspend") return stmt::Power{stmt::Power::What::Suspend};
    if (keyword == "resume") return stmt::Power{stmt::Power::What::Resume};
    if (keyword == "power-off") return stmt::Power{stmt::Power::What::Off};
    if (keyword == "power-key") return stmt::Power{stmt::Power::What::Key};
    if (keyword == "exit-request") return stmt::ExitRequest{};
    if (keyword == "tap" || keyword == "double-tap") {
      stmt::Pen pen;
      pen.what = keyword == "tap" ? stmt::Pen::What::Tap : stmt::Pen::What::DoubleTap;
      pen.at = PointArg();
      return pen;
    }
    if (keyword == "pen") {
      stmt::Pen pen;
      using W = stmt::Pen::What;
      static constexpr W kWhat[] = {W::Down, W::Move, W::Up};
      pen.what = kWhat[Choice({"down", "move", "up"}, "a pen action")];
      pen.at = PointArg();
      return pen;
    }
    if (keyword == "drag") {
      stmt::Pen pen;
      pen.what = stmt::Pen::What::Drag;
      pen.at = PointArg();
      Require("to");
      pen.to = PointArg();
      while (!AtEnd()) {
        if (Accept("in"))
          pen.ms = Duration("how long the drag takes");
        else if (Accept("steps"))
          pen.steps = static_cast<int>(Integer("the number of steps", 1, 1000));
        else
          Fail(*Peek(), "expected 'in' or 'steps', found '" + Peek()->text + "'");
      }
      return pen;
    }
    if (keyword == "key") {
      stmt::Key key;
      key.down = Choice({"down", "up"}, "down or up") == 0;
      const Token& name = TextToken("a key (a, 7, shift, enter, 0x41, ...)");
      const auto vk = KeyByName(name.text);
      if (!vk) Fail(name, "unknown key '" + name.text + "': use a letter, a digit, a key's name or its number");
      key.vk = *vk;
      if (!AtEnd()) key.characters = String("the characters the key event carries");
      return key;
    }
    if (keyword == "sip") {
      using W = stmt::Sip::What;
      static constexpr W kWhat[] = {W::Show, W::Hide, W::On, W::Off};
      return stmt::Sip{kWhat[Choice({"show", "hide", "on", "off"}, "an input panel action")]};
    }
    if (keyword == "dismiss") {
      Require("message-box");
      return stmt::DismissMessageBox{};
    }
    if (keyword == "wait") {
      if (Accept("for")) {
        Require("log");
        stmt::WaitForLog wait;
        wait.text = String("the text of the line");
        if (Accept("within")) wait.timeoutMs = FinalDuration("the longest wait");
        return wait;
      }
      return stmt::Wait{FinalDuration("a time to wait")};
    }
    if (keyword == "idle") {
      stmt::Idle idle;
      if (Accept("within")) idle.limitMs = FinalDuration("the longest run");
      return idle;
    }
    if (keyword == "auto-idle") return stmt::AutoIdle{Choice({"on", "off"}, "on or off") == 0};
    if (keyword == "screenshot") {
      stmt::Screenshot shot;
      shot.name = FileName(TextToken("the screenshot's name"));
      if (Accept("region")) shot.area = RectArg();
      return shot;
    }
    if (keyword == "monkey") {
      stmt::Monkey monkey;
      monkey.taps = static_cast<int>(Integer("the number of taps", 1, 100000));
      Require("taps");
      monkey.area = Rect{0, 0, 0, 0};
      while (!AtEnd()) {
        if (Accept("in"))
          monkey.area = RectArg();
        else if (Accept("every"))
          monkey.everyMs = Duration("the time between taps");
        else
          Fail(*Peek(), "expected 'in' or 'every', found '" + Peek()->text + "'");
      }
      return monkey;
    }
    if (keyword == "note") return stmt::Note{StringToken("the note").text};
    if (keyword == "expect") return Expect();
    if (keyword == "click" || keyword == "double-click") {
      stmt::Click click;
      click.doubleClick = keyword == "double-click";
      click.at = PointArg();
      return click;
    }
    if (keyword == "press") {
      const Token& key = TextToken("a key");
      return stmt::PressKey{key.text};
    }
    if (keyword == "quit") return stmt::Quit{};
    Fail(first, "unknown statement '" + first.text + "'");
  }

  std::string PeerName() {
    const Token& token = TextToken("a peer program (" + PeerNames() + ")");
    const PeerInfo* peer = PeerByName(token.text);
    if (!peer) Fail(token, "unknown peer program '" + token.text + "': use " + PeerNames());
    return std::string(peer->name);
  }

  StatementBody RegistryStatement() {
    stmt::Registry registry;
    registry.path = RegistryValuePath();
    if (Accept("delete")) return registry;
    Require("=");
    registry.value = RegistryData();
    return registry;
  }

  StatementBody FileStatement() {
    stmt::File file;
    const Token& path = TextToken("a file on the unit (\\APP\\Options.txt)");
    file.unitPath = path.wide;
    if (file.unitPath.empty() || (file.unitPath[0] != u'\\' && file.unitPath[0] != u'/'))
      Fail(path, "a file on the unit is named from the root: \\APP\\Options.txt");
    if (Accept("delete")) return file;
    if (Accept("from")) {
      const Token& host = StringToken("the host file");
      const std::string resolved = Resolve(host.text);
      std::optional<std::string> bytes;
      if (context_.reader && *context_.reader) bytes = (*context_.reader)(resolved);
      if (!bytes) Fail(host, "cannot read " + resolved);
      file.bytes = std::move(*bytes);
      return file;
    }
    Require("=");
    const Encoding* encoding = &kEncodings[0];
    if (const Token* token = Peek(); token && token->kind == Token::Kind::Word) {
      const std::string word = Lower(token->text);
      auto it =
          std::find_if(std::begin(kEncodings), std::end(kEncodings), [&](const Encoding& e) { return e.name == word; });
      if (it == std::end(kEncodings))
        Fail(*token, "unknown encoding '" + token->text +
                         "': utf8, utf8-bom, utf16le, utf16le-bom, utf16be, utf16be-bom or ansi");
      encoding = &*it;
      ++pos_;
    }
    const Token& text = StringToken("the file's text");
    file.bytes = Encode(text, *encoding);
    return file;
  }

  std::string Encode(const Token& text, const Encoding& encoding) {
    std::string bytes;
    if (encoding.ansi) {
      for (char16_t unit : text.wide) {
        if (unit > 0xFF) Fail(text, "ansi text holds only characters up to \\xFF (one byte each)");
        bytes.push_back(static_cast<char>(unit));
      }
      return bytes;
    }
    if (encoding.utf16) {
      std::u16string units = text.wide;
      if (encoding.mark) units.insert(units.begin(), u'\xFEFF');
      for (char16_t unit : units) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes.push_back(encoding.bigEndian ? high : low);
        bytes.push_back(encoding.bigEndian ? low : high);
      }
      return bytes;
    }
    for (size_t i = 0; i < text.wide.size(); ++i) {
      const char16_t unit = text.wide[i];
      const bool high = unit >= 0xD800 && unit <= 0xDBFF;
      const bool paired = high && i + 1 < text.wide.size() && text.wide[i + 1] >= 0xDC00 && text.wide[i + 1] <= 0xDFFF;
      if ((unit >= 0xD800 && unit <= 0xDFFF) && !paired) Fail(text, "UTF-8 text cannot hold half of a surrogate pair");
      if (paired) ++i;
    }
    if (encoding.mark) bytes = "\xEF\xBB\xBF";
    return bytes + Utf8(text.wide);
  }

  StatementBody Expect() {
    const bool negate = Accept("no");
    const size_t what = negate
                            ? Choice({"log", "request", "avinput", "message-box"}, "what is not expected")
                            : Choice({"log", "window", "request", "avinput", "pin", "registry", "peer", "text", "pixel",
                                      "region", "screen", "process", "message-box", "panel", "time", "shown"},
                                     "what to expect");
    if (negate) {
      switch (what) {
        case 0:
          return ExpectLog(true);
        case 1:
          return ExpectRecord(stmt::ExpectRecord::Trace::Device, true);
        case 2:
          return ExpectRecord(stmt::ExpectRecord::Trace::AvInput, true);
        default:
          return stmt::ExpectMessageBox{false, {}};
      }
    }
    switch (what) {
      case 0:
        return ExpectLog(false);
      case 1:
        return ExpectWindow();
      case 2:
        return ExpectRecord(stmt::ExpectRecord::Trace::Device, false);
      case 3:
        return ExpectRecord(stmt::ExpectRecord::Trace::AvInput, false);
      case 4: {
        static constexpr std::string_view kStates[] = {"closed", "opened", "configured", "running"};
        return stmt::ExpectPin{
            std::string(kStates[Choice({"closed", "opened", "configured", "running"}, "a pin state")])};
      }
      case 5: {
        stmt::ExpectRegistry registry;
        registry.path = RegistryValuePath();
        if (Accept("missing")) return registry;
        Require("=");
        registry.value = RegistryData();
        return registry;
      }
      case 6:
        return ExpectPeer();
      case 7:
        return stmt::ExpectText{std::nullopt, String("the text")};
      case 8: {
        stmt::ExpectPixel pixel;
        pixel.at = PointArg();
        pixel.negate = Accept("not");
        pixel.colour = ColourArg();
        pixel.tolerance = Tolerance();
        return pixel;
      }
      case 9: {
        stmt::ExpectRegion region;
        region.area = RectArg();
        region.colour = ColourArg();
        region.tolerance = Tolerance();
        return region;
      }
      case 10: {
        stmt::ExpectScreen screen;
        Require("matches");
        screen.png = Resolve(StringToken("the PNG file").text);
        while (!AtEnd()) {
          if (Accept("region"))
            screen.area = RectArg();
          else if (Accept("tolerance"))
            screen.tolerance = static_cast<int>(Integer("a tolerance", 0, 255));
          else if (Accept("allow"))
            screen.allowedPercent = Percent();
          else
            Fail(*Peek(), "expected 'region', 'tolerance' or 'allow', found '" + Peek()->text + "'");
        }
        return screen;
      }
      case 11:
        return ExpectProcess();
      case 12: {
        stmt::ExpectMessageBox box;
        if (!AtEnd()) box.text = String("the message box's text");
        return box;
      }
      case 13:
        return stmt::ExpectPanel{Choice({"shown", "hidden"}, "shown or hidden") == 0};
      case 14: {
        stmt::ExpectTime time;
        if (Accept("="))
          time.op = stmt::ExpectTime::Op::Equal;
        else if (Accept(">="))
          time.op = stmt::ExpectTime::Op::AtLeast;
        else if (Accept("<="))
          time.op = stmt::ExpectTime::Op::AtMost;
        time.ms = FinalDuration("a unit time");
        return time;
      }
      default: {
        stmt::ExpectShown shown;
        if (Accept("screen")) return shown;
        shown.at = PointArg();
        shown.colour = ColourArg();
        shown.tolerance = Tolerance();
        return shown;
      }
    }
  }

  double Percent() {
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

  StatementBody ExpectLog(bool negate) {
    stmt::ExpectLog log;
    log.negate = negate;
    if (!negate && Accept("in")) Require("order");
    while (const Token* token = Peek()) {
      if (token->kind != Token::Kind::String) break;
      log.texts.push_back(token->wide);
      ++pos_;
    }
    if (log.texts.empty()) {
      if (AtEnd()) FailAtEnd("expected the text of the line in double quotes");
      Fail(*Peek(), "expected the text of the line in double quotes");
    }
    if (negate && log.texts.size() > 1) Fail(line_.tokens[pos_ - 1], "'expect no log' takes one text");
    for (const auto& text : log.texts)
      if (text.empty()) Fail(line_.tokens[pos_ - 1], "an empty text matches every line");
    while (!AtEnd()) {
      if (Accept("whole"))
        log.whole = true;
      else if (Accept("from"))
        log.process = TextToken("a process (Backeye.exe)").wide;
      else if (Accept("since")) {
        Require("boot");
        log.sinceBoot = true;
      } else if (!negate && Accept("at")) {
        log.at = Duration("a unit time");
      } else if (!negate && Accept("count")) {
        log.count = static_cast<int>(Integer("a count", 0, 1000000));
      } else {
        Fail(*Peek(), "unexpected '" + Peek()->text + "'");
      }
    }
    if (log.texts.size() > 1 && (log.count || log.at)) FailAtEnd("'count' and 'at' take a single text");
    return log;
  }

  StatementBody ExpectWindow() {
    stmt::ExpectWindow window;
    window.window = Window();
    using S = stmt::ExpectWindow::State;
    static constexpr S kStates[] = {S::Exists,  S::Gone,       S::Visible,    S::Hidden,
                                    S::Topmost, S::NotTopmost, S::Foreground, S::NotForeground};
    while (!AtEnd()) {
      if (Accept("text")) {
        window.text = String("the window's text");
      } else if (Accept("rect")) {
        window.rect = RectArg();
      } else {
        window.states.push_back(kStates[Choice(
            {"exists", "gone", "visible", "hidden", "topmost", "not-topmost", "foreground", "not-foreground"},
            "a window state")]);
      }
    }
    if (window.states.empty() && !window.text && !window.rect)
      FailAtEnd("expected what the window is (visible, hidden, topmost, foreground, ..., text, rect)");
    return window;
  }

  StatementBody ExpectRecord(stmt::ExpectRecord::Trace trace, bool negate) {
    stmt::ExpectRecord record;
    record.trace = trace;
    record.negate = negate;
    record.fields = Fields(trace == stmt::ExpectRecord::Trace::Device);
    return record;
  }

  StatementBody ExpectPeer() {
    stmt::ExpectPeer peer;
    peer.name = PeerName();
    peer.negate = Accept("not");
    Require("received");
    if (!peer.negate && Accept("nothing")) {
      peer.negate = true;
      return peer;
    }
    const Token& message = TextToken("a message (WM_AVIN_BEGIN, WM_AVIN_END or MTK3351_AV-IN)");
    static const std::set<std::string> kLogged = {"WM_AVIN_BEGIN", "WM_AVIN_END", "MTK3351_AV-IN"};
    std::string upper = message.text;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!kLogged.count(upper)) Fail(message, "a peer records WM_AVIN_BEGIN, WM_AVIN_END and MTK3351_AV-IN");
    peer.message = std::u16string(upper.begin(), upper.end());
    if (!AtEnd()) peer.wParam = static_cast<uint32_t>(Integer("wParam", 0, UINT32_MAX));
    return peer;
  }

  StatementBody ExpectProcess() {
    stmt::ExpectProcess process;
    process.name = TextToken("a program (Backeye.exe)").wide;
    using S = stmt::ExpectProcess::State;
    if (Accept("not")) {
      Require("running");
      process.state = S::NotRunning;
      return process;
    }
    if (Choice({"running", "exited"}, "running, not running or exited") == 0) {
      if (Accept("count")) process.count = static_cast<int>(Integer("a count", 0, 1000));
      return process;
    }
    process.state = S::Exited;
    if (Accept("code")) process.exitCode = static_cast<uint32_t>(Integer("an exit code", INT32_MIN, UINT32_MAX));
    return process;
  }

  void DefinePoint() {
    const Token& name = Next("the point's name");
    if (name.kind != Token::Kind::Word || name.text.empty() ||
        !(std::isalpha(static_cast<unsigned char>(name.text[0])) || name.text[0] == '_'))
      Fail(name, "a point's name starts with a letter");
    Point point;
    point.x = static_cast<int>(Integer("x", -32768, 32767));
    point.y = static_cast<int>(Integer("y", -32768, 32767));
    if (!AtEnd()) Fail(*Peek(), "unexpected '" + Peek()->text + "'");
    context_.points[Lower(name.text)] = point;
  }

  void Include(std::vector<Statement>& out);

  const LexedLine& line_;
  const std::string& file_;
  Context& context_;
  size_t pos_ = 0;
};

void ParseInto(std::string_view source, const std::string& file, Context& context, std::vector<Statement>& out);

void LineParser::Include(std::vector<Statement>& out) {
  const Token& token = StringToken("the file to include");
  if (!AtEnd()) Fail(*Peek(), "unexpected '" + Peek()->text + "'");
  const std::string path = Resolve(token.text);
  for (const auto& open : context_.includeStack)
    if (open == path) Fail(token, "'" + token.text + "' includes itself");
  if (context_.includeStack.size() >= 16) Fail(token, "includes are nested too deep");
  std::optional<std::string> text;
  if (context_.reader && *context_.reader) text = (*context_.reader)(path);
  if (!text) Fail(token, "cannot read " + path);
  // Files that include each other many times over would grow without end; no script needs more.
  context_.bytesRead += text->size();
  if (++context_.includes > kMaxIncludes || context_.bytesRead > kMaxScriptBytes)
    Fail(token, "the script includes more than " + std::to_string(kMaxIncludes) + " files or 4 MB");
  ParseInto(*text, path, context_, out);
}

void AddError(Context& context, ScriptError error) {
  auto& errors = context.result->errors;
  if (errors.size() < kMaxErrors) errors.push_back(std::move(error));
}

void ParseInto(std::string_view source, const std::string& file, Context& context, std::vector<Statement>& out) {
  if (context.includeStack.empty()) context.bytesRead = source.size();
  context.includeStack.push_back(file);
  LexResult lexed = Lex(source, file);
  for (const LexedLine& line : lexed.lines) {
    if (line.error) AddError(context, *line.error);
    if (line.tokens.empty()) continue;
    try {
      LineParser(line, file, context).Parse(out);
    } catch (const LineFault& fault) {
      AddError(context, ScriptError{Location{file, line.number, fault.column}, fault.message});
    }
  }
  context.includeStack.pop_back();
}

// Set-up belongs before the first action, and the unit boots once.
void CheckOrder(const std::vector<Statement>& statements, Context& context) {
  const Statement* firstAction = nullptr;
  for (const Statement& statement : statements) {
    const Kind kind = KindOf(statement.body);
    if (kind == Kind::SetUp && firstAction) {
      const bool boot = std::holds_alternative<stmt::Boot>(statement.body);
      AddError(context, ScriptError{statement.where, (boot ? std::string("the unit has already booted")
                                                           : std::string("set-up comes before the first action")) +
                                                         " (at line " + std::to_string(firstAction->where.line) +
                                                         (firstAction->where.file == statement.where.file
                                                              ? ""
                                                              : " of " + firstAction->where.file) +
                                                         ")"});
    }
    if (kind == Kind::Action || kind == Kind::Check || std::holds_alternative<stmt::Boot>(statement.body))
      if (!firstAction) firstAction = &statement;
  }
}

}  // namespace

namespace {

struct KindVisitor {
  Kind operator()(const stmt::Image&) const { return Kind::SetUp; }
  Kind operator()(const stmt::Screen&) const { return Kind::SetUp; }
  Kind operator()(const stmt::Board&) const { return Kind::SetUp; }
  Kind operator()(const stmt::Boot&) const { return Kind::SetUp; }
  Kind operator()(const stmt::Seed&) const { return Kind::SetUpOrAction; }
  Kind operator()(const stmt::Registry&) const { return Kind::SetUpOrAction; }
  Kind operator()(const stmt::File&) const { return Kind::SetUpOrAction; }
  Kind operator()(const stmt::Note&) const { return Kind::SetUpOrAction; }
  Kind operator()(const stmt::AutoIdle&) const { return Kind::SetUpOrAction; }
  Kind operator()(const stmt::ExpectLog&) const { return Kind::Check; }
  Kind operator()(const stmt::WaitForLog&) const { return Kind::Check; }
  Kind operator()(const stmt::ExpectWindow&) const { return Kind::Check; }
  Kind operator()(const stmt::ExpectRecord&) const { return Kind::Check; }
  Kind operator()(const stmt::ExpectPin&) const { return Kind::Check; }
  Kind operator()(const stmt::ExpectRegistry&) const { return Kind::Check; }
  Kind operator()(const stmt::ExpectPeer&) const { return Kind::Check; }
  Kind operator()(const stmt::ExpectText&) const { return Kind::Check; }
  Kind operator()(const stmt::ExpectPixel&) const { return Kind::Check; }
  Kind operator()(const stmt::ExpectRegion&) const { return Kind::Check; }
  Kind operator()(const stmt::ExpectScreen&) const { return Kind::Check; }
  Kind operator()(const stmt::ExpectProcess&) const { return Kind::Check; }
  Kind operator()(const stmt::ExpectMessageBox&) const { return Kind::Check; }
  Kind operator()(const stmt::ExpectPanel&) const { return Kind::Check; }
  Kind operator()(const stmt::ExpectTime&) const { return Kind::Check; }
  Kind operator()(const stmt::ExpectShown&) const { return Kind::Check; }
  Kind operator()(const auto&) const { return Kind::Action; }
};

}  // namespace

Kind KindOf(const StatementBody& body) { return std::visit(KindVisitor{}, body); }

bool InteractiveOnly(const StatementBody& body) {
  return std::holds_alternative<stmt::Click>(body) || std::holds_alternative<stmt::PressKey>(body) ||
         std::holds_alternative<stmt::ExpectShown>(body) || std::holds_alternative<stmt::Quit>(body);
}

ParseResult ParseScript(std::string_view source, const std::string& file, const FileReader& reader) {
  ParseResult result;
  result.script.name = file;
  Context context;
  context.reader = &reader;
  context.result = &result;
  ParseInto(source, file, context, result.script.statements);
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
