// Conformance of the wide-string runtime, wsprintfW and the code-page conversions.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"
#include "wince.h"

namespace {

// The calls that report through GetLastError run on a unit thread.
class CrtTest : public PlatformTest {};

std::u16string Str(const WCHAR* s) { return s ? std::u16string(s) : std::u16string(u"<null>"); }

// A wide string for a trace message: ASCII as it is, anything else as \uXXXX.
std::string Trace(const WCHAR* s) {
  std::string out;
  for (char16_t c : Str(s)) {
    char escaped[8];
    snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
    out += c >= 0x20 && c < 0x7f ? std::string(1, static_cast<char>(c)) : std::string(escaped);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// wsprintfW

struct Formatted {
  int result;
  std::u16string text;  // the buffer up to the terminator
};

Formatted Format(const WCHAR* fmt, ...) {
  std::vector<WCHAR> buffer(2048, u'#');
  va_list args;
  va_start(args, fmt);
  int result = wvsprintfW(buffer.data(), fmt, args);
  va_end(args);
  return {result, std::u16string(buffer.data())};
}

struct FormatCase {
  const char* what;
  Formatted actual;
  const WCHAR* expected;
};

TEST_F(CrtTest, WsprintfConversions) {
  const WCHAR* nullWide = nullptr;
  const char* nullNarrow = nullptr;
  const FormatCase cases[] = {
      {"signed", Format(u"%d|%i|%d", 42, -42, 0), u"42|-42|0"},
      {"int extremes", Format(u"%d %d", 2147483647, -2147483647 - 1), u"2147483647 -2147483648"},
      {"unsigned of negative", Format(u"%u", -1), u"4294967295"},
      {"hex", Format(u"%x %X", 0xBEEFu, 0xBEEFu), u"beef BEEF"},
      {"hex prefix", Format(u"%#x %#X %#x", 255, 255, 0), u"0xff 0XFF 0x0"},
      {"width", Format(u"[%5d][%5s][%3c]", 42, u"ab", u'z'), u"[   42][   ab][  z]"},
      {"too narrow", Format(u"[%2d][%1s]", 12345, u"abc"), u"[12345][abc]"},
      {"left", Format(u"[%-5d][%-5s][%-05d]", 42, u"ab", 7), u"[42   ][ab   ][7    ]"},
      {"zero fill", Format(u"[%05d][%05d][%08X][%#06x]", 42, -42, 0xABCu, 0xab), u"[00042][-0042][00000ABC][0x00ab]"},
      {"zero fill of a string", Format(u"[%05s]", u"ab"), u"[   ab]"},
      {"integer precision", Format(u"[%.3d][%.3d][%6.3d][%.0d][%06.3d]", 7, -7, 7, 0, 7),
       u"[007][-007][   007][0][   007]"},
      {"string precision", Format(u"[%.3s][%5.2s][%.0s][%.9s]", u"abcdef", u"abcdef", u"abc", u"abc"),
       u"[abc][   ab][][abc]"},
      {"long is 32 bits", Format(u"%ld %lu %lx", -5, 0xFFFFFFFFu, 0xFFFFFFFFu), u"-5 4294967295 ffffffff"},
      {"short", Format(u"%hd %hu %hx", 65535, 65537, 0x12345), u"-1 1 2345"},
      {"64 bits", Format(u"%I64d %I64u %I64X", -1000000000000LL, 18446744073709551615ULL, 0x123456789ABCULL),
       u"-1000000000000 18446744073709551615 123456789ABC"},
      {"64 bits after 32", Format(u"%d %I64d %d", 1, 2LL, 3), u"1 2 3"},
      {"wide and narrow characters", Format(u"%c%C%hc%lc%wc", u'\u00e9', 'b', 'c', u'\u044f', u'e'),
       u"\u00e9bc\u044fe"},
      {"wide and narrow strings", Format(u"%s|%S|%hs|%ls|%ws|%lS", u"w\u00e9", "n", "h", u"l", u"w", u"L"),
       u"w\u00e9|n|h|l|w|L"},
      {"narrow text is ANSI", Format(u"%S %C", "caf\xe9", '\x80'), u"caf\u00e9 \u20ac"},
      {"null strings", Format(u"%s %S %.2s", nullWide, nullNarrow, nullWide), u"(null) (null) (n"},
      {"percent", Format(u"100%% %5%|"), u"100% %|"},
      {"pointer", Format(u"%p", reinterpret_cast<void*>(0x1234)), u"00001234"},
      {"unknown types are copied", Format(u"%y %+d %5q %lld|", 5), u"y +d q ld|"},
      {"lone percent at the end", Format(u"abc%"), u"abc"},
      {"width at the end", Format(u"abc%-08"), u"abc"},
      {"no conversions", Format(u"plain text"), u"plain text"},
      {"empty", Format(u""), u""},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.actual.text, std::u16string(c.expected));
    EXPECT_EQ(c.actual.result, static_cast<int>(std::u16string(c.expected).size()));
  }
}

TEST_F(CrtTest, WsprintfCutsAt1023Characters) {
  std::u16string longText(1500, u'x');
  const struct {
    const char* what;
    Formatted actual;
    size_t length;
  } cases[] = {
      {"literal", Format(longText.c_str()), 1023},
      {"inside %s", Format(u"ab%s", longText.c_str()), 1023},
      {"inside padding", Format(u"%2000d", 5), 1023},
      {"exactly 1023 fits", Format(u"%1023d", 5), 1023},
      {"1022 with room to spare", Format(u"%1021d!", 5), 1022},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.actual.result, static_cast<int>(c.length));
    EXPECT_EQ(c.actual.text.size(), c.length);
  }

  // The terminator is the 1024th character and nothing past it is touched.
  std::vector<WCHAR> buffer(1100, u'#');
  EXPECT_EQ(wsprintfW(buffer.data(), u"%s", longText.c_str()), 1023);
  EXPECT_EQ(buffer[1022], u'x');
  EXPECT_EQ(buffer[1023], 0);
  EXPECT_EQ(buffer[1024], u'#');
}

TEST_F(CrtTest, WsprintfWritesANulCharacterAndCountsIt) {
  WCHAR buffer[8];
  EXPECT_EQ(wsprintfW(buffer, u"a%cb", 0), 3);
  EXPECT_EQ(std::u16string(buffer, 4), std::u16string(u"a\0b\0", 4));
}

// A va_list may be handed on more than once, as on the platform where it is a plain pointer.
int FormatTwice(WCHAR* first, WCHAR* second, const WCHAR* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  int a = wvsprintfW(first, fmt, args);
  int b = wvsprintfW(second, fmt, args);
  va_end(args);
  return a == b ? a : -1;
}

TEST_F(CrtTest, WvsprintfLeavesTheCallersListAlone) {
  WCHAR first[64];
  WCHAR second[64];
  EXPECT_EQ(FormatTwice(first, second, u"%d %s %I64d", 12, u"ab", 34LL), 8);
  EXPECT_EQ(Str(first), u"12 ab 34");
  EXPECT_EQ(Str(second), u"12 ab 34");
}

// Debug output follows the same rules, limit included.
TEST_F(CrtTest, DebugOutputIsFormattedLikeWsprintf) {
  std::u16string longText(1500, u'y');
  NKDbgPrintfW(u"%s: %05d %#x %S\r\n", u"Backeye", 42, 0xAB, "ok");
  NKDbgPrintfW(u"%s", longText.c_str());
  std::vector<std::u16string> lines = DebugLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], u"Backeye: 00042 0xab ok\r\n");
  EXPECT_EQ(lines[1], std::u16string(1023, u'y'));
}

TEST_F(CrtTest, WsprintfRejectsMissingBuffers) {
  WCHAR buffer[4] = {u'#', u'#', 0, 0};
  SetLastError(0);
  EXPECT_EQ(wsprintfW(nullptr, u"%d", 1), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_EQ(wsprintfW(buffer, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(buffer[0], 0);
}

// ---------------------------------------------------------------------------------------------
// String functions

TEST(Crt, Wtol) {
  const struct {
    const WCHAR* text;
    long value;
  } cases[] = {
      {u"123", 123},
      {u" \t\n\v\f\r-45", -45},
      {u"+7", 7},
      {u"00012", 12},
      {u"12abc", 12},
      {u"1 2", 1},
      {u"3.9", 3},
      {u"", 0},
      {u"abc", 0},
      {u"-", 0},
      {u"--5", 0},
      {u"- 5", 0},
      {u"\u00a05", 0},  // a no-break space is not white space
      {u"\uff15", 0},   // nor is a full-width digit a digit
      {u"2147483647", 2147483647},
      {u"-2147483648", -2147483647L - 1},
      // Out of range wraps modulo 2^32, as the platform's 32-bit long does.
      {u"2147483648", -2147483647L - 1},
      {u"4294967297", 1},
      {u"-4294967295", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + Trace(c.text) + "\"");
    EXPECT_EQ(_wtol(c.text), c.value);
    EXPECT_EQ(_wtoi(c.text), static_cast<int>(c.value));
  }
}

TEST(Crt, Wcsstr) {
  const WCHAR* hay = u"camera view";
  const struct {
    const WCHAR* needle;
    const WCHAR* expected;  // where in `hay`, or null
  } cases[] = {
      {u"camera", hay},     {u"view", hay + 7}, {u"w", hay + 10},     {u"", hay},
      {u"viewer", nullptr}, {u"x", nullptr},    {u"Camera", nullptr}, {u"camera view!", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Trace(c.needle));
    EXPECT_EQ(wcsstr(hay, c.needle), c.expected);
  }
  // A partial match that fails must not hide a match that starts inside it.
  const WCHAR* repeat = u"aaab";
  EXPECT_EQ(wcsstr(repeat, u"aab"), repeat + 1);
  const WCHAR* empty = u"";
  EXPECT_EQ(wcsstr(empty, u""), empty);
  EXPECT_EQ(wcsstr(empty, u"a"), nullptr);

  WCHAR writable[] = u"key=value";
  WCHAR* at = wcsstr(writable, u"=");
  ASSERT_EQ(at, writable + 3);
  *at = 0;
  EXPECT_EQ(Str(writable), u"key");
}

TEST(Crt, CopyAndConcatenate) {
  WCHAR buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  EXPECT_EQ(wcsncpy(buffer, u"ab", 5), buffer);
  EXPECT_EQ(std::u16string(buffer, 6), std::u16string(u"ab\0\0\0#", 6));  // zero-filled to the count

  std::fill(std::begin(buffer), std::end(buffer), u'#');
  wcsncpy(buffer, u"abcdef", 3);
  EXPECT_EQ(std::u16string(buffer, 4), u"abc#");  // a long source is not terminated

  EXPECT_EQ(wcscpy(buffer, u"ab"), buffer);
  EXPECT_EQ(wcscat(buffer, u"cd"), buffer);
  EXPECT_EQ(Str(buffer), u"abcd");
  EXPECT_EQ(wcsncat(buffer, u"efgh", 2), buffer);
  EXPECT_EQ(Str(buffer), u"abcdef");  // wcsncat always terminates
  wcsncat(buffer, u"g", 5);
  EXPECT_EQ(Str(buffer), u"abcdefg");
  EXPECT_EQ(wcslen(buffer), 7u);
  EXPECT_EQ(wcslen(u""), 0u);
}

TEST(Crt, Compare) {
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  const struct {
    const WCHAR* a;
    const WCHAR* b;
    int exact;
    int folded;
  } cases[] = {
      {u"abc", u"abc", 0, 0},
      {u"abc", u"abd", -1, -1},
      {u"abc", u"ab", 1, 1},
      {u"", u"a", -1, -1},
      {u"Backeye", u"BACKEYE", 1, 0},
      {u"\u00c9t\u00c9", u"\u00e9t\u00e9", -1, 0},  // Latin-1
      {u"\u042f", u"\u044f", -1, 0},                // Cyrillic
      {u"\u0391", u"\u03b1", -1, 0},                // Greek
      {u"_", u"A", 1, -1},                          // the platform folds to lower case: '_' sorts before 'a'
      {u"\xffff", u"a", 1, 1},                      // code units compare unsigned
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Trace(c.a) + " / " + Trace(c.b));
    EXPECT_EQ(sign(wcscmp(c.a, c.b)), c.exact);
    EXPECT_EQ(sign(wcscmp(c.b, c.a)), -c.exact);
    EXPECT_EQ(sign(_wcsicmp(c.a, c.b)), c.folded);
  }
  EXPECT_EQ(wcsncmp(u"abcX", u"abcY", 3), 0);
  EXPECT_LT(wcsncmp(u"abcX", u"abcY", 4), 0);
  EXPECT_EQ(wcsncmp(u"ab", u"ab", 10), 0);  // stops at the terminator
  EXPECT_EQ(_wcsnicmp(u"MDK1:", u"mdk1:x", 5), 0);
  EXPECT_GT(_wcsnicmp(u"MDK2", u"mdk1", 4), 0);
  EXPECT_EQ(_wcsnicmp(u"a", u"b", 0), 0);
}

TEST(Crt, FindCharacter) {
  const WCHAR* s = u"a/b/c";
  EXPECT_EQ(wcschr(s, u'/'), s + 1);
  EXPECT_EQ(wcsrchr(s, u'/'), s + 3);
  EXPECT_EQ(wcschr(s, u'x'), nullptr);
  EXPECT_EQ(wcsrchr(s, u'x'), nullptr);
  EXPECT_EQ(wcschr(s, 0), s + 5);  // the terminator is part of the string
  EXPECT_EQ(wcsrchr(s, 0), s + 5);
  WCHAR writable[] = u"x.y";
  *wcsrchr(writable, u'.') = 0;
  EXPECT_EQ(Str(writable), u"x");
}

// The stand-in never takes the host down over a null string: it reads as empty.
TEST(Crt, NullStringsReadAsEmpty) {
  WCHAR buffer[4] = u"ab";
  EXPECT_EQ(wcslen(static_cast<const WCHAR*>(nullptr)), 0u);
  EXPECT_EQ(wcscmp(nullptr, u""), 0);
  EXPECT_LT(_wcsicmp(nullptr, u"a"), 0);
  EXPECT_EQ(wcscat(buffer, nullptr), buffer);
  EXPECT_EQ(Str(buffer), u"ab");
  EXPECT_EQ(wcscpy(nullptr, u"a"), nullptr);
  EXPECT_EQ(wcsstr(static_cast<const WCHAR*>(nullptr), u"a"), nullptr);
  EXPECT_EQ(wcschr(static_cast<const WCHAR*>(nullptr), u'a'), nullptr);
  EXPECT_EQ(_wtol(nullptr), 0);
}

// ---------------------------------------------------------------------------------------------
// Code pages

struct Decoded {
  int result;
  DWORD error;
  std::u16string text;
};

Decoded ToWide(UINT cp, DWORD flags, const std::string& bytes, int count = -2, int room = 64) {
  std::vector<WCHAR> buffer(room > 0 ? room : 1, u'#');
  SetLastError(0);
  int result = MultiByteToWideChar(cp, flags, bytes.c_str(), count == -2 ? static_cast<int>(bytes.size()) : count,
                                   room > 0 ? buffer.data() : nullptr, room);
  DWORD error = GetLastError();
  return {result, error, std::u16string(buffer.data(), result > 0 && room > 0 ? result : 0)};
}

TEST_F(CrtTest, MultiByteToWideCharLengths) {
  // An explicit count converts just those bytes: no terminator is added.
  Decoded explicitCount = ToWide(CP_UTF8, 0, "abc", 2);
  EXPECT_EQ(explicitCount.result, 2);
  EXPECT_EQ(explicitCount.text, u"ab");

  // -1 reads to the terminator and converts it too.
  Decoded terminated = ToWide(CP_UTF8, 0, "abc", -1);
  EXPECT_EQ(terminated.result, 4);
  EXPECT_EQ(terminated.text, std::u16string(u"abc\0", 4));

  // No room asks for the size; a buffer of exactly that size is enough.
  EXPECT_EQ(ToWide(1252, 0, "abc", -1, 0).result, 4);
  EXPECT_EQ(ToWide(CP_UTF8, 0, "\xc3\xa9\xe2\x82\xac", -2, 0).result, 2);
  EXPECT_EQ(ToWide(CP_UTF8, 0, "abc", -1, 4).result, 4);

  Decoded small = ToWide(CP_UTF8, 0, "abc", -1, 3);
  EXPECT_EQ(small.result, 0);
  EXPECT_EQ(small.error, static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(CrtTest, MultiByteToWideCharCodePages) {
  const struct {
    const char* what;
    UINT cp;
    DWORD flags;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"1252 high bytes", 1252, 0, "\x80\xe9\x9f\xff", u"\u20ac\u00e9\u0178\u00ff"},
      {"1252 unassigned bytes are C1 controls", 1252, MB_ERR_INVALID_CHARS, "\x81\x8d\x8f\x90\x9d",
       u"\u0081\u008d\u008f\u0090\u009d"},
      {"CP_ACP is 1252", CP_ACP, MB_PRECOMPOSED, "\x80\xe9", u"\u20ac\u00e9"},
      {"CP_OEMCP is 437", CP_OEMCP, 0, "\x82\x9c", u"\u00e9\u00a3"},
      {"1251", 1251, 0, "\xc0\xff\x98", u"\u0410\u044f\u0098"},
      {"936 double bytes", 936, 0, "A\xc4\xe3\xba\xc3", u"A\u4f60\u597d"},
      {"936 euro", 936, 0, "\x80", u"\u20ac"},
      {"936 lone lead byte", 936, 0, "A\xc4", u"A?"},
      {"936 bad trail byte keeps the ASCII after it", 936, 0, "\x81\x7f\x42", u"?\u007fB"},
      {"UTF-8", CP_UTF8, 0, "h\xc3\xa9\xe2\x82\xac", u"h\u00e9\u20ac"},
      {"UTF-8 outside the BMP", CP_UTF8, MB_ERR_INVALID_CHARS, "\xf0\x9f\x98\x80", u"\xd83d\xde00"},
      {"UTF-8 byte order mark stays", CP_UTF8, 0, "\xef\xbb\xbfx", u"\ufeffx"},
      {"UTF-8 invalid byte", CP_UTF8, 0, "a\xff\x62", u"a\ufffdb"},
      {"UTF-8 truncated sequence is one replacement", CP_UTF8, 0, "\xe2\x82\x41", u"\ufffdA"},
      {"UTF-8 truncated at the end", CP_UTF8, 0, "A\xf0\x9f\x98", u"A\ufffd"},
      {"UTF-8 overlong", CP_UTF8, 0, "\xc0\x80", u"\ufffd\ufffd"},
      {"UTF-8 encoded surrogate", CP_UTF8, 0, "\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},
      {"UTF-8 past U+10FFFF", CP_UTF8, 0, "\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Decoded d = ToWide(c.cp, c.flags, c.bytes);
    EXPECT_EQ(d.result, static_cast<int>(c.text.size()));
    EXPECT_EQ(d.text, c.text);
  }
  EXPECT_EQ(GetACP(), 1252u);
}

TEST_F(CrtTest, MultiByteToWideCharFailures) {
  WCHAR buffer[8];
  const struct {
    const char* what;
    UINT cp;
    DWORD flags;
    const char* bytes;
    int count;
    WCHAR* out;
    int room;
    DWORD error;
  } cases[] = {
      {"invalid UTF-8, strict", CP_UTF8, MB_ERR_INVALID_CHARS, "a\xff", 2, buffer, 8, ERROR_NO_UNICODE_TRANSLATION},
      {"strict size query", CP_UTF8, MB_ERR_INVALID_CHARS, "\xc0\x80", 2, nullptr, 0, ERROR_NO_UNICODE_TRANSLATION},
      {"lone lead byte, strict", 936, MB_ERR_INVALID_CHARS, "A\xc4", 2, buffer, 8, ERROR_NO_UNICODE_TRANSLATION},
      {"unknown code page", 12345, 0, "a", 1, buffer, 8, ERROR_INVALID_PARAMETER},
      {"UTF-7 is not carried", CP_UTF7, 0, "a", 1, buffer, 8, ERROR_INVALID_PARAMETER},
      {"null source", CP_UTF8, 0, nullptr, 1, buffer, 8, ERROR_INVALID_PARAMETER},
      {"zero bytes", CP_UTF8, 0, "a", 0, buffer, 8, ERROR_INVALID_PARAMETER},
      {"count below -1", CP_UTF8, 0, "a", -2, buffer, 8, ERROR_INVALID_PARAMETER},
      {"room without a buffer", CP_UTF8, 0, "a", 1, nullptr, 8, ERROR_INVALID_PARAMETER},
      {"negative room", CP_UTF8, 0, "a", 1, buffer, -1, ERROR_INVALID_PARAMETER},
      {"UTF-8 takes no composition flags", CP_UTF8, MB_PRECOMPOSED, "a", 1, buffer, 8, ERROR_INVALID_FLAGS},
      {"precomposed and composite", 1252, MB_PRECOMPOSED | MB_COMPOSITE, "a", 1, buffer, 8, ERROR_INVALID_FLAGS},
      {"unknown flag", 1252, 0x100, "a", 1, buffer, 8, ERROR_INVALID_FLAGS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(c.cp, c.flags, c.bytes, c.count, c.out, c.room), 0);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

struct Encoded {
  int result;
  DWORD error;
  std::string bytes;
  BOOL usedDefault;
};

Encoded ToBytes(UINT cp, const std::u16string& text, const char* defaultChar = nullptr, bool askUsed = true,
                int room = 64) {
  std::vector<char> buffer(room > 0 ? room : 1, '#');
  BOOL used = 2;
  SetLastError(0);
  int result = WideCharToMultiByte(cp, 0, text.c_str(), static_cast<int>(text.size()),
                                   room > 0 ? buffer.data() : nullptr, room, defaultChar, askUsed ? &used : nullptr);
  DWORD error = GetLastError();
  return {result, error, std::string(buffer.data(), result > 0 && room > 0 ? result : 0), used};
}

TEST_F(CrtTest, WideCharToMultiByte) {
  const struct {
    const char* what;
    UINT cp;
    std::u16string text;
    const char* defaultChar;
    std::string bytes;
    BOOL usedDefault;
  } cases[] = {
      {"1252", 1252, u"\u20ac\u00e9x", nullptr, "\x80\xe9x", FALSE},
      {"1252 C1 controls", 1252, u"\u0081\u009d", nullptr, "\x81\x9d", FALSE},
      {"1252 lacks Cyrillic", 1252, u"a\u044fb", nullptr, "a?b", TRUE},
      {"own default", CP_ACP, u"\u044f", "*", "*", TRUE},
      {"one default for a surrogate pair", 1252, u"\xd83d\xde00!", nullptr, "?!", TRUE},
      {"unpaired surrogate", 1251, u"\xdc00\u044f", nullptr, "?\xff", TRUE},
      {"936", 936, u"\u4f60\u597d", nullptr, "\xc4\xe3\xba\xc3", FALSE},
      {"936 double-byte default", 936, u"\u0e01", "\xa1\xa1", "\xa1\xa1", TRUE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Encoded e = ToBytes(c.cp, c.text, c.defaultChar);
    EXPECT_EQ(e.result, static_cast<int>(c.bytes.size()));
    EXPECT_EQ(e.bytes, c.bytes);
    EXPECT_EQ(e.usedDefault, c.usedDefault);
  }

  Encoded utf8 = ToBytes(CP_UTF8, u"h\u00e9\xd83d\xde00\xd800", nullptr, false);
  EXPECT_EQ(utf8.bytes, "h\xc3\xa9\xf0\x9f\x98\x80\xef\xbf\xbd");  // an unpaired surrogate becomes U+FFFD

  char terminated[8];
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"ab", -1, terminated, 8, nullptr, nullptr), 3);
  EXPECT_EQ(std::string(terminated, 3), std::string("ab\0", 3));
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20ac", -1, nullptr, 0, nullptr, nullptr), 4);
}

TEST_F(CrtTest, WideCharToMultiByteFailures) {
  Encoded small = ToBytes(CP_UTF8, u"\u20ac", nullptr, false, 2);
  EXPECT_EQ(small.result, 0);
  EXPECT_EQ(small.error, static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  // UTF-8 has no default character to use or to report.
  EXPECT_EQ(ToBytes(CP_UTF8, u"a", "?", false).error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(ToBytes(CP_UTF8, u"a", nullptr, true).error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(ToBytes(4242, u"a").error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  char out[4];
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, nullptr, 1, out, 4, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0x80, u"a", 1, out, 4, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
}

}  // namespace
