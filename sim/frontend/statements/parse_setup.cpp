// Reading the set-up statements: the unit image, the board and what a script changes in them.
#include <algorithm>
#include <iterator>

#include <cstdio>

#include "kernel/clock.h"
#include "script/grammar.h"
#include "statements/families.h"
#include "utf.h"

namespace unitsim {

namespace {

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

std::string Encode(LineParser& line, const Token& text, const Encoding& encoding) {
  std::string bytes;
  if (encoding.ansi) {
    for (char16_t unit : text.wide) {
      if (unit > 0xFF) line.Fail(text, "ansi text holds only characters up to \\xFF (one byte each)");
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
  std::optional<std::string> utf8 = codec::Utf16ToUtf8(text.wide, codec::OnError::Reject);
  if (!utf8) line.Fail(text, "UTF-8 text cannot hold half of a surrogate pair");
  if (encoding.mark) bytes = "\xEF\xBB\xBF";
  return bytes + *utf8;
}

}  // namespace

std::optional<StatementBody> ParseImage(LineParser& line) {
  stmt::Image image;
  const Token& token = line.TextToken("an image: default or a folder");
  image.path = token.kind == Token::Kind::Word && Lower(token.text) == "default" ? "default" : line.Resolve(token.text);
  return image;
}

std::optional<StatementBody> ParseCameraSource(LineParser& line) {
  stmt::CameraSource source;
  const Token& token = line.TextToken("a picture or video file, or default");
  if (!(token.kind == Token::Kind::Word && Lower(token.text) == "default")) {
    if (token.text.empty()) line.Fail(token, "an empty file name");
    source.footage.path = line.Resolve(token.text);
  }
  for (;;) {
    if (line.Accept("pal"))
      source.footage.standard = sim::CameraFootage::Standard::Pal;
    else if (line.Accept("ntsc"))
      source.footage.standard = sim::CameraFootage::Standard::Ntsc;
    else if (line.Accept("once"))
      source.footage.once = true;
    else
      break;
  }
  return source;
}

std::optional<StatementBody> ParseBreakAt(LineParser& line) {
  stmt::BreakAt at;
  at.ms = line.Duration("a unit time");
  return at;
}

// "2027-01-04 08:00", the seconds optional; a date alone is its midnight.
std::optional<StatementBody> ParseClockDate(LineParser& line) {
  const Token& dateToken = line.TextToken("a date: YYYY-MM-DD");
  unit::CivilTime civil{};
  char tail = 0;
  if (std::sscanf(dateToken.text.c_str(), "%d-%d-%d%c", &civil.year, &civil.month, &civil.day, &tail) != 3)
    line.Fail(dateToken, "a date is written YYYY-MM-DD");
  if (!line.AtEnd()) {
    const Token& timeToken = line.TextToken("a time: HH:MM or HH:MM:SS");
    const int fields = std::sscanf(timeToken.text.c_str(), "%d:%d:%d%c", &civil.hour, &civil.minute, &civil.second, &tail);
    if (fields != 2 && fields != 3) line.Fail(timeToken, "a time is written HH:MM or HH:MM:SS");
    if (civil.hour > 23 || civil.minute > 59 || civil.second > 59 || civil.hour < 0 || civil.minute < 0 || civil.second < 0)
      line.Fail(timeToken, "no such time of day");
  }
  std::optional<unit::FileTime> time = unit::ToFileTime(civil);
  if (!time) line.Fail(dateToken, "no such date (the clock runs from 1601 to 30827)");
  return stmt::ClockDate{*time};
}

std::optional<StatementBody> ParseScreen(LineParser& line) {
  stmt::Screen screen;
  screen.width = static_cast<int>(line.Integer("the width", 16, 4096));
  screen.height = static_cast<int>(line.Integer("the height", 16, 4096));
  // The points and regions of the lines after it are on this screen.
  line.context().screenWidth = screen.width;
  line.context().screenHeight = screen.height;
  return screen;
}

std::optional<StatementBody> ParseRefuseEvent(LineParser& line) {
  stmt::Board board;
  board.what = stmt::Board::What::RefuseEvent;
  board.event = line.TextToken("the event's name").wide;
  return board;
}

std::optional<StatementBody> ParseSeed(LineParser& line) {
  return stmt::Seed{static_cast<uint64_t>(line.Integer("a seed", 0, int64_t{1} << 40))};
}

std::optional<StatementBody> ParseRegistry(LineParser& line) {
  stmt::Registry registry;
  registry.path = line.RegistryValuePath();
  if (line.Accept("delete")) return registry;
  line.Require("=");
  registry.value = line.RegistryData();
  return registry;
}

std::optional<StatementBody> ParseFile(LineParser& line) {
  stmt::File file;
  const Token& path = line.TextToken("a file on the unit (\\APP\\Options.txt)");
  file.unitPath = path.wide;
  if (file.unitPath.empty() || (file.unitPath[0] != u'\\' && file.unitPath[0] != u'/'))
    line.Fail(path, "a file on the unit is named from the root: \\APP\\Options.txt");
  if (line.Accept("delete")) return file;
  if (line.Accept("from")) {
    const Token& host = line.StringToken("the host file");
    const std::string resolved = line.Resolve(host.text);
    std::optional<std::string> bytes;
    if (line.context().reader && *line.context().reader) bytes = (*line.context().reader)(resolved);
    if (!bytes) line.Fail(host, "cannot read " + resolved);
    file.bytes = std::move(*bytes);
    return file;
  }
  line.Require("=");
  const Encoding* encoding = &kEncodings[0];
  if (const Token* token = line.Peek(); token && token->kind == Token::Kind::Word) {
    const std::string word = Lower(token->text);
    auto it =
        std::find_if(std::begin(kEncodings), std::end(kEncodings), [&](const Encoding& e) { return e.name == word; });
    if (it == std::end(kEncodings))
      line.Fail(*token, "unknown encoding '" + token->text +
                            "': utf8, utf8-bom, utf16le, utf16le-bom, utf16be, utf16be-bom or ansi");
    encoding = &*it;
    line.Skip();
  }
  const Token& text = line.StringToken("the file's text");
  file.bytes = Encode(line, text, *encoding);
  return file;
}

}  // namespace unitsim
