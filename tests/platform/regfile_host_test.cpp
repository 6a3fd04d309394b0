// The .reg reader and writer of the unit's registry image.
#include "registry/regfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wince/registry.h"

namespace {

using unit::registry::Key;
using unit::registry::LoadInto;
using unit::registry::RegError;
using unit::registry::Root;
using unit::registry::Tree;
using unit::registry::Value;
using unit::registry::WriteImage;
using Bytes = std::vector<uint8_t>;

constexpr char kHeader[] = "Windows Registry Editor Version 5.00\r\n";

// Returns null as soon as one part of the path is missing. The path must be well formed, because
// the result of SplitKeyPath is dereferenced unchecked. The returned pointer outlives the local
// `next` because the tree holds the subkey too, so it must not be used after the key is deleted or
// the tree is gone.
const Key* FindKey(const Tree& tree, Root root, std::u16string_view path) {
  const Key* key = &tree.root(root);
  const auto parts = unit::registry::SplitKeyPath(path);
  for (auto part : *parts) {
    auto next = key->FindSubkey(part);
    if (!next) return nullptr;
    key = next.get();
  }
  return key;
}

// Looks under HKEY_LOCAL_MACHINE only. A missing key and a missing value both give null.
const Value* FindValue(const Tree& tree, std::u16string_view path, std::u16string_view name) {
  const Key* key = FindKey(tree, Root::LocalMachine, path);
  return key ? key->FindValue(name) : nullptr;
}

// Lays the text out as value data, low byte first: "é" becomes e9 00, then 00 00 for the
// terminator. Characters beyond the 16-bit range come as two surrogate units, so U+1F600 takes
// four bytes. Passing false for `terminated` gives data that a quoted string cannot stand for.
Bytes Utf16(std::u16string_view text, bool terminated = true) {
  Bytes out;
  for (char16_t c : text) out.insert(out.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8)});
  if (terminated) out.insert(out.end(), {0, 0});
  return out;
}

// An empty result means success. Comparing it with "" therefore prints the position and message of
// the error when a load fails unexpectedly.
std::string Load(Tree& tree, const std::string& text) {
  auto error = LoadInto(tree, text, "test.reg");
  return error ? error->ToString() : "";
}

// ---- What the reader accepts

struct AcceptCase {
  const char* what;
  std::string body;  // after the header and "[HKEY_LOCAL_MACHINE\T]"
  // The empty name is the key's default value, written as @ in the file.
  const char16_t* name;
  uint32_t type;
  Bytes data;
};

// Numbers are stored low byte first and padded to their size: dword ABCDEF1 is 0x0ABCDEF1 and
// gives f1 de bc 0a. The last case sets "x" and then "X", which name the same value, so both the
// type and the data of the second line replace the first.
TEST(RegFileReader, ValueForms) {
  const AcceptCase cases[] = {
      {"string with escapes", R"("s"="a\\b\"c")", u"s", REG_SZ, Utf16(u"a\\b\"c")},
      {"empty string", R"("s"="")", u"s", REG_SZ, Utf16(u"")},
      {"UTF-8 text", "\"s\"=\"\xD0\x9F\xD1\x80\xC3\xA9\xF0\x9F\x98\x80\"", u"s", REG_SZ,
       Utf16(u"\u041f\u0440\u00e9\U0001F600")},
      {"default value", R"(@="d")", u"", REG_SZ, Utf16(u"d")},
      {"blanks around =", "\"s\" \t= \"x\"  ", u"s", REG_SZ, Utf16(u"x")},
      {"dword", R"("d"=dword:0000001f)", u"d", REG_DWORD, {0x1f, 0, 0, 0}},
      {"short dword, upper case", R"("d"=DWORD:ABCDEF1)", u"d", REG_DWORD, {0xf1, 0xde, 0xbc, 0x0a}},
      {"binary", R"("b"=hex:01,02,ff)", u"b", REG_BINARY, {1, 2, 0xff}},
      {"one-digit bytes, blanks", R"("b"=hex: 1 , a,0)", u"b", REG_BINARY, {1, 0xa, 0}},
      {"empty binary", R"("b"=hex:)", u"b", REG_BINARY, {}},
      {"multi-string",
       R"("m"=hex(7):61,00,00,00,62,00,00,00,00,00)",
       u"m",
       REG_MULTI_SZ,
       {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}},
      {"expand string", R"("e"=hex(2):25,00,00,00)", u"e", REG_EXPAND_SZ, {'%', 0, 0, 0}},
      {"none", R"("n"=hex(0):)", u"n", REG_NONE, {}},
      {"qword", R"("q"=hex(b):01,00,00,00,00,00,00,80)", u"q", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0x80}},
      {"other type", R"("o"=hex(12345678):07)", u"o", 0x12345678, {7}},
      {"continuation", "\"c\"=hex:01,02,\\\r\n    03,\\\n\t04", u"c", REG_BINARY, {1, 2, 3, 4}},
      {"continuation after the colon", "\"c\"=hex(7):\\\r\n  61,00,00,00", u"c", REG_MULTI_SZ, {'a', 0, 0, 0}},
      {"last setting wins", "\"x\"=dword:1\r\n\"X\"=hex:05", u"x", REG_BINARY, {5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Tree tree;
    ASSERT_EQ(Load(tree, std::string(kHeader) + "\r\n[HKEY_LOCAL_MACHINE\\T]\r\n" + c.body + "\r\n"), "");
    const Value* value = FindValue(tree, u"T", c.name);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->type, c.type);
    EXPECT_EQ(value->data, c.data);
  }
}

// Under this header hex(7) data is single-byte text, and each byte becomes a 16-bit unit: the five
// bytes 61 00 e9 00 00 end up as ten. Plain hex is binary and keeps its two bytes, and a quoted
// string is stored the same way as under the version 5 header.
TEST(RegFileReader, Regedit4HeaderWidensStringTypes) {
  Tree tree;
  ASSERT_EQ(Load(tree, "REGEDIT4\n\n[HKLM\\T]\n\"m\"=hex(7):61,00,e9,00,00\n\"b\"=hex:61,00\n\"s\"=\"x\"\n"), "");
  EXPECT_EQ(FindValue(tree, u"T", u"m")->data, (Bytes{'a', 0, 0, 0, 0xe9, 0, 0, 0, 0, 0}));
  EXPECT_EQ(FindValue(tree, u"T", u"b")->data, (Bytes{'a', 0}));
  EXPECT_EQ(FindValue(tree, u"T", u"s")->data, Utf16(u"x"));
}

TEST(RegFileReader, EncodingsAndLineEnds) {
  const std::string body = "\r\n; comment\r\n  [HKLM\\T]\r\n\t\"s\"=\"\xC3\xA9\"\r\n";
  // This one also ends without a line break, so the last value must be taken at the end of the
  // text.
  std::string lf = "Windows Registry Editor Version 5.00\n\n; comment\n  [HKLM\\T]\n\t\"s\"=\"\xC3\xA9\"";
  std::string cr = "Windows Registry Editor Version 5.00\r\r; comment\r  [HKLM\\T]\r\t\"s\"=\"\xC3\xA9\"\r";
  std::string utf16 = "\xFF\xFE";
  for (char16_t c : std::u16string(u"Windows Registry Editor Version 5.00\r\n[HKLM\\T]\r\n\"s\"=\"é\"\r\n"))
    utf16 += {static_cast<char>(c & 0xff), static_cast<char>(c >> 8)};
  // The five inputs are UTF-8 without and with a byte order mark, bare LF, bare CR, and UTF-16
  // with its low byte first. The same value must come out of each, with the é as the single unit
  // 00e9.
  for (const std::string& text : {kHeader + body, "\xEF\xBB\xBF" + (kHeader + body), lf, cr, utf16}) {
    Tree tree;
    ASSERT_EQ(Load(tree, text), "");
    const Value* value = FindValue(tree, u"T", u"s");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->data, Utf16(u"é"));
  }
}

TEST(RegFileReader, KeysAndDeletions) {
  Tree tree;
  ASSERT_EQ(Load(tree, std::string(kHeader) + "[HKLM\\Software\\Vendor]\n\"Keep\"=dword:1\n\"Drop\"=dword:2\n"
                                              "[HKLM\\Software\\Vendor\\Sub\\Deep]\n\"x\"=\"y\"\n"
                                              "[HKEY_CURRENT_USER\\OEM\\ShellEx]\n\"Language\"=\"RUSSIAN.XML\"\n"
                                              "[hkcr\\A]\n[HKU\\B]\n[HKLM\\Key]with]\n"),
            "");
  // Loaded over the first image in the same tree, so the deletions have something to act on. Key
  // and value names match whatever their case, and deleting a value or key that does not exist is
  // not an error.
  ASSERT_EQ(Load(tree, std::string(kHeader) + "[hklm\\SOFTWARE\\vendor]\n\"DROP\"=-\n\"Missing\"=-\n"
                                              "[-HKLM\\Software\\Vendor\\Sub]\n[-HKLM\\No\\Such\\Key]\n"),
            "");
  const Key* vendor = FindKey(tree, Root::LocalMachine, u"Software\\Vendor");
  ASSERT_NE(vendor, nullptr);
  EXPECT_EQ(vendor->name(), u"Vendor");  // the first spelling is kept
  EXPECT_NE(vendor->FindValue(u"keep"), nullptr);
  EXPECT_EQ(vendor->FindValue(u"Drop"), nullptr);
  // Deleting Sub must take Deep along with it.
  EXPECT_EQ(vendor->SubkeyCount(), 0u);
  EXPECT_NE(FindKey(tree, Root::CurrentUser, u"oem\\shellex"), nullptr);
  EXPECT_NE(FindKey(tree, Root::ClassesRoot, u"A"), nullptr);
  EXPECT_NE(FindKey(tree, Root::Users, u"B"), nullptr);
  // The last bracket of the line closes the key, so an earlier one belongs to its name.
  EXPECT_NE(FindKey(tree, Root::LocalMachine, u"Key]with"), nullptr);
}

// ---- What it refuses

struct RefuseCase {
  std::string text;  // after the header line unless it starts with '!'
  uint32_t line;
  // Counted from 1 in characters, not bytes. In the case with two Cyrillic letters as the name,
  // the quote that stands where '=' belongs is column 6, though it is the eighth byte.
  uint32_t column;
  const char* message;  // part of the message
};

TEST(RegFileReader, MalformedFilesAreRefusedAtTheirFault) {
  const std::string k = "[HKLM\\T]\n";
  const RefuseCase cases[] = {
      {"!", 1, 1, "must begin with"},
      {"!REGEDIT5\n[HKLM\\T]\n", 1, 1, "must begin with"},
      {"!\n" + std::string(kHeader), 1, 1, "must begin with"},
      {"[HKLM\\T\n", 2, 8, "']' missing"},
      {"[HKEY_NOWHERE\\T]\n", 2, 2, "unknown root key \"HKEY_NOWHERE\""},
      {"[]\n", 2, 2, "unknown root key"},
      {"[HKLM\\\\T]\n", 2, 7, "empty key name"},
      {"[HKLM\\T\\\\]\n", 2, 9, "empty key name"},
      {"[HKLM\\" + std::string(256, 'k') + "]\n", 2, 7, "longer than 255"},
      {"[-HKLM]\n", 2, 3, "root key cannot be deleted"},
      {"[HKLM\\T] x\n", 2, 10, "unexpected text after the key"},
      {"\"x\"=dword:1\n", 2, 1, "before the first [key]"},
      {"[-HKLM\\T]\n\"x\"=dword:1\n", 3, 1, "deleted"},
      {"garbage\n", 2, 1, "expected a [key] line"},
      {k + "\"x\" \"y\"\n", 3, 5, "'=' expected"},
      {k + "\"x\"=\"abc\n", 3, 5, "not closed"},
      {k + "\"x\"=\"a\\nb\"\n", 3, 7, "unknown escape"},
      {k + "\"x\"=\"ab\\\"\n", 3, 5, "not closed"},
      {k + "\"x\"=dword:\n", 3, 11, "needs hex digits"},
      {k + "\"x\"=dword:123456789\n", 3, 11, "more than 8"},
      {k + "\"x\"=dword:1 junk\n", 3, 13, "unexpected text after the value"},
      {k + "\"x\"=qword:1\n", 3, 5, "unknown value"},
      {k + "\"x\"=text\n", 3, 5, "unknown value"},
      {k + "\"x\"=hex(7:00\n", 3, 10, "')' expected"},
      {k + "\"x\"=hex(7)00\n", 3, 11, "':' expected"},
      {k + "\"x\"=hex:01,,02\n", 3, 12, "hex byte is expected"},
      {k + "\"x\"=hex:01,\n", 3, 12, "after ','"},
      {k + "\"x\"=hex:012\n", 3, 9, "at most two digits"},
      {k + "\"x\"=hex:01 02\n", 3, 12, "',' expected"},
      {k + "\"x\"=hex:01\\\n02\n", 3, 11, "',' expected"},
      {k + "\"x\"=hex:01,\\ 02\n", 3, 12, "must end its line"},
      {k + "\"x\"=hex:01,\\\n", 3, 12, "past the end of the file"},
      {k + "\"x\"=hex:01,\\\n\n\"y\"=dword:1\n", 4, 1, "continued line"},
      {k + "\"x\"=hex:01,\\\n  ;02\n", 4, 3, "continued line"},
      {k + "\"x\"=\"\xC3\x28\"\n", 3, 6, "invalid UTF-8"},
      {k + "\"x\"=\"\xED\xA0\x80\"\n", 3, 6, "invalid UTF-8"},     // an encoded surrogate
      {k + "\"x\"=\"\xC0\xAF\"\n", 3, 6, "invalid UTF-8"},         // overlong
      {k + "\"x\"=\"\xE2\x82", 3, 6, "invalid UTF-8"},             // cut off at the end
      {k + "\"\xD0\x9F\xD0\x9F\" \"y\"\n", 3, 6, "'=' expected"},  // columns count characters
      {k + std::string("\"x\"=\"\0\"\n", 8), 3, 6, "NUL"},
  };
  for (const auto& c : cases) {
    // The '!' is only a marker: it is stripped and the rest is used without the header, which lets
    // a case break the header itself. After "!" alone the file is empty.
    const std::string text = c.text[0] == '!' ? c.text.substr(1) : kHeader + c.text;
    SCOPED_TRACE(text);
    Tree tree;
    auto error = LoadInto(tree, text, "image.reg");
    // Stops the test here if the file was accepted, since the lines below dereference the error.
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->file, "image.reg");
    EXPECT_EQ(error->line, c.line) << error->message;
    EXPECT_EQ(error->column, c.column) << error->message;
    EXPECT_NE(error->message.find(c.message), std::string::npos) << error->message;
  }
}

TEST(RegFileReader, Utf16Faults) {
  // Puts the mark ff fe in front and then writes each unit low byte first. Units are copied as
  // they are, so a lone surrogate reaches the reader intact.
  auto utf16 = [](std::u16string_view text) {
    std::string out = "\xFF\xFE";
    for (char16_t c : text) out += {static_cast<char>(c & 0xff), static_cast<char>(c >> 8)};
    return out;
  };
  const std::u16string head = u"Windows Registry Editor Version 5.00\r\n[HKLM\\T]\r\n";
  struct {
    std::string text;
    uint32_t line, column;
  } cases[] = {
      {utf16(head + u"\"x\"=\"\xD800\"\r\n"), 3, 6},  // a lone surrogate
      {utf16(head + u"\"x\"=1") + "\x31", 3, 6},      // odd byte count
      {"\xFE\xFF" + utf16(head).substr(2), 1, 1},     // big-endian mark
  };
  // Positions count characters here as well: the odd byte follows the five characters "x"=1 and is
  // reported at column 6. The big-endian mark is refused at 1:1, before any line is read.
  for (const auto& c : cases) {
    Tree tree;
    auto error = LoadInto(tree, c.text, "u.reg");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->line, c.line) << error->message;
    EXPECT_EQ(error->column, c.column) << error->message;
  }
}

// A load takes effect as a whole or not at all. The bad line comes after a deletion, a new key and
// a new value that are valid by themselves, and none of them may show in the tree.
TEST(RegFileReader, RefusedFileLeavesTreeUnchanged) {
  const std::string image = std::string(kHeader) + "[HKLM\\A]\n\"v\"=dword:1\n[HKLM\\B]\n";
  Tree tree, expected;
  ASSERT_EQ(Load(tree, image), "");
  ASSERT_EQ(Load(expected, image), "");
  auto error = LoadInto(tree, std::string(kHeader) + "[-HKLM\\A]\n[HKLM\\C]\n\"w\"=dword:2\n\"bad\"=\n", "top.reg");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->ToString(), "top.reg:5:7: unknown value: expected \"text\", dword:, hex:, hex(type): or -");
  EXPECT_TRUE(tree == expected);
}

TEST(RegFileReader, DeepKeysNeitherRecurseNorSlowDown) {
  // A path nested a hundred thousand levels: loading, comparing, writing and destroying the
  // tree must all walk it without recursion.
  std::string path = "HKLM";
  // Each name is a single character, so the limit of 255 on a key name is not touched; the depth
  // alone is tested.
  for (int i = 0; i < 100000; ++i) path += "\\k";
  const std::string image = std::string(kHeader) + "[" + path + "]\n\"v\"=dword:1\n";
  Tree tree, again;
  ASSERT_EQ(Load(tree, image), "");
  std::string written;
  ASSERT_FALSE(WriteImage(tree, written).has_value());
  ASSERT_EQ(Load(again, written), "");
  EXPECT_TRUE(tree == again);
  // Removes the whole chain through its topmost key, while `again` still holds its copy and is
  // torn down when the test ends.
  ASSERT_EQ(Load(tree, std::string(kHeader) + "[-HKLM\\k]\n"), "");
  EXPECT_EQ(tree.root(Root::LocalMachine).SubkeyCount(), 0u);
}

// ---- The writer

void Fill(Tree& tree) {
  Key& hklm = tree.root(Root::LocalMachine);
  // The order of insertion matters to the format test: AvinRote is set before AvinFlag and must be
  // written first, while Empty, added after Software, must be written before it.
  auto avin = hklm.AddSubkey(u"AVIN");
  avin->SetValue(u"AvinRote", REG_DWORD, {1, 0, 0, 0});
  avin->SetValue(u"AvinFlag", REG_DWORD, {0, 0});  // not four bytes: only hex(4) keeps it
  auto types = hklm.AddSubkey(u"Software")->AddSubkey(u"Types");
  types->SetValue(u"", REG_SZ, Utf16(u"default"));
  types->SetValue(u"quoted \"name\" \\", REG_SZ, Utf16(u"C:\\path \"x\" \u041f\u0440\u0435\U0001F600"));
  // From here to "empty sz" come strings that the quoted form would change or could not hold: no
  // terminator, a NUL inside, a line break, half a surrogate pair, an odd byte count, and no data
  // at all, which differs from an empty string with its two zero bytes.
  types->SetValue(u"unterminated", REG_SZ, Utf16(u"abc", false));
  // The explicit count keeps the text after the NUL; built from the literal alone, the string
  // would end at "a".
  types->SetValue(u"inner nul", REG_SZ, Utf16(std::u16string(u"a\0b", 3)));
  types->SetValue(u"line break", REG_SZ, Utf16(u"a\r\nb"));
  types->SetValue(u"lone surrogate", REG_SZ, Utf16(u"\xDC00"));
  types->SetValue(u"odd", REG_SZ, {'a'});
  types->SetValue(u"empty sz", REG_SZ, {});
  Bytes big;
  // Values wrap to 0 after 255. At three characters a byte, 300 bytes need many continued lines.
  for (int i = 0; i < 300; ++i) big.push_back(static_cast<uint8_t>(i));
  types->SetValue(u"big", REG_BINARY, big);
  // Eight units include the NUL after "two", and Utf16 adds the one that ends the list: nine
  // units, 18 bytes.
  types->SetValue(u"multi", REG_MULTI_SZ, Utf16(std::u16string(u"one\0two\0", 8)));
  types->SetValue(u"expand", REG_EXPAND_SZ, Utf16(u"%windir%"));
  types->SetValue(u"none", REG_NONE, {});
  types->SetValue(u"qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8});
  types->SetValue(u"odd type", 0xABCDEF12, {9});
  types->SetValue(u"Ünïcödé", REG_DWORD, {0xff, 0xff, 0xff, 0xff});
  hklm.AddSubkey(u"Empty");
  hklm.SetValue(u"at root", REG_DWORD, {2, 0, 0, 0});
  tree.root(Root::CurrentUser)
      .AddSubkey(u"OEM")
      ->AddSubkey(u"ShellEx")
      ->SetValue(u"Language", REG_SZ, Utf16(u"RUSSIAN.XML"));
}

// Equal trees show that no value lost its type or data on the way. Writing the reloaded tree again
// must give the same text, which also covers the order of keys and values.
TEST(RegFileWriter, RoundTripGivesTheSameTree) {
  Tree tree;
  Fill(tree);
  std::string text;
  ASSERT_FALSE(WriteImage(tree, text).has_value());
  Tree again;
  ASSERT_EQ(Load(again, text), "") << text;
  EXPECT_TRUE(tree == again) << text;
  std::string second;
  ASSERT_FALSE(WriteImage(again, second).has_value());
  EXPECT_EQ(second, text);
}

// Each piece is searched for separately, so order is checked within a piece but not between
// pieces. In "big" the prefix takes 10 characters, the 23 bytes 00 to 16 with their commas take 69
// and the backslash one, exactly 80; another byte would make 83.
TEST(RegFileWriter, WritesTheVersion5Format) {
  Tree tree;
  Fill(tree);
  std::string text;
  ASSERT_FALSE(WriteImage(tree, text).has_value());
  const char* expected[] = {
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\OEM\\ShellEx]\r\n"
      "\"Language\"=\"RUSSIAN.XML\"\r\n\r\n[HKEY_LOCAL_MACHINE]\r\n\"at root\"=dword:00000002\r\n",
      "\r\n[HKEY_LOCAL_MACHINE\\AVIN]\r\n\"AvinRote\"=dword:00000001\r\n\"AvinFlag\"=hex(4):00,00\r\n",
      "\r\n[HKEY_LOCAL_MACHINE\\Empty]\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Types]\r\n@=\"default\"\r\n",
      "\"quoted \\\"name\\\" \\\\\"=\"C:\\\\path \\\"x\\\" \xD0\x9F\xD1\x80\xD0\xB5\xF0\x9F\x98\x80\"\r\n",
      "\"unterminated\"=hex(1):61,00,62,00,63,00\r\n",
      "\"multi\"=hex(7):6f,00,6e,00,65,00,00,00,74,00,77,00,6f,00,00,00,00,00\r\n",
      "\"none\"=hex(0):\r\n",
      "\"odd type\"=hex(abcdef12):09\r\n",
      "\"\xC3\x9Cn\xC3\xAF"
      "c\xC3\xB6"
      "d\xC3\xA9\"=dword:ffffffff\r\n",
      "\"big\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\r\n"
      "  17,18,19,1a,",
  };
  for (const char* piece : expected) EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n---\n" << text;
  EXPECT_EQ(text.find("[HKEY_LOCAL_MACHINE\\Software]"), std::string::npos);  // implied by its subkey
  size_t start = 0;
  // Measures bytes between line breaks, leaving out the CR LF itself. Nothing in the tree built by
  // Fill has a name or string long enough to need more than 80.
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
}

// A value's data can fall back to hex when a quoted string cannot hold it, as the "lone surrogate"
// value in Fill does, but a name has no such form. The writer therefore has to report an error.
TEST(RegFileWriter, RefusesNamesALineCannotCarry) {
  for (std::u16string name : {std::u16string(u"a\nb"), std::u16string(u"\xD800")}) {
    Tree keyTree, valueTree;
    keyTree.root(Root::LocalMachine).AddSubkey(name);
    valueTree.root(Root::LocalMachine).SetValue(name, REG_DWORD, {0, 0, 0, 0});
    std::string text = "untouched";
    EXPECT_TRUE(WriteImage(keyTree, text).has_value());
    EXPECT_TRUE(WriteImage(valueTree, text).has_value());
    // The output must be left alone on failure, so a caller's previous text survives both refused
    // writes.
    EXPECT_EQ(text, "untouched");
  }
}

}  // namespace
