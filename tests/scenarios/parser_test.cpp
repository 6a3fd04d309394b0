// The scenario language: what the parser makes of a script, and the place and wording of every
// error, since a tester reads those instead of the C++.
#include "statements/parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "registry/regfile.h"
#include "script/lexer.h"
#include "script/registry_text.h"

namespace unitsim {
namespace {

ParseResult Parse(std::string_view text, std::map<std::string, std::string> files = {}) {
  return ParseScript(text, "dir/test.scn", [files](const std::string& path) -> std::optional<std::string> {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  });
}

// The one statement of a script, copied out of it.
template <class T>
T Only(const ParseResult& result) {
  EXPECT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors[0].ToString());
  EXPECT_EQ(result.script.statements.size(), 1u);
  if (result.script.statements.size() != 1) return T{};
  const T* body = std::get_if<T>(&result.script.statements[0].body);
  EXPECT_NE(body, nullptr) << "another statement";
  return body ? *body : T{};
}

struct ErrorCase {
  const char* name;
  const char* script;
  const char* where;    // "line:column"
  const char* message;  // a part of the message
};

// Each fault is reported where a tester has to look, with words that say what to write instead.
const ErrorCase kErrors[] = {
    {"UnknownStatement", "suspend\ntapp 1 2\n", "2:1", "unknown statement 'tapp'"},
    {"MissingCoordinate", "tap 10\n", "1:7", "expected y"},
    {"CoordinateOutOfRange", "tap 10 99999\n", "1:8", "y must be from -32768 to 32767"},
    {"TrailingWord", "suspend now\n", "1:9", "unexpected 'now'"},
    {"UnclosedString", "note \"abc\n", "1:6", "the string is not closed"},
    {"UnknownEscape", "note \"a\\q\"\n", "1:8", "unknown escape"},
    {"ShortHexEscape", "note \"\\x4\"\n", "1:7", "\\x takes exactly two hex digits"},
    {"StringGluedToWord", "note \"a\"b\n", "1:9", "followed by a blank"},
    {"QuoteInsideWord", "launch a\"b\"\n", "1:9", "a quote inside a word"},
    {"InvalidUtf8", "note \"\xC3\x28\"\n", "1:7", "not valid UTF-8"},
    {"ColumnsCountCharacters", "expect text \"Мир\" extra\n", "1:19", "unexpected 'extra'"},
    {"SetUpAfterAction", "launch Backeye.exe\nimage default\n", "2:1",
     "set-up comes before the first action (at line 1)"},
    {"BootTwice", "boot\nboot\n", "2:1", "the unit has already booted"},
    {"UnknownTimeUnit", "wait 5 h\n", "1:8", "unknown unit of time 'h'"},
    {"NegativeWait", "wait -5\n", "1:6", "expected a time to wait"},
    {"RegionInsideOut", "expect region 10 10 5 5 black\n", "1:23", "right >= left"},
    {"ShortColour", "expect pixel 1 1 #12345\n", "1:18", "expected a colour"},
    {"UndefinedPoint", "tap kee-q\n", "1:5", "no point named 'kee-q'"},
    {"DwordTooLong", "registry HKLM\\A \"v\" = dword:123456789\n", "1:23", "up to eight hex digits"},
    {"UnknownRoot", "registry HKXX\\A v = 1\n", "1:10", "starts with HKLM"},
    {"UnknownPeer", "peer start radio\n", "1:12", "unknown peer program 'radio'"},
    {"UnknownKey", "key down hyper\n", "1:10", "unknown key 'hyper'"},
    {"KeyNeitherDownNorUp", "key press a\n", "1:5", "expected down, up after 'key'"},
    {"FieldWithoutValue", "expect request Channel\n", "1:16", "Name=value"},
    {"UnknownFieldValue", "expect request CtrlCode=OPEN\n", "1:16", "unknown value 'OPEN'"},
    {"NoFields", "expect no request\n", "1:18", "at least one field"},
    {"BroadcastIsPosted", "send broadcast WM_CLOSE\n", "1:6", "a broadcast is posted"},
    {"UnknownMessage", "post \"Backeye\" WM_FROB\n", "1:16", "unknown message 'WM_FROB'"},
    {"PeerMessageNotRecorded", "expect peer mobile-tv received WM_CLOSE\n", "1:32", "a peer records"},
    {"EmptyLogText", "expect log \"\"\n", "1:12", "an empty text matches every line"},
    {"EmptySound", "expect sound \"\"\n", "1:14", "an empty name is no sound"},
    {"TwoSounds", "expect sound SystemHand SystemQuestion\n", "1:25", "unexpected 'SystemQuestion'"},
    {"ScreenshotNameWithSlash", "screenshot a/b\n", "1:12", "only letters, digits"},
    {"FileNotFromRoot", "file APP\\x.txt = \"a\"\n", "1:6", "named from the root"},
    {"WideTextAsAnsi", "file \\a.txt = ansi \"Мир\"\n", "1:20", "ansi text holds only"},
    {"MissingInclude", "include \"other.scn\"\n", "1:9", "cannot read dir/other.scn"},
    {"MissingHostFile", "file \\a.txt from \"x.txt\"\n", "1:18", "cannot read dir/x.txt"},
    {"BackslashInQuotes", "file \"\\APP\\x.txt\" delete\n", "1:7", "write a backslash as"},
    {"StatementStartsWithString", "\"tap\" 1 2\n", "1:1", "starts with a word"},
    {"WrongSecondWord", "camera unplug\n", "1:8",
     "plug-in, plug-out, picture-found, picture-lost, resume after 'camera', found 'unplug'"},
    {"PointOffTheScreen", "tap 800 10\n", "1:5", "the point 800 10 is outside the 800 x 480 screen"},
    {"NamedPointOffTheScreen", "screen 320 240\ntap key-q\n", "2:5",
     "the point 49 364 is outside the 320 x 240 screen"},
    {"RegionOffTheScreen", "expect region 700 0 801 10 black\n", "1:15", "the region is outside the 800 x 480 screen"},
    {"CharacterNoKeyMakes", "type \"a\u00E9\"\n", "1:6", "the keyboard has no key for \u00E9"},
    {"RegexNotClosed", "expect text matches /abc\n", "1:21", "not closed with '/'"},
    {"RegexThatIsNot", "expect log matches /a(b/\n", "1:20", "not a regular expression"},
    {"RegexTooLarge", "expect text matches /(a{100}){100}/\n", "1:21", "repeats at most 1000 times"},
    {"RegexBackReference", "expect log matches /(a)b\\1/\n", "1:20", "a back-reference (\\1) cannot be matched"},
    {"RegexLookAhead", "expect text matches /a(?=b)/\n", "1:21", "a look-around ((?=...) cannot be matched"},
    {"RegexWhereTextIs", "expect text matches \"abc\"\n", "1:21", "expected a regular expression"},
    {"EndWithoutBlock", "suspend\nend\n", "2:1", "'end' without 'repeat' or 'define'"},
    {"BlockNotClosed", "repeat 2\nsuspend\n", "1:1", "'repeat' is not closed with 'end'"},
    {"DefineAStatement", "define tap\nend\n", "1:8", "'tap' is a statement"},
    {"TagNotAWord", "tag \"x y\"\n", "1:5", "a tag is a word"},
    {"ClockDateNotADate", "clock date 04.01.2027\n", "1:12", "a date is written YYYY-MM-DD"},
    {"ClockDateThatIsNot", "clock date 2027-02-29 08:00\n", "1:12", "no such date"},
    {"ClockTimeOfDay", "clock date 2027-01-04 24:00\n", "1:23", "no such time of day"},
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class ParserErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(ParserErrors, NameTheirPlace) {
  const ErrorCase& c = GetParam();
  ParseResult result = Parse(c.script);
  ASSERT_FALSE(result.ok()) << c.script;
  const ScriptError& error = result.errors.front();
  EXPECT_EQ(std::to_string(error.where.line) + ":" + std::to_string(error.where.column), c.where) << error.ToString();
  EXPECT_NE(error.message.find(c.message), std::string::npos) << error.ToString();
  EXPECT_EQ(error.where.file, "dir/test.scn");
}

INSTANTIATE_TEST_SUITE_P(Cases, ParserErrors, testing::ValuesIn(kErrors),
                         [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

TEST(Parser, ReportsEveryBadLineAndKeepsTheGoodOnes) {
  ParseResult result = Parse("tap 1\nsuspend\nwait 3 weeks\nresume\nnote \"x\n");
  ASSERT_EQ(result.errors.size(), 3u);
  EXPECT_EQ(result.errors[0].where.line, 1);
  EXPECT_EQ(result.errors[1].where.line, 3);
  EXPECT_EQ(result.errors[2].where.line, 5);
  EXPECT_EQ(result.script.statements.size(), 2u);
  EXPECT_EQ(result.errors[0].ToString().rfind("dir/test.scn:1:6: ", 0), 0u) << result.errors[0].ToString();
}

TEST(Parser, StopsCountingErrorsAtTheLimit) {
  std::string many;
  for (int i = 0; i < 100; ++i) many += "frob\n";
  ParseResult result = Parse(many);
  ASSERT_EQ(result.errors.size(), kMaxErrors);
  EXPECT_NE(result.errors.back().message.find("and more errors"), std::string::npos);
}

TEST(Lexer, CommentsColoursEscapesAndLineEnds) {
  // A '#' opens a comment at the start of a line or alone after a blank; #RRGGBB is a word.
  ParseResult result = Parse("\xEF\xBB\xBF# heading\r\n  expect pixel 1 2 #FF0000 tolerance 4 # red\r\n#x\n");
  const auto& pixel = Only<stmt::ExpectPixel>(result);
  EXPECT_EQ(pixel.colour, (Colour{255, 0, 0}));
  EXPECT_EQ(pixel.tolerance, 4);
  EXPECT_EQ(result.script.statements[0].where.line, 2);
  EXPECT_EQ(result.script.statements[0].where.column, 3);
  EXPECT_EQ(result.script.statements[0].source, "expect pixel 1 2 #FF0000 tolerance 4 # red");

  const auto& log = Only<stmt::ExpectLog>(Parse("expect log \"[A] \\\"x\\\"\\t\\\\ \\u041C\\x7F\\r\\n\\0\"\n"));
  ASSERT_EQ(log.texts.size(), 1u);
  EXPECT_EQ(log.texts[0], std::u16string(u"[A] \"x\"\t\\ \u041C\x7F\r\n") + u'\0');
}

TEST(Parser, LogChecksTakeOrderProcessTimeAndCount) {
  const auto& order =
      Only<stmt::ExpectLog>(Parse("expect log in order \"a\" \"b\" from Backeye.exe since boot whole\n"));
  EXPECT_EQ(order.texts, (std::vector<std::u16string>{u"a", u"b"}));
  EXPECT_EQ(order.process, u"Backeye.exe");
  EXPECT_TRUE(order.sinceBoot && order.whole && !order.negate);

  const auto& timed = Only<stmt::ExpectLog>(Parse("expect log \"a\" at 4 s count 2\n"));
  EXPECT_EQ(timed.at, 4000u);
  EXPECT_EQ(timed.count, 2);

  EXPECT_TRUE(Only<stmt::ExpectLog>(Parse("expect no log \"a\"\n")).negate);
  EXPECT_FALSE(Parse("expect log \"a\" \"b\" count 2\n").ok());
  EXPECT_FALSE(Parse("expect no log \"a\" \"b\"\n").ok());
}

TEST(Parser, DurationsInEveryUnit) {
  const std::pair<const char*, uint64_t> cases[] = {
      {"wait 250\n", 250}, {"wait 250ms\n", 250}, {"wait 250 ms\n", 250},
      {"wait 2s\n", 2000}, {"wait 2 s\n", 2000},  {"wait 1min\n", 60000},
  };
  for (const auto& [text, ms] : cases) EXPECT_EQ(Only<stmt::Wait>(Parse(text)).ms, ms) << text;
  EXPECT_FALSE(Parse("wait 2 days\n").ok());
  EXPECT_FALSE(Parse("wait 25h\n").ok());
  EXPECT_FALSE(Parse("wait 99999999999\n").ok());
}

TEST(Parser, ClockDatesAreFileTimes) {
  const std::pair<const char*, uint64_t> cases[] = {
      {"clock date 2027-01-04 08:00\n", 134435232000000000ULL},
      {"clock date 2027-01-04 08:00:30\n", 134435232300000000ULL},
      {"clock date 2027-01-04\n", 134434944000000000ULL},  // midnight
  };
  for (const auto& [text, fileTime] : cases) EXPECT_EQ(Only<stmt::ClockDate>(Parse(text)).fileTime, fileTime) << text;
}

TEST(Parser, PointsAreNamedOnceAndSharedWithIncludes) {
  ParseResult result = Parse("include \"keys.inc\"\ntap q\ndrag q to 30 40 in 200ms steps 4\n",
                             {{"dir/keys.inc", "# keys\npoint Q 49 364\n"}});
  ASSERT_TRUE(result.ok()) << result.errors[0].ToString();
  ASSERT_EQ(result.script.statements.size(), 2u);
  const auto& tap = std::get<stmt::Pen>(result.script.statements[0].body);
  EXPECT_EQ(tap.at.x, 49);
  EXPECT_EQ(tap.at.y, 364);
  const auto& drag = std::get<stmt::Pen>(result.script.statements[1].body);
  EXPECT_EQ(drag.what, stmt::Pen::What::Drag);
  EXPECT_EQ(drag.to.x, 30);
  EXPECT_EQ(drag.ms, 200u);
  EXPECT_EQ(drag.steps, 4);
}

TEST(Parser, IncludedFilesReportTheirOwnPlaces) {
  ParseResult cycle = Parse("include \"a.inc\"\n",
                            {{"dir/a.inc", "suspend\ninclude \"b.inc\"\n"}, {"dir/b.inc", "include \"a.inc\"\n"}});
  ASSERT_FALSE(cycle.ok());
  EXPECT_EQ(cycle.errors[0].where.file, "dir/b.inc");
  EXPECT_NE(cycle.errors[0].message.find("includes itself"), std::string::npos);

  ParseResult bad = Parse("suspend\ninclude \"c.inc\"\n", {{"dir/c.inc", "resume\nfrob\n"}});
  ASSERT_EQ(bad.errors.size(), 1u);
  EXPECT_EQ(bad.errors[0].ToString(), "dir/c.inc:2:1: unknown statement 'frob'");
  ASSERT_EQ(bad.script.statements.size(), 2u);
  EXPECT_EQ(bad.script.statements[1].where.file, "dir/c.inc");

  // Files that include each other over and over stop at a limit instead of growing without end.
  // (Each level includes the next eight times: 8 + 64 + 512 files.)
  std::map<std::string, std::string> files;
  auto level = [](int n) {
    std::string text;
    for (int i = 0; i < 8; ++i) text += "include \"l" + std::to_string(n) + ".inc\"\n";
    return text;
  };
  const std::string bomb = level(1);
  files["dir/l1.inc"] = level(2);
  files["dir/l2.inc"] = level(3);
  files["dir/l3.inc"] = "suspend\n";
  ParseResult exploded = Parse(bomb, files);
  EXPECT_TRUE(std::any_of(exploded.errors.begin(), exploded.errors.end(), [](const ScriptError& error) {
    return error.message.find("includes more than 256 files") != std::string::npos;
  }));

  ParseResult late = Parse("suspend\ninclude \"d.inc\"\n", {{"dir/d.inc", "screen 640 480\n"}});
  ASSERT_EQ(late.errors.size(), 1u);
  EXPECT_EQ(late.errors[0].where.file, "dir/d.inc");
}

TEST(Parser, WindowsAndMessages) {
  const auto& post = Only<stmt::Message>(Parse("post class \"Backeye\" WM_USER+8 1 -2\n"));
  EXPECT_EQ(post.window.by, WindowRef::By::Class);
  EXPECT_EQ(post.window.className, u"Backeye");
  EXPECT_EQ(post.message.number, 0x408u);
  EXPECT_EQ(post.wParam, 1u);
  EXPECT_EQ(post.lParam, -2);

  const auto& registered = Only<stmt::Message>(Parse("post broadcast registered \"MTK3351_AV-IN\" 1\n"));
  EXPECT_TRUE(registered.broadcast);
  EXPECT_EQ(registered.message.registered, u"MTK3351_AV-IN");

  const auto& window =
      Only<stmt::ExpectWindow>(Parse("expect window \"SIP\" visible not-topmost rect 0 319 465 480\n"));
  EXPECT_EQ(window.window.by, WindowRef::By::ClassOrTitle);
  EXPECT_EQ(window.states, (std::vector<stmt::ExpectWindow::State>{stmt::ExpectWindow::State::Visible,
                                                                   stmt::ExpectWindow::State::NotTopmost}));
  ASSERT_TRUE(window.rect.has_value());
  EXPECT_EQ(window.rect->top, 319);

  const auto& request =
      Only<stmt::ExpectRecord>(Parse("expect request accepted CtrlCode=CAMERA_PIN_CONFIG Rotation=0x3\n"));
  ASSERT_EQ(request.fields.size(), 3u);
  EXPECT_EQ(request.fields[0].name, "Accepted");
  EXPECT_EQ(request.fields[1].value, 0x20u);
  EXPECT_EQ(request.fields[2].value, 3u);
}

TEST(Parser, KeysByNameOrNumberWithTheirCharacters) {
  const auto& shift = Only<stmt::Key>(Parse("key down shift\n"));
  EXPECT_TRUE(shift.down);
  EXPECT_EQ(shift.vk, 0x10);
  EXPECT_TRUE(shift.characters.empty());
  const auto& letter = Only<stmt::Key>(Parse("key up H\n"));
  EXPECT_FALSE(letter.down);
  EXPECT_EQ(letter.vk, 'H');
  const auto& cyrillic = Only<stmt::Key>(Parse("key down 0x48 \"\u0440\"\n"));
  EXPECT_EQ(cyrillic.vk, 0x48);
  EXPECT_EQ(cyrillic.characters, u"\u0440");
}

TEST(Parser, FilesInEachEncoding) {
  const std::pair<const char*, std::string> cases[] = {
      {"file \\a.txt = \"Мир\"\n", "\xD0\x9C\xD0\xB8\xD1\x80"},
      {"file \\a.txt = utf8-bom \"A\"\n",
       "\xEF\xBB\xBF"
       "A"},
      {"file \\a.txt = utf16le-bom \"A\\r\"\n", std::string("\xFF\xFE"
                                                            "A\0\r\0",
                                                            6)},
      {"file \\a.txt = utf16be \"A\"\n", std::string("\0A", 2)},
      {"file \\a.txt = ansi \"\\xC0\\x00\"\n", std::string("\xC0\0", 2)},
  };
  for (const auto& [text, bytes] : cases) {
    const auto& file = Only<stmt::File>(Parse(text));
    EXPECT_EQ(file.unitPath, u"\\a.txt");
    EXPECT_EQ(file.bytes, bytes) << text;
  }
  EXPECT_FALSE(Only<stmt::File>(Parse("file \\a.txt delete\n")).bytes.has_value());
  EXPECT_EQ(Only<stmt::File>(Parse("file \\a.txt from \"b.bin\"\n", {{"dir/b.bin", std::string("\0\1", 2)}})).bytes,
            std::string("\0\1", 2));
  EXPECT_FALSE(Parse("file \\a.txt = \"\\uD800\"\n").ok());  // half a pair has no UTF-8
}

// The set-up's registry values become .reg text that the unit's own reader accepts as meant.
TEST(RegText, LoadsAsTheValuesItWasMadeFrom) {
  ParseResult result = Parse(
      "registry HKLM\\AVIN \"AvinRote\" = dword:0000000A\n"
      "registry HKCU\\OEM\\ShellEx \"Language\" = \"RUS\\\"SIAN\\\\.XML\"\n"
      "registry HKLM\\OEM @ = hex:01,ff\n"
      "registry HKLM\\AVIN \"AvinFlag\" = 7\n"
      "registry HKLM\\AVIN \"AvinFlag\" delete\n");
  ASSERT_TRUE(result.ok()) << result.errors[0].ToString();
  std::string text, error;
  for (const auto& statement : result.script.statements) {
    const auto& registry = std::get<stmt::Registry>(statement.body);
    ASSERT_TRUE(AppendRegText(text, registry.path, registry.value, &error)) << error;
  }
  unit::registry::Tree tree;
  ASSERT_FALSE(unit::registry::LoadInto(tree, text, "set-up.reg")) << text;
  std::string written;
  ASSERT_FALSE(unit::registry::WriteImage(tree, written));
  EXPECT_NE(written.find("\"AvinRote\"=dword:0000000a"), std::string::npos) << written;
  EXPECT_NE(written.find("\"Language\"=\"RUS\\\"SIAN\\\\.XML\""), std::string::npos) << written;
  EXPECT_NE(written.find("@=hex:01,ff"), std::string::npos) << written;
  EXPECT_EQ(written.find("AvinFlag"), std::string::npos) << written;

  RegistryValue broken;
  broken.type = RegistryValue::Type::String;
  broken.string = u"two\r\nlines";
  EXPECT_FALSE(AppendRegText(text, RegistryPath{RegistryRoot::LocalMachine, u"A", u"v"}, broken, &error));
  EXPECT_NE(error.find("line break"), std::string::npos);
}

// Blocks are read out as the statements they stand for, each with its own place; a defined name
// is a statement of its own after its define.
TEST(Parser, RepeatAndDefineExpandWhereTheyAreUsed) {
  ParseResult result =
      Parse("define twice\n  tap 1 1\n  repeat 2\n    wait 5\n  end\nend\nsuspend\ntwice\nrepeat 2\n  twice\nend\n");
  ASSERT_TRUE(result.ok()) << result.errors[0].ToString();
  std::vector<int> lines;
  for (const auto& statement : result.script.statements) lines.push_back(statement.where.line);
  EXPECT_EQ(lines, (std::vector<int>{7, 2, 4, 4, 2, 4, 4, 2, 4, 4}));
  EXPECT_FALSE(Parse("repeat 100000\nrepeat 100000\nsuspend\nend\nend\n").ok());  // too many statements
  // A smaller limit holds for repeats as for lines and defines.
  ParseOptions few;
  few.maxStatements = 10;
  for (const char* text : {"repeat 11\nsuspend\nend\n", "define s\nsuspend\nend\nrepeat 11\ns\nend\n"}) {
    const ParseResult many = ParseScript(text, "dir/test.scn", {}, few);
    ASSERT_FALSE(many.ok()) << text;
    EXPECT_EQ(many.errors[0].message, "the script comes to more than 10 statements") << text;
  }
  EXPECT_TRUE(ParseScript("repeat 10\nsuspend\nend\n", "dir/test.scn", {}, few).ok());
  EXPECT_FALSE(Parse("define a\ndefine b\nend\nend\n").ok());
  // A block ends in the file that opens it.
  EXPECT_FALSE(Parse("include \"open.inc\"\nend\n", {{"dir/open.inc", "repeat 2\n"}}).ok());
}

TEST(Parser, TagsTimeoutAndTheWordsTestersReachFor) {
  ParseResult result = Parse("tag Slow keyboard\ntimeout 2 min\ntap shift\ntap lang\ntap key-a\n");
  ASSERT_TRUE(result.ok()) << result.errors[0].ToString();
  EXPECT_EQ(result.script.tags, (std::vector<std::string>{"slow", "keyboard"}));
  EXPECT_EQ(result.script.timeoutMs, 120000u);
  const std::pair<int, int> taps[] = {{16, 430}, {49, 463}, {49, 397}};  // as keys.inc has them
  for (size_t i = 0; i < 3; ++i) {
    const auto& pen = std::get<stmt::Pen>(result.script.statements[i].body);
    EXPECT_EQ(std::make_pair(pen.at.x, pen.at.y), taps[i]);
  }
  // A point of the script's own wins over a key of the same name.
  EXPECT_EQ(Only<stmt::Pen>(Parse("point shift 5 6\ntap shift\n")).at.x, 5);

  const auto& contains = Only<stmt::ExpectText>(Parse("expect text contains \"Мир\"\n"));
  EXPECT_EQ(contains.match, stmt::ExpectText::Match::Contains);
  const auto& matches = Only<stmt::ExpectText>(Parse("expect text matches /a\\/b c/i\n"));
  EXPECT_EQ(matches.match, stmt::ExpectText::Match::Matches);
  EXPECT_EQ(matches.text, u"a/b c");
  EXPECT_TRUE(matches.ignoreCase);
  const auto& log = Only<stmt::ExpectLog>(Parse("expect no log matches /Has\\s+Signal/ from Backeye.exe\n"));
  EXPECT_TRUE(log.regex && log.negate);
  EXPECT_EQ(log.texts, (std::vector<std::u16string>{u"Has\\s+Signal"}));
  EXPECT_EQ(Only<stmt::ExpectLog>(Parse("expect log contains \"a\"\n")).texts, (std::vector<std::u16string>{u"a"}));
  // A path that starts with a slash is still a word.
  EXPECT_EQ(Only<stmt::File>(Parse("file /APP/x.txt = \"a\"\n")).unitPath, u"/APP/x.txt");
  EXPECT_EQ(Only<stmt::Type>(Parse("type \"Hi, Мир!\\n\"\n")).text, u"Hi, Мир!\n");
}

TEST(Parser, WindowStatementsAreRefusedOutsideTheWindow) {
  ParseOptions run;
  run.windowStatements = false;
  ParseResult refused = ParseScript("suspend\nclick 1 2\nexpect shown screen\n", "t.scn", {}, run);
  ASSERT_EQ(refused.errors.size(), 2u);
  EXPECT_EQ(refused.errors[0].ToString().rfind("t.scn:2:1: 'click' needs the window of unitsim interactive", 0), 0u)
      << refused.errors[0].ToString();
  EXPECT_TRUE(ParseScript("suspend\nclick 1 2\n", "t.scn").ok());
}

}  // namespace
}  // namespace unitsim
