// The single-byte code pages convert through tables built once from iconv: every byte and every
// character of the Basic Multilingual Plane must come out as iconv itself converts it, the bytes
// that the platform keeps as C1 controls aside. These tests use the stand-in's own headers.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <string>

#include "crt/transcode.h"

namespace {

using unit::crt::CodePage;
using unit::crt::CodePageKind;
using unit::crt::TranscodeStatus;

// One character through a fresh iconv descriptor: the result, or empty when iconv refuses it.
std::string ByIconv(const char* to, const char* from, const std::string& input) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  char out[16];
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size(), outLeft = sizeof out;
  char* next = out;
  const size_t result = iconv(cd, &in, &inLeft, &next, &outLeft);
  iconv_close(cd);
  if (result == static_cast<size_t>(-1)) return {};
  return std::string(out, next);
}

bool IsC1Hole(unsigned page, unsigned value) {
  if (page == 1252) return value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D;
  if (page == 1251) return value == 0x98;
  return false;
}

class SingleBytePage : public ::testing::TestWithParam<CodePage> {};

TEST_P(SingleBytePage, ConvertsEveryByteAndCharacterAsIconvDoes) {
  const CodePage page = GetParam();
  for (unsigned value = 0; value < 256; ++value) {
    const std::string byte(1, static_cast<char>(value));
    std::u16string decoded;
    ASSERT_EQ(Decode(page, byte, false, decoded), TranscodeStatus::Ok);
    ASSERT_EQ(decoded.size(), 1u);
    const std::string units = ByIconv("UTF-16LE", page.iconvName, byte);
    char16_t expected = IsC1Hole(page.id, value) ? static_cast<char16_t>(value) : u'?';
    if (units.size() == 2) expected = static_cast<char16_t>(static_cast<uint8_t>(units[0]) | static_cast<uint8_t>(units[1]) << 8);
    EXPECT_EQ(decoded[0], expected) << page.iconvName << " byte " << value;
    std::u16string strict;
    EXPECT_EQ(Decode(page, byte, true, strict) == TranscodeStatus::Ok, units.size() == 2 || IsC1Hole(page.id, value))
        << page.iconvName << " byte " << value;
  }
  for (unsigned c = 0; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::u16string text(1, static_cast<char16_t>(c));
    std::string encoded;
    bool usedDefault = false;
    ASSERT_EQ(Encode(page, text, "#", encoded, usedDefault), TranscodeStatus::Ok);
    std::string expected = ByIconv(page.iconvName, "UTF-16LE", std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)});
    if (expected.empty()) expected = IsC1Hole(page.id, c) ? std::string(1, static_cast<char>(c)) : "#";
    ASSERT_EQ(encoded, expected) << page.iconvName << " U+" << std::hex << c;
    EXPECT_EQ(usedDefault, expected == "#" && c != '#');
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, SingleBytePage,
                         ::testing::Values(CodePage{1252, "CP1252", CodePageKind::SingleByte},
                                           CodePage{1251, "CP1251", CodePageKind::SingleByte},
                                           CodePage{437, "IBM437", CodePageKind::SingleByte},
                                           CodePage{866, "IBM866", CodePageKind::SingleByte}),
                         [](const auto& info) { return std::string(info.param.iconvName); });

// A long text in one call: the whole of it, with the unconvertible bytes as '?' or, strictly,
// the first of them stopping the conversion.
TEST(SingleBytePages, LongTextsConvertWhole) {
  const CodePage page{1251, "CP1251", CodePageKind::SingleByte};
  std::string bytes;
  for (int i = 0; i < 100000; ++i) bytes.push_back(static_cast<char>(i % 256));
  std::u16string decoded;
  ASSERT_EQ(Decode(page, bytes, false, decoded), TranscodeStatus::Ok);
  ASSERT_EQ(decoded.size(), bytes.size());
  EXPECT_EQ(decoded[0xC0], u'\u0410');  // А
  EXPECT_EQ(decoded[0x98], u'\u0098');
  std::string back;
  bool usedDefault = false;
  ASSERT_EQ(Encode(page, decoded, "?", back, usedDefault), TranscodeStatus::Ok);
  EXPECT_EQ(back, bytes) << "every byte of this page survives the round trip";
  EXPECT_FALSE(usedDefault);

  const CodePage western{1252, "CP1252", CodePageKind::SingleByte};
  std::u16string cyrillic;
  EXPECT_EQ(Decode(western, "ab\xC0", true, cyrillic), TranscodeStatus::Ok);
  std::string out;
  EXPECT_EQ(Encode(western, u"a\u0410\U0001F600b", "?", out, usedDefault), TranscodeStatus::Ok);
  EXPECT_EQ(out, "a??b") << "one default for a character outside the page and one for a surrogate pair";
  EXPECT_TRUE(usedDefault);
}

}  // namespace
