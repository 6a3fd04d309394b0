// The resource script reader on scripts held in memory: what it makes of the preprocessor and the
// statements, and the error it names, with file, line and column, for each kind of malformed script.
// Also unitrc itself, run as the build runs it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "loader/resources.h"
#include "rcreader.h"

namespace {

std::string Le16(unsigned v) { return {char(v & 0xFF), char(v >> 8 & 0xFF)}; }
std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

std::string InfoHeader(int32_t width, int32_t height, int bpp, uint32_t colours) {
  return Le32(40) + Le32(width) + Le32(height) + Le16(1) + Le16(bpp) + Le32(0) + Le32(0) + Le32(0) + Le32(0) +
         Le32(colours) + Le32(0);
}

// A 2 x 2 bitmap at 8 bits with two palette entries; bitsAt moves the file's offset of the bits.
std::string Bmp(int bitsAtShift = 0, size_t cut = 0) {
  std::string dib = InfoHeader(2, 2, 8, 2) + std::string(8, '\x11') + std::string(8, '\x01');
  std::string file = "BM" + Le32(14 + dib.size()) + Le32(0) + Le32(14 + 40 + 8 + bitsAtShift) + dib;
  return file.substr(0, file.size() - cut);
}

// A 1 x 1 icon at 32 bits; imageAt moves the directory's offset of the image.
std::string Ico(uint32_t imageAt = 22) {
  std::string image = InfoHeader(1, 2, 32, 0) + std::string(4, '\x7F') + std::string(4, '\0');
  return Le16(0) + Le16(1) + Le16(1) + std::string{1, 1, 0, 0} + Le16(1) + Le16(32) + Le32(image.size()) +
         Le32(imageAt) + image;
}

struct Reader {
  unitrc::MemoryFiles files;
  unitrc::Options options;

  Reader() {
    files.Add("t.h", "#define FOUR 4\nint c_code = 'unterminated;\n");
    files.Add("ok.bmp", Bmp());
    files.Add("short.bmp", Bmp(0, 1));
    files.Add("overlap.bmp", Bmp(-4));
    files.Add("ok.ico", Ico());
    files.Add("outside.ico", Ico(1000));
    files.Add("inc.rc2", "// part of the script\n  1 FOO\n");
    files.Add("self.rc2", "#include \"self.rc2\"\n");
    files.Add("once.rc2", "#pragma once\n7 BITMAP \"ok.bmp\"\n");
  }

  unitrc::ReadResult Read(const std::string& script) {
    files.Add("t.rc", script);
    return unitrc::ReadScript("t.rc", options, files);
  }

  std::string Error(const std::string& script) {
    unitrc::ReadResult result = Read(script);
    return result.error ? result.error->Format() : "no error";
  }

  // The strings of a script that reads, by id, through the loader's own lookup.
  std::map<unsigned, std::u16string> Strings(const std::string& script) {
    unitrc::ReadResult result = Read(script);
    EXPECT_FALSE(result.error) << result.error->Format();
    std::map<unsigned, std::u16string> strings;
    if (!result.script) return strings;
    std::vector<unit_resource> entries;
    for (const auto& r : result.script->resources)
      entries.push_back({{r.type.id, nullptr}, {r.name.id, nullptr}, r.language, r.data.data(),
                         static_cast<uint32_t>(r.data.size())});
    unit_resource_table table{static_cast<uint32_t>(entries.size()), entries.data()};
    for (const auto& r : result.script->resources) {
      if (r.type.id != 6) continue;
      for (unsigned id = (r.name.id - 1) * 16u; id < r.name.id * 16u; ++id)
        if (auto text = unit::FindString(table, id)) strings[id] = std::u16string(*text);
    }
    return strings;
  }
};

TEST(RcReader, PreprocessorChoosesTheLines) {
  Reader reader;
  reader.options.defines = {{"FROM_COMMAND_LINE", "(FOUR * 2)"}, {"FLAG", "1"}};
  auto strings = reader.Strings(
      "#include \"t.h\"\n"  // its C code, quote and all, is not read
      "STRINGTABLE BEGIN\n"
      "#if defined(FOUR) && (FOUR << 2) == 16 && !defined NOPE\n"
      "  1 \"if\"\n"
      "#endif\n"
      "#if 0\n  2 \"no\"\n#elif FLAG - 1\n  2 \"no\"\n#elif FLAG\n  2 \"elif\"\n#else\n  2 \"no\"\n#endif\n"
      "#ifndef RC_INVOKED\n  3 \"no\"\n#endif\n"
      "  FROM_COMMAND_LINE \"from -D\"\n"
      "#undef FOUR\n"
      "#ifdef FOUR\n  4 \"no\"\n#endif\n"
      "END\n");
  EXPECT_EQ(strings, (std::map<unsigned, std::u16string>{{1, u"if"}, {2, u"elif"}, {8, u"from -D"}}));
}

TEST(RcReader, IdsAreExpressionsAndNumbersReadAsInC) {
  Reader reader;
  auto strings = reader.Strings("STRINGTABLE { (4 + 2) * 2 \"12\" 010 \"octal\" 0x1F \"hex\" 7L \"suffix\" ~0 & 0x3 \"3\" }");
  EXPECT_EQ(strings, (std::map<unsigned, std::u16string>{
                         {12, u"12"}, {8, u"octal"}, {31, u"hex"}, {7, u"suffix"}, {3, u"3"}}));
}

TEST(RcReader, NamesAreUpperCaseAndOnceMeansOnce) {
  Reader reader;
  auto result = reader.Read(
      "\"my logo\" BITMAP \"ok.bmp\"\nplain BITMAP MOVEABLE PURE \"ok.bmp\"\n"
      "#include \"once.rc2\"\n#include \"once.rc2\"\n");
  ASSERT_FALSE(result.error) << result.error->Format();
  std::vector<std::u16string> names;
  for (const auto& r : result.script->resources) names.push_back(r.name.name.empty() ? u"#" : r.name.name);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"#", u"MY LOGO", u"PLAIN"}));
}

TEST(RcReader, MalformedScriptsNameThePlace) {
  const struct {
    std::string script;
    std::string error;
  } cases[] = {
      // Lexical.
      {"1 BITMAP \"ok.bmp", "t.rc:1:10: error: missing terminating \" character"},
      {"/* open\n1 BITMAP \"ok.bmp\"", "t.rc:1:1: error: unterminated comment"},
      {"STRINGTABLE BEGIN 1 \"a\\qb\" END", "t.rc:1:23: error: unknown escape sequence '\\q'"},
      {"STRINGTABLE BEGIN 1 \"\\x\" END", "t.rc:1:22: error: \\x used with no following hex digits"},
      {"STRINGTABLE BEGIN 1 \"\\400\" END", "t.rc:1:22: error: octal escape sequence out of range"},
      {"STRINGTABLE BEGIN 1 \"ok \xC3(\" END", "t.rc:1:25: error: invalid UTF-8 in string (scripts are read as UTF-8)"},
      {"STRINGTABLE BEGIN 09 \"a\" END", "t.rc:1:19: error: invalid number '09'"},
      {"STRINGTABLE BEGIN 99999999999999999999 \"a\" END", "t.rc:1:19: error: number '99999999999999999999' is too large"},
      {"@", "t.rc:1:1: error: expected a resource statement, found '@'"},
      {"\x01", "t.rc:1:1: error: expected a resource statement, found character 0x01"},
      // Preprocessor.
      {"#include \"nope.h\"", "t.rc:1:1: error: cannot find 'nope.h'"},
      {"#include nope.h", "t.rc:1:9: error: #include expects \"FILENAME\" or <FILENAME>"},
      {"#include <t.h>", "t.rc:1:1: error: cannot find 't.h'"},  // <> searches the -I folders only
      {"#endif", "t.rc:1:1: error: #endif without #if"},
      {"#if 1\n#else\n#else\n#endif", "t.rc:3:1: error: #else after #else"},
      {"#if 1\n#else\n#elif 1\n#endif", "t.rc:3:1: error: #elif after #else"},
      {"\n#ifdef A\n1 BITMAP \"ok.bmp\"\n", "t.rc:2:1: error: unterminated conditional directive"},
      {"#ifdef\n#endif", "t.rc:1:7: error: #ifdef expects a macro name"},
      {"#if\n#endif", "t.rc:1:2: error: #if with no expression"},
      {"#if 1 / 0\n#endif", "t.rc:1:7: error: division by zero in expression"},
      {"#if 1 +\n#endif", "t.rc:1:8: error: expected a number, found end of line"},
      {"#if 1 << 64\n#endif", "t.rc:1:7: error: shift count out of range"},
      {"#if (1\n#endif", "t.rc:1:7: error: expected ')' in expression, found end of line"},
      {"#if 1 2\n#endif", "t.rc:1:7: error: unexpected '2' in #if"},
      {"#if defined(\n#endif", "t.rc:1:5: error: operator 'defined' requires an identifier"},
      {"#define 3 x", "t.rc:1:9: error: macro name must be an identifier"},
      {"#define F(x x", "t.rc:1:10: error: missing ')' in macro parameter list"},
      {"#frobnicate", "t.rc:1:2: error: unknown directive '#frobnicate'"},
      {"#error stop here", "t.rc:1:1: error: #error stop here"},
      {"#pragma code_page(1252)", "t.rc:1:19: error: code page 1252 is not supported: scripts are read as UTF-8 (65001)"},
      {"#define F(x) x\nF(1) BITMAP \"ok.bmp\"", "t.rc:2:1: error: function-like macro 'F' cannot be used here"},
      {"#include \"inc.rc2\"", "inc.rc2:2:5: error: unknown resource type 'FOO'"},
      // String tables.
      {"STRINGTABLE BEGIN IDS_X \"a\" END", "t.rc:1:19: error: expected a string id, found 'IDS_X', which is not defined"},
      {"STRINGTABLE BEGIN 70000 \"a\" END", "t.rc:1:19: error: string id 70000 is out of range (0 to 65535)"},
      {"STRINGTABLE BEGIN 5 \"a\"\n5 \"b\" END", "t.rc:2:1: error: string id 5 is already defined at t.rc:1:19"},
      {"STRINGTABLE BEGIN 5 \"a\"", "t.rc:1:24: error: end of file inside STRINGTABLE: END is missing"},
      {"STRINGTABLE 5 \"a\" END", "t.rc:1:13: error: expected BEGIN or '{' to open the STRINGTABLE, found '5'"},
      {"STRINGTABLE BEGIN 5 END", "t.rc:1:21: error: expected the text of string 5, found 'END'"},
      {"LANGUAGE 9", "t.rc:1:11: error: expected ',' between the language and the sublanguage, found end of file"},
      {"LANGUAGE 9, 64", "t.rc:1:13: error: sublanguage 64 is out of range (0 to 63)"},
      {"END", "t.rc:1:1: error: unexpected 'END' outside a resource statement"},
      // Resources and their files.
      {"1 FOO \"x\"", "t.rc:1:3: error: unknown resource type 'FOO'"},
      {"1 MENUEX BEGIN END", "t.rc:1:3: error: MENUEX resources are not supported"},
      {"1 2 \"ok.bmp\"", "t.rc:1:3: error: user-defined resource types are not supported"},
      {"1", "t.rc:1:2: error: expected a resource type after 1, found end of file"},
      {"0 BITMAP \"ok.bmp\"", "t.rc:1:1: error: resource id 0 is out of range (1 to 65535)"},
      {"1 BITMAP ok.bmp", "t.rc:1:10: error: expected a quoted file name, found 'ok'"},
      {"1 BITMAP \"missing.bmp\"", "t.rc:1:10: error: cannot find 'missing.bmp'"},
      {"1 BITMAP \"t.h\"", "t.rc:1:10: error: t.h: not a bitmap file"},
      {"1 BITMAP \"short.bmp\"", "t.rc:1:10: error: short.bmp: bitmap file is truncated"},
      {"1 BITMAP \"overlap.bmp\"", "t.rc:1:10: error: overlap.bmp: bitmap bits overlap its header or colour table"},
      {"1 ICON \"ok.bmp\"", "t.rc:1:8: error: ok.bmp: not an icon file"},
      {"1 ICON \"outside.ico\"", "t.rc:1:8: error: outside.ico: icon image 1 lies outside the file"},
      {"1 BITMAP \"ok.bmp\"\n1 BITMAP \"ok.bmp\"", "t.rc:2:1: error: BITMAP 1 is already defined"},
      {"x ICON \"ok.ico\"\nX ICON \"ok.ico\"", "t.rc:2:1: error: ICON \"X\" is already defined"},
      // Accelerators.
      {"1 ACCELERATORS BEGIN \"a\", 1, VIRTKEY END", "t.rc:1:22: error: a VIRTKEY accelerator names a letter in upper case"},
      {"1 ACCELERATORS BEGIN \"a\", 1, SHIFT END", "t.rc:1:30: error: SHIFT applies only to VIRTKEY accelerators"},
      {"1 ACCELERATORS BEGIN \"^1\", 1 END", "t.rc:1:22: error: control character out of range: use \"^A\" to \"^Z\""},
      {"1 ACCELERATORS BEGIN \"^C\", 1, VIRTKEY END", "t.rc:1:22: error: a \"^\" key is an ASCII accelerator: VIRTKEY does not apply"},
      {"1 ACCELERATORS BEGIN \"ab\", 1 END", "t.rc:1:22: error: an accelerator key is one character, or ^ and a letter"},
      {"1 ACCELERATORS BEGIN \"a\", 1, BOLD END", "t.rc:1:30: error: unknown accelerator option 'BOLD'"},
      {"1 ACCELERATORS BEGIN 65, 1, VIRTKEY, ASCII END", "t.rc:1:22: error: an accelerator cannot be both VIRTKEY and ASCII"},
      {"1 ACCELERATORS BEGIN \"a\" 1 END", "t.rc:1:26: error: expected ',' after the accelerator key, found '1'"},
      {"1 ACCELERATORS BEGIN \"a\", 70000 END", "t.rc:1:27: error: command id 70000 is out of range (0 to 65535)"},
      {"1 ACCELERATORS BEGIN END", "t.rc:1:1: error: accelerator table 1 has no entries"},
      // Menus.
      {"1 MENU BEGIN END", "t.rc:1:1: error: menu 1 has no items"},
      {"1 MENU BEGIN POPUP \"&File\" BEGIN END END", "t.rc:1:14: error: popup \"&File\" has no items"},
      {"1 MENU BEGIN MENUITEM \"Open\" 5 END", "t.rc:1:30: error: expected ',' after the text of the menu item, found '5'"},
      {"1 MENU BEGIN MENUITEM \"Open\", 5, BOLD END", "t.rc:1:34: error: unknown menu option 'BOLD'"},
      {"1 MENU BEGIN ITEM \"Open\", 5 END", "t.rc:1:14: error: expected MENUITEM, POPUP or END in a MENU, found 'ITEM'"},
      {"1 MENU BEGIN MENUITEM \"Open\", 5", "t.rc:1:32: error: end of file inside a MENU: END is missing"},
      // Dialogs.
      {"1 DIALOG 0, 0, 10 BEGIN END", "t.rc:1:19: error: expected ',' after the dialog's width, found 'BEGIN'"},
      {"1 DIALOG 0, 0, 10, 10 STYLE WS_POPUP BEGIN END", "t.rc:1:29: error: expected a style, found 'WS_POPUP', which is not defined"},
      {"1 DIALOG 0, 0, 10, 10 BEGIN BUTTON \"x\", 1, 0, 0, 5, 5 END", "t.rc:1:29: error: unknown control statement 'BUTTON'"},
      {"1 DIALOG 0, 0, 10, 10 BEGIN PUSHBUTTON \"x\", 1, 0, 0, 5 END", "t.rc:1:56: error: expected ',' after the control's width, found 'END'"},
      {"1 DIALOG 0, 0, 10, 10 BEGIN LTEXT \"x\", 70000, 0, 0, 5, 5 END", "t.rc:1:40: error: control id 70000 is out of range (-1 to 65535)"},
      {"1 DIALOG 0, 0, 40000, 10 BEGIN END", "t.rc:1:16: error: width 40000 is out of range (-32768 to 32767)"},
      {"1 DIALOG 0, 0, 10, 10 BEGIN", "t.rc:1:28: error: end of file inside a DIALOG: END is missing"},
      {"1 DIALOG 0, 0, 1, 1 {}\n1 DIALOGEX 0, 0, 1, 1 {}", "t.rc:2:1: error: DIALOG 1 is already defined"},
      // Version information.
      {"1 VERSIONINFO BEGIN STRING \"x\" END", "t.rc:1:21: error: expected BLOCK, VALUE or END in VERSIONINFO, found 'STRING'"},
      {"1 VERSIONINFO FILEVERSION 1,70000 BEGIN END", "t.rc:1:29: error: version number 70000 is out of range (0 to 65535)"},
  };
  for (const auto& c : cases) {
    Reader reader;
    EXPECT_EQ(reader.Error(c.script), c.error) << c.script;
  }
}

// The bytes of the one resource a script makes.
std::string OnlyResource(const std::string& script) {
  Reader reader;
  unitrc::ReadResult result = reader.Read(script);
  if (result.error) return "error: " + result.error->Format();
  if (result.script->resources.size() != 1) return "resources: " + std::to_string(result.script->resources.size());
  const auto& data = result.script->resources[0].data;
  return std::string(data.begin(), data.end());
}

std::string Wide(std::u16string_view text) {
  std::string out;
  for (char16_t unit : text) out += Le16(unit);
  return out + Le16(0);
}

TEST(RcReader, MenusAreItemsDepthFirstWithTheLastOfEachLevelMarked) {
  const std::string menu = OnlyResource(
      "1 MENU BEGIN\n"
      "  POPUP \"&File\" BEGIN\n"
      "    MENUITEM \"&Open\", 10, CHECKED GRAYED\n"
      "    MENUITEM SEPARATOR\n"
      "    MENUITEM \"E&xit\", 11\n"
      "  END\n"
      "  MENUITEM \"&Help\", 12, HELP\n"
      "END\n");
  EXPECT_EQ(menu, Le16(0) + Le16(0) +                                      // header
                      Le16(0x10) + Wide(u"&File") +                          // popup: no id
                      Le16(0x09) + Le16(10) + Wide(u"&Open") +              // MF_CHECKED | MF_GRAYED
                      Le16(0) + Le16(0) + Wide(u"") +                        // separator
                      Le16(0x80) + Le16(11) + Wide(u"E&xit") +              // MF_END closes the popup
                      Le16(0x4080) + Le16(12) + Wide(u"&Help"));            // MF_HELP | MF_END
}

TEST(RcReader, DialogTemplatesHoldTheStylesTheStatementsImply) {
  // A plain template: header, no menu, the dialog class, caption, font; each item 4-aligned with
  // the system's classes as ordinals and the statement's styles with WS_CHILD | WS_VISIBLE.
  const std::string plain = OnlyResource(
      "1 DIALOG 5, 6, 100, 50\n"
      "STYLE 0x80000000 | 0x80\n"
      "CAPTION \"Hi\"\n"
      "FONT 8, \"Tahoma\"\n"
      "BEGIN\n"
      "  DEFPUSHBUTTON \"OK\", 1, 2, 3, 40, 14\n"
      "  LTEXT \"a\", -1, 0, 0, 10, 8, NOT 0x00020000\n"
      "  CONTROL \"\", 7, \"edit\", 0x80, 1, 2, 3, 4, 0x200\n"
      "  ICON 5, 8, 1, 2\n"
      "END\n");
  std::string header = Le32(0x80000000 | 0x80 | 0x00C00000 | 0x40) + Le32(0) + Le16(4) + Le16(5) + Le16(6) +
                       Le16(100) + Le16(50) + Le16(0) + Le16(0) + Wide(u"Hi") + Le16(8) + Wide(u"Tahoma");
  auto align = [](std::string s) { return s + std::string((4 - s.size() % 4) % 4, '\0'); };
  std::string expected = align(header);
  expected = align(expected + Le32(0x50010001) + Le32(0) + Le16(2) + Le16(3) + Le16(40) + Le16(14) + Le16(1) +
                   Le16(0xFFFF) + Le16(0x80) + Wide(u"OK") + Le16(0));
  expected = align(expected + Le32(0x50000000) + Le32(0) + Le16(0) + Le16(0) + Le16(10) + Le16(8) + Le16(0xFFFF) +
                   Le16(0xFFFF) + Le16(0x82) + Wide(u"a") + Le16(0));
  expected = align(expected + Le32(0x50000080) + Le32(0x200) + Le16(1) + Le16(2) + Le16(3) + Le16(4) + Le16(7) +
                   Le16(0xFFFF) + Le16(0x81) + Wide(u"") + Le16(0));
  expected += Le32(0x50000003) + Le32(0) + Le16(1) + Le16(2) + Le16(0) + Le16(0) + Le16(8) + Le16(0xFFFF) +
              Le16(0x82) + Le16(0xFFFF) + Le16(5) + Le16(0);
  EXPECT_EQ(plain, expected);

  // The extended template: version and signature first, DWORD ids, the font's weight, italic and
  // character set; no STYLE gives WS_POPUP | WS_BORDER | WS_SYSMENU.
  const std::string extended = OnlyResource(
      "1 DIALOGEX 0, 0, 10, 10, 99\n"
      "FONT 9, \"Tahoma\", 700, 1, 0\n"
      "BEGIN\n"
      "  EDITTEXT 3, 1, 2, 3, 4, 0x0080, 0, 42\n"
      "END\n");
  header = Le16(1) + Le16(0xFFFF) + Le32(99) + Le32(0) + Le32(0x80000000 | 0x00800000 | 0x00080000 | 0x40) +
           Le16(1) + Le16(0) + Le16(0) + Le16(10) + Le16(10) + Le16(0) + Le16(0) + Wide(u"") + Le16(9) + Le16(700) +
           std::string{1, 0} + Wide(u"Tahoma");
  expected = align(header) + Le32(42) + Le32(0) + Le32(0x50810080) + Le16(1) + Le16(2) + Le16(3) + Le16(4) +
             Le32(3) + Le16(0xFFFF) + Le16(0x81) + Wide(u"") + Le16(0);
  EXPECT_EQ(extended, expected);
}

TEST(RcReader, VersionInformationIsNestedBlocksWithTheirLengths) {
  const std::string version = OnlyResource(
      "1 VERSIONINFO FILEVERSION 1,2,3,4 PRODUCTVERSION 5,6 FILETYPE 1\n"
      "BEGIN\n"
      "  BLOCK \"VarFileInfo\" BEGIN VALUE \"Translation\", 0x409, 1200 END\n"
      "END\n");
  auto block = [](std::u16string key, uint16_t valueLength, uint16_t type, std::string value) {
    std::string body = Le16(valueLength) + Le16(type) + Wide(key);
    body += std::string((4 - (body.size() + 2) % 4) % 4, '\0') + value;
    return Le16(static_cast<unsigned>(body.size() + 2)) + body;
  };
  const std::string translation = block(u"Translation", 4, 0, Le16(0x409) + Le16(1200));
  const std::string varInfo = block(u"VarFileInfo", 0, 0, translation);
  const std::string fixed = Le32(0xFEEF04BD) + Le32(0x00010000) + Le32(0x00010002) + Le32(0x00030004) +
                            Le32(0x00050006) + Le32(0) + Le32(0) + Le32(0) + Le32(0) + Le32(1) + Le32(0) + Le32(0) +
                            Le32(0);
  EXPECT_EQ(version, block(u"VS_VERSION_INFO", 52, 0, fixed + varInfo));
}

TEST(RcReader, RunawayInputStopsWithAnError) {
  std::string doubling;  // each macro expands to two of the next: 2^40 tokens if left alone
  for (int i = 0; i < 40; ++i) doubling += "#define M" + std::to_string(i) + " M" + std::to_string(i + 1) + " M" + std::to_string(i + 1) + "\n";
  doubling += "M0";
  const struct {
    std::string script;
    std::string error;
  } cases[] = {
      {doubling, "t.rc:41:1: error: script too large: more than 250000 tokens after macro expansion"},
      {"#include \"self.rc2\"", "self.rc2:1:1: error: #include nested too deeply"},
      {"#if " + std::string(10000, '(') + "1\n#endif", "t.rc:1:134: error: expression nested too deeply"},
      // A macro does not expand inside itself: A gives B gives A, and A is a resource name.
      {"#define A B\n#define B A\nA BITMAP \"ok.bmp\"", "no error"},
  };
  for (const auto& c : cases) {
    Reader reader;
    EXPECT_EQ(reader.Error(c.script), c.error) << c.script.substr(0, 40);
  }
}

// unitrc as the build runs it: an error goes to stderr with a failing exit code and leaves no output.
TEST(Unitrc, ReportsErrorsAndWritesNothing) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(::testing::TempDir()) / "unitrc_cli";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "bad.rc") << "STRINGTABLE\nBEGIN\n  1 FOO\nEND\n";
  auto run = [](const std::string& arguments, std::string& output) {
    std::string command = std::string(UNITRC_PATH) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    char chunk[256];
    output.clear();
    while (size_t n = fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string output;
  fs::path out = dir / "bad.cpp";
  EXPECT_EQ(run("-o " + out.string() + " " + (dir / "bad.rc").string(), output), 1);
  EXPECT_EQ(output, (dir / "bad.rc").string() + ":3:5: error: expected the text of string 1, found 'FOO'\n");
  EXPECT_FALSE(fs::exists(out));

  EXPECT_EQ(run("--frob " + (dir / "bad.rc").string(), output), 2);
  EXPECT_EQ(output.substr(0, output.find('\n')), "unitrc: error: unknown option '--frob'");
}

}  // namespace
