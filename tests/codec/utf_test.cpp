// The codec's own rules, case by case: well-formed and malformed UTF-8 and UTF-16, what each
// malformed part costs, and what replacing or rejecting makes of a whole text.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "utf.h"

namespace {

struct Utf8Case {
  const char* name;
  std::string_view bytes;
  char32_t code;
  size_t length;
  bool valid;
};

// The first code point of each text: its value, the bytes it takes, and whether it is well formed.
// A malformed start takes its maximal ill-formed subpart, never a byte that could start a character.
const Utf8Case kUtf8Cases[] = {
    {"ascii", "A", U'A', 1, true},
    {"two bytes", "\xC3\xA9", U'\u00E9', 2, true},
    {"three bytes", "\xE2\x82\xAC", U'\u20AC', 3, true},
    {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4, true},
    {"highest scalar", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4, true},
    {"last before surrogates", "\xED\x9F\xBF", U'\uD7FF', 3, true},
    {"lone continuation", "\x80" "A", codec::kReplacement, 1, false},
    {"overlong lead C0", "\xC0\xAF", codec::kReplacement, 1, false},
    {"overlong lead C1", "\xC1\xBF", codec::kReplacement, 1, false},
    {"overlong three bytes", "\xE0\x80\xAF", codec::kReplacement, 1, false},
    {"overlong four bytes", "\xF0\x8F\xBF\xBF", codec::kReplacement, 1, false},
    {"encoded surrogate", "\xED\xA0\x80", codec::kReplacement, 1, false},
    {"past U+10FFFF", "\xF4\x90\x80\x80", codec::kReplacement, 1, false},
    {"lead F5", "\xF5\x80\x80\x80", codec::kReplacement, 1, false},
    {"lead FF", "\xFF", codec::kReplacement, 1, false},
    {"cut short at the end", "\xE2\x82", codec::kReplacement, 2, false},
    {"cut short by ASCII", "\xE2\x82" "A", codec::kReplacement, 2, false},
    {"four-byte start cut after three", "\xF0\x9F\x98" "A", codec::kReplacement, 3, false},
    {"lead alone before ASCII", "\xC3" "A", codec::kReplacement, 1, false},
};

TEST(Utf8, DecodesEachCaseToItsCodePointAndLength) {
  for (const Utf8Case& c : kUtf8Cases) {
    SCOPED_TRACE(c.name);
    const codec::Decoded d = codec::DecodeUtf8(c.bytes, 0);
    EXPECT_EQ(d.code, c.code);
    EXPECT_EQ(d.length, c.length);
    EXPECT_EQ(d.valid, c.valid);
  }
}

TEST(Utf8, ReplacingGivesOneReplacementForEachMaximalSubpart) {
  // A sequence cut short is one part, an encoded surrogate three; the ASCII around them stays.
  const std::string_view bytes = "a\xF1\x80\x80" "b\xE1\x80" "c\xC2" "d\xED\xA0\x80" "e";
  EXPECT_EQ(*codec::Utf8ToUtf16(bytes, codec::OnError::Replace),
            u"a\uFFFDb\uFFFDc\uFFFDd\uFFFD\uFFFD\uFFFDe");
  EXPECT_FALSE(codec::Utf8ToUtf16(bytes, codec::OnError::Reject));
  EXPECT_EQ(*codec::Utf8ToUtf16("\xF0\x9F\x98\x80", codec::OnError::Reject), u"\U0001F600");
}

TEST(Utf16, PairsAndUnpairedSurrogates) {
  struct Case {
    const char* name;
    std::u16string_view text;
    char32_t code;
    size_t length;
    bool valid;
  };
  const Case cases[] = {
      {"BMP", u"\u20AC", U'\u20AC', 1, true},
      {"pair", u"\U0001F600", U'\U0001F600', 2, true},
      {"high alone at the end", std::u16string_view(u"\xD83D", 1), codec::kReplacement, 1, false},
      {"high before a letter", u"\xD83D" u"A", codec::kReplacement, 1, false},
      {"low alone", u"\xDE00" u"A", codec::kReplacement, 1, false},
      {"two highs", u"\xD83D\xD83D", codec::kReplacement, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const codec::Decoded d = codec::DecodeUtf16(c.text, 0);
    EXPECT_EQ(d.code, c.code);
    EXPECT_EQ(d.length, c.length);
    EXPECT_EQ(d.valid, c.valid);
  }
}

TEST(Utf16, ToUtf8ReplacesOrRejectsUnpairedSurrogates) {
  const std::u16string text = u"a\xDE00" u"b\U0001F600";
  EXPECT_EQ(*codec::Utf16ToUtf8(text, codec::OnError::Replace), "a\xEF\xBF\xBD" "b\xF0\x9F\x98\x80");
  EXPECT_FALSE(codec::Utf16ToUtf8(text, codec::OnError::Reject));
  EXPECT_EQ(*codec::Utf16ToUtf8(u"\u00E9\u20AC", codec::OnError::Reject), "\xC3\xA9\xE2\x82\xAC");
}

}  // namespace
