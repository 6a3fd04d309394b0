// What the loader's lookups find in tools/fixtures/fixture.rc, which the build compiles with unitrc
// into this test program: strings, bitmaps, the icon group and the accelerator table, as a module's
// LoadStringW, LoadBitmapW, LoadIconW and LoadAcceleratorsW will see them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "loader/resources.h"

namespace {

using unit::ResourceKey;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Fixture(const std::string& name) { return ReadFile(std::string(UNIT_FIXTURE_DIR) + "/" + name); }

std::string Bytes(std::span<const uint8_t> data) { return {data.begin(), data.end()}; }

const unit_resource& Find(uint16_t type, ResourceKey name, uint16_t language = unit::kLanguageNeutral) {
  const unit_resource* entry = unit::FindResourceEntry(__unit_resources, ResourceKey::Id(type), name, language);
  if (!entry) throw std::runtime_error("resource missing");
  return *entry;
}

TEST(ResourceStrings, LoadStringGivesTheScriptsText) {
  const struct {
    unsigned id;
    std::u16string text;
  } cases[] = {
      {103, u"Backeye"},
      {109, u"Backeye"},
      {200, u"say \"hi\"\n\ttab\\slash \"q\" AA"},  // "" and the backslash escapes, \x41 and \101
      {201, u"\u0416\u0438\u0432"},                 // L"\x0416..." makes UTF-16 units
      {202, u"Привет"},                              // a narrow string is UTF-8
      {204, u"left right"},                          // adjacent literals join
      {15, u"last of block 1"},
      {16, u"first of block 2"},
  };
  for (const auto& c : cases) {
    char16_t buffer[100];
    EXPECT_EQ(unit::LoadStringInto(__unit_resources, c.id, buffer, 100), static_cast<int>(c.text.size())) << c.id;
    EXPECT_EQ(std::u16string(buffer), c.text) << c.id;
  }
}

TEST(ResourceStrings, AbsentStringsLoadNothingAndTerminate) {
  // 203 is "", 17 was skipped by #ifdef, 14 is a hole in a block, 1000 has no block, 70000 no id.
  for (unsigned id : {203u, 17u, 14u, 1000u, 70000u}) {
    char16_t buffer[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_EQ(unit::LoadStringInto(__unit_resources, id, buffer, 4), 0) << id;
    EXPECT_EQ(buffer[0], 0) << id;
  }
}

TEST(ResourceStrings, TruncatesToTheBufferAndNeverWritesPastIt) {
  const struct {
    int size;
    std::u16string text;
  } cases[] = {{1, u""}, {2, u"B"}, {7, u"Backey"}, {8, u"Backeye"}, {9, u"Backeye"}};
  for (const auto& c : cases) {
    std::vector<char16_t> buffer(c.size + 1, u'#');
    EXPECT_EQ(unit::LoadStringInto(__unit_resources, 103, buffer.data(), c.size), static_cast<int>(c.text.size()));
    EXPECT_EQ(std::u16string(buffer.data()), c.text) << c.size;
    EXPECT_EQ(buffer[c.size], u'#') << "wrote past a buffer of " << c.size;
  }
}

TEST(ResourceStrings, ZeroSizeGivesAReadOnlyPointerToTheString) {
  const char16_t* pointer = u"stale";
  EXPECT_EQ(unit::LoadStringInto(__unit_resources, 103, reinterpret_cast<char16_t*>(&pointer), 0), 7);
  EXPECT_EQ(std::u16string_view(pointer, 7), u"Backeye");

  EXPECT_EQ(unit::LoadStringInto(__unit_resources, 14, reinterpret_cast<char16_t*>(&pointer), 0), 0);
  EXPECT_EQ(pointer, nullptr);
}

TEST(ResourceStrings, BadArgumentsLoadNothing) {
  EXPECT_EQ(unit::LoadStringInto(__unit_resources, 103, nullptr, 10), 0);
  char16_t buffer[2] = {u'#', u'#'};
  EXPECT_EQ(unit::LoadStringInto(__unit_resources, 103, buffer, -1), 0);
  EXPECT_EQ(buffer[0], u'#');
}

TEST(ResourceStrings, LanguageChoosesTheBlock) {
  const struct {
    unsigned id;
    uint16_t language;
    std::optional<std::u16string_view> text;
  } cases[] = {
      {103, 0x0419, u"Задний вид"},   // Russian
      {103, 0x0819, u"Задний вид"},   // Russian (Moldova): same primary language
      {103, 0x0409, u"Backeye"},
      {103, 0x0407, u"Backeye"},      // German: none, so the first
      {103, 0, u"Backeye"},
      // A language's block stands for all sixteen ids, as on the platform: the Russian block of
      // 96..111 has no 109, and the English one is not consulted.
      {109, 0x0419, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(unit::FindString(__unit_resources, c.id, c.language), c.text) << c.language;
}

TEST(ResourceBitmaps, APackedDibIsTheFileWithoutItsHeader) {
  std::string file = Fixture("fixture.bmp");
  const unit_resource& bitmap = Find(2, ResourceKey::Id(500));
  EXPECT_EQ(Bytes(unit::ResourceBytes(bitmap)), file.substr(14));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(bitmap.data) % 8, 0u);

  auto dib = unit::ReadPackedDib(unit::ResourceBytes(bitmap));
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->header.biWidth, 6);
  EXPECT_EQ(dib->header.biHeight, 3);
  EXPECT_EQ(dib->header.biBitCount, 8);
  EXPECT_EQ(dib->colours.size(), 4u * 4);
  EXPECT_EQ(dib->stride, 8u);
  EXPECT_EQ(Bytes(dib->bits), file.substr(file.size() - 24));
}

TEST(ResourceBitmaps, AGapBeforeTheBitsIsClosed) {
  // gradient.bmp (found through the include folders) has 6 spare bytes before its bits.
  std::string file = Fixture("images/gradient.bmp");
  const unit_resource& bitmap = Find(2, ResourceKey::Name(u"gradient"));
  auto dib = unit::ReadPackedDib(unit::ResourceBytes(bitmap));
  ASSERT_TRUE(dib);
  EXPECT_EQ(bitmap.size, file.size() - 14 - 6);
  EXPECT_EQ(dib->header.biBitCount, 24);
  EXPECT_EQ(Bytes(dib->bits), file.substr(file.size() - 2 * 12));
}

TEST(ResourceLookup, KeysAsThePlatformPassesThem) {
  const struct {
    const char16_t* key;
    std::optional<ResourceKey> expected;
  } cases[] = {
      {reinterpret_cast<const char16_t*>(uintptr_t{500}), ResourceKey::Id(500)},
      {u"#500", ResourceKey::Id(500)},
      {u"Gradient", ResourceKey::Name(u"Gradient")},
      {u"#50x", std::nullopt},
      {u"#", std::nullopt},
      {u"#70000", std::nullopt},
      {u"", std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    auto key = ResourceKey::FromPlatform(c.key);
    ASSERT_EQ(key.has_value(), c.expected.has_value());
    if (key) {
      EXPECT_EQ(key->id, c.expected->id);
      EXPECT_EQ(key->name, c.expected->name);
      EXPECT_NE(unit::FindResourceEntry(__unit_resources, ResourceKey::Id(2), *key), nullptr);
    }
  }
  // Names and ids are different keys: bitmap "500" is not bitmap 500, and no id finds a name.
  EXPECT_EQ(unit::FindResourceEntry(__unit_resources, ResourceKey::Id(2), ResourceKey::Name(u"500")), nullptr);
  EXPECT_EQ(unit::FindResourceEntry(__unit_resources, ResourceKey::Id(3), ResourceKey::Id(500)), nullptr);
}

TEST(ResourceIcons, TheGroupNamesBothImages) {
  auto group = unit::ReadIconGroup(unit::ResourceBytes(Find(14, ResourceKey::Id(107))));
  ASSERT_TRUE(group);
  ASSERT_EQ(group->size(), 2u);
  // The second directory entry of the file leaves planes and bit count 0: they come from its image.
  using Entry = std::tuple<int, int, int, int, int, uint32_t, uint16_t>;
  auto fields = [](const unit::IconGroupEntry& e) {
    return Entry{e.width, e.height, e.colours, e.planes, e.bitCount, e.bytes, e.iconId};
  };
  EXPECT_EQ(fields((*group)[0]), (Entry{32, 32, 16, 1, 4, 744, 1}));
  EXPECT_EQ(fields((*group)[1]), (Entry{16, 16, 16, 1, 4, 296, 2}));

  std::string file = Fixture("fixture.ico");
  size_t offset = 6 + 2 * 16;
  for (const auto& entry : *group) {
    EXPECT_EQ(Bytes(unit::ResourceBytes(Find(3, ResourceKey::Id(entry.iconId)))), file.substr(offset, entry.bytes));
    offset += entry.bytes;
  }

  const struct {
    int cx, cy, width;
  } choices[] = {{32, 32, 32}, {16, 16, 16}, {20, 20, 16}, {48, 48, 32}};
  for (const auto& c : choices) EXPECT_EQ(unit::ChooseIconImage(*group, c.cx, c.cy)->width, c.width) << c.cx;
}

TEST(ResourceAccelerators, RecordsKeepScriptOrderAndTheLastIsFlagged) {
  auto data = unit::ResourceBytes(Find(9, ResourceKey::Id(109)));
  ASSERT_EQ(data.size(), 4u * 8);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ((data[i * 8] & 0x80) != 0, i == 3) << i;

  auto records = unit::ReadAccelerators(data);
  ASSERT_TRUE(records);
  using Record = std::tuple<int, int, int>;
  std::vector<Record> got;
  for (const ACCEL& a : *records) got.emplace_back(a.fVirt, a.key, a.cmd);
  EXPECT_EQ(got, (std::vector<Record>{
                     {0, 3, 40001},                                 // "^C": Ctrl+C as a character
                     {FVIRTKEY | FCONTROL | FSHIFT, 'Q', 40002},
                     {FVIRTKEY | FALT | FNOINVERT, 0x70, 40003},    // VK_F1 from a header in -I
                     {0, '\t', 40004},
                 }));
}

TEST(ResourceTable, EntriesAreSortedAndAligned) {
  auto key = [](const unit_resource& e) {
    return std::make_tuple(e.type.name != nullptr, e.type.id, e.name.name != nullptr, e.name.id,
                           e.name.name ? std::u16string(e.name.name) : std::u16string(), e.language);
  };
  for (uint32_t i = 0; i < __unit_resources.count; ++i) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(__unit_resources.entries[i].data) % 8, 0u) << i;
    if (i > 0) EXPECT_LT(key(__unit_resources.entries[i - 1]), key(__unit_resources.entries[i])) << i;
  }
}

TEST(ResourceBuild, TheDepfileNamesEveryFileTheScriptRead) {
  std::string depfile = ReadFile(UNIT_FIXTURE_DEPFILE);
  for (const char* name : {"fixture.rc", "fixture.h", "images/extra.h", "fixture.bmp", "images/gradient.bmp",
                           "fixture.ico"})
    EXPECT_NE(depfile.find(std::string(UNIT_FIXTURE_DIR) + "/" + name), std::string::npos) << name;
}

// The lookups read data that may not come from the compiler: damaged records are absent, not read.
TEST(ResourceLookup, DamagedDataIsRefused) {
  auto le16 = [](std::string& s, unsigned v) { s += char(v & 0xFF), s += char(v >> 8 & 0xFF); };
  std::string longRun;  // a string block whose first run claims 50 units in 4 bytes
  le16(longRun, 50), le16(longRun, 'a');
  alignas(8) static uint8_t block[8];
  std::memcpy(block, longRun.data(), longRun.size());
  const unit_resource entries[] = {{{6, nullptr}, {1, nullptr}, 0, block, static_cast<uint32_t>(longRun.size())}};
  const unit_resource_table table{1, entries};
  char16_t buffer[8] = {u'#'};
  EXPECT_EQ(unit::LoadStringInto(table, 0, buffer, 8), 0);
  EXPECT_EQ(buffer[0], 0);

  auto span = [](const std::string& s) { return std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size()); };
  std::string unflagged(8, '\0');               // one record, none flagged last
  std::string ragged(12, '\0');                 // not whole records
  EXPECT_FALSE(unit::ReadAccelerators(span(unflagged)));
  EXPECT_FALSE(unit::ReadAccelerators(span(ragged)));

  std::string group;  // claims three entries, holds one
  le16(group, 0), le16(group, 1), le16(group, 3), group += std::string(14, '\0');
  EXPECT_FALSE(unit::ReadIconGroup(span(group)));

  std::string dib = Fixture("fixture.bmp").substr(14);
  EXPECT_TRUE(unit::ReadPackedDib(span(dib)));
  EXPECT_FALSE(unit::ReadPackedDib(span(dib.substr(0, dib.size() - 1))));  // bits cut short
  std::string huge = dib;
  huge[0] = char(0xFF);                                                     // header size past the data
  EXPECT_FALSE(unit::ReadPackedDib(span(huge)));
}

}  // namespace
