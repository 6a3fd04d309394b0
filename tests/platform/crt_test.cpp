// Conformance of the wide-string runtime, wsprintfW and the code-page conversions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"
#include "wince.h"

namespace {

// The calls that report through GetLastError run on a unit thread.
class CrtTest : public PlatformTest {};

WString Str(const WCHAR* s) { return s ? WString(s) : WString(TEXT("<null>")); }

// A wide string for a trace message: ASCII as it is, anything else as \uXXXX.
std::string Trace(const WCHAR* s) {
  std::string out;
  for (WCHAR c : Str(s)) {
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
  WString text;  // the buffer up to the terminator
};

Formatted Format(const WCHAR* fmt, ...) {
  std::vector<WCHAR> buffer(2048, TEXT('#'));
  va_list args;
  va_start(args, fmt);
  int result = wvsprintfW(buffer.data(), fmt, args);
  va_end(args);
  return {result, WString(buffer.data())};
}

struct FormatCase {
  const char* what;
  Formatted actual;
  const WCHAR* expected;
  const WCHAR* desktop = nullptr;  // where the desktop's wsprintfW answers otherwise
};

TEST_F(CrtTest, WsprintfConversions) {
  const WCHAR* nullWide = nullptr;
  const char* nullNarrow = nullptr;
  const FormatCase cases[] = {
      {"signed", Format(TEXT("%d|%i|%d"), 42, -42, 0), TEXT("42|-42|0")},
      {"int extremes", Format(TEXT("%d %d"), 2147483647, -2147483647 - 1), TEXT("2147483647 -2147483648")},
      {"unsigned of negative", Format(TEXT("%u"), -1), TEXT("4294967295")},
      {"hex", Format(TEXT("%x %X"), 0xBEEFu, 0xBEEFu), TEXT("beef BEEF")},
      {"hex prefix", Format(TEXT("%#x %#X %#x"), 255, 255, 0), TEXT("0xff 0XFF 0x0")},
      {"width", Format(TEXT("[%5d][%5s][%3c]"), 42, TEXT("ab"), TEXT('z')), TEXT("[   42][   ab][  z]")},
      {"too narrow", Format(TEXT("[%2d][%1s]"), 12345, TEXT("abc")), TEXT("[12345][abc]")},
      {"left", Format(TEXT("[%-5d][%-5s][%-05d]"), 42, TEXT("ab"), 7), TEXT("[42   ][ab   ][7    ]")},
      {"zero fill", Format(TEXT("[%05d][%05d][%08X][%#06x]"), 42, -42, 0xABCu, 0xab), TEXT("[00042][-0042][00000ABC][0x00ab]"),
       TEXT("[00042][-0042][00000ABC][0x0000ab]")},
      {"zero fill of a string", Format(TEXT("[%05s]"), TEXT("ab")), TEXT("[   ab]")},
      {"integer precision", Format(TEXT("[%.3d][%.3d][%6.3d][%.0d][%06.3d]"), 7, -7, 7, 0, 7),
       TEXT("[007][-007][   007][0][   007]"), TEXT("[007][-07][   007][0][000007]")},
      {"string precision", Format(TEXT("[%.3s][%5.2s][%.0s][%.9s]"), TEXT("abcdef"), TEXT("abcdef"), TEXT("abc"), TEXT("abc")),
       TEXT("[abc][   ab][][abc]"), TEXT("[abc][   ab][abc][abc]")},
      {"long is 32 bits", Format(TEXT("%ld %lu %lx"), -5, 0xFFFFFFFFu, 0xFFFFFFFFu), TEXT("-5 4294967295 ffffffff")},
      {"short", Format(TEXT("%hd %hu %hx"), 65535, 65537, 0x12345), TEXT("-1 1 2345"), TEXT("65535 65537 12345")},
      {"64 bits", Format(TEXT("%I64d %I64u %I64X"), -1000000000000LL, 18446744073709551615ULL, 0x123456789ABCULL),
       TEXT("-1000000000000 18446744073709551615 123456789ABC")},
      {"64 bits after 32", Format(TEXT("%d %I64d %d"), 1, 2LL, 3), TEXT("1 2 3")},
      {"sizes with I other than I64", Format(TEXT("%I32x %Id|"), 0xABu, static_cast<intptr_t>(6)), TEXT("I32x Id|"),
       TEXT("ab 6|")},
      {"wide and narrow characters", Format(TEXT("%c%C%hc%lc%wc"), TEXT('\u00e9'), 'b', 'c', TEXT('\u044f'), TEXT('e')),
       TEXT("\u00e9bc\u044fe")},
      {"wide and narrow strings", Format(TEXT("%s|%S|%hs|%ls|%ws|%lS"), TEXT("w\u00e9"), "n", "h", TEXT("l"), TEXT("w"), TEXT("L")),
       TEXT("w\u00e9|n|h|l|w|L")},
      {"narrow text is ANSI", Format(TEXT("%S %C"), "caf\xe9", '\x80'), TEXT("caf\u00e9 \u20ac")},
      {"null strings", Format(TEXT("%s %S %.2s"), nullWide, nullNarrow, nullWide), TEXT("(null) (null) (n")},
      {"percent", Format(TEXT("100%% %5%|")), TEXT("100% %|"), TEXT("100%      |")},
      {"pointer", Format(TEXT("%p"), reinterpret_cast<void*>(0x1234)), TEXT("00001234"), TEXT("0000000000001234")},
      {"unknown types are copied", Format(TEXT("%y %+d %5q %lld|"), 5), TEXT("y +d q ld|"), TEXT("y +d      q ld|")},
      {"lone percent at the end", Format(TEXT("abc%")), TEXT("abc")},
      {"width at the end", Format(TEXT("abc%-08")), TEXT("abc")},
      {"no conversions", Format(TEXT("plain text")), TEXT("plain text")},
      {"empty", Format(TEXT("")), TEXT("")},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.what);
    WString expected = c.desktop ? PerPlatform(c.expected, c.desktop) : c.expected;
    EXPECT_EQ(c.actual.text, expected);
    EXPECT_EQ(c.actual.result, static_cast<int>(expected.size()));
  }
}

TEST_F(CrtTest, WsprintfCutsAt1023Characters) {
  WString longText(1500, TEXT('x'));
  const struct {
    const char* what;
    Formatted actual;
    size_t length;
  } cases[] = {
      {"literal", Format(longText.c_str()), 1023},
      {"inside %s", Format(TEXT("ab%s"), longText.c_str()), 1023},
      {"inside padding", Format(TEXT("%2000d"), 5), 1023},
      {"exactly 1023 fits", Format(TEXT("%1023d"), 5), 1023},
      {"1022 with room to spare", Format(TEXT("%1021d!"), 5), 1022},
  };
  // Wine's wsprintfW writes as much but answers 1024 once the output reaches the 1023rd character.
  auto counted = [](size_t length) { return static_cast<int>(length == 1023 ? PerPlatform(1023, 1024) : length); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.actual.result, counted(c.length));
    EXPECT_EQ(c.actual.text.size(), c.length);
  }

  // The terminator is the 1024th character and nothing past it is touched.
  std::vector<WCHAR> buffer(1100, TEXT('#'));
  EXPECT_EQ(wsprintfW(buffer.data(), TEXT("%s"), longText.c_str()), counted(1023));
  EXPECT_EQ(buffer[1022], TEXT('x'));
  EXPECT_EQ(buffer[1023], 0);
  EXPECT_EQ(buffer[1024], TEXT('#'));
}

// Both platforms document that a character argument of zero is ignored; Wine writes it.
TEST_F(CrtTest, WsprintfLeavesOutACharacterOfZero) {
  WCHAR buffer[8];
  EXPECT_EQ(wsprintfW(buffer, TEXT("a%cb%3C|"), 0, 0), PerPlatform(3, 7));
  EXPECT_EQ(WString(buffer, PerPlatform(4, 8)),
            PerPlatform(WString(TEXT("ab|\0"), 4), WString(TEXT("a\0b  \0|\0"), 8)));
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
  EXPECT_EQ(FormatTwice(first, second, TEXT("%d %s %I64d"), 12, TEXT("ab"), 34LL), 8);
  EXPECT_EQ(Str(first), TEXT("12 ab 34"));
  EXPECT_EQ(Str(second), TEXT("12 ab 34"));
}

// Debug output follows the same rules, limit included.
TEST_F(CrtTest, DebugOutputIsFormattedLikeWsprintf) {
  WString longText(1500, TEXT('y'));
  NKDbgPrintfW(TEXT("%s: %05d %#x %S\r\n"), TEXT("Backeye"), 42, 0xAB, "ok");
  NKDbgPrintfW(TEXT("%s"), longText.c_str());
  std::vector<WString> lines = DebugLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], TEXT("Backeye: 00042 0xab ok\r\n"));
  EXPECT_EQ(lines[1], WString(1023, TEXT('y')));
}

TEST_F(CrtTest, WsprintfRejectsMissingBuffers) {
  UNIT_ONLY("the desktop's wsprintfW writes through a null buffer and faults");
  WCHAR buffer[4] = {TEXT('#'), TEXT('#'), 0, 0};
  SetLastError(0);
  EXPECT_EQ(wsprintfW(nullptr, TEXT("%d"), 1), 0);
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
      {TEXT("123"), 123},
      {TEXT(" \t\n\v\f\r-45"), -45},
      {TEXT("+7"), 7},
      {TEXT("00012"), 12},
      {TEXT("12abc"), 12},
      {TEXT("1 2"), 1},
      {TEXT("3.9"), 3},
      {TEXT(""), 0},
      {TEXT("abc"), 0},
      {TEXT("-"), 0},
      {TEXT("--5"), 0},
      {TEXT("- 5"), 0},
      {TEXT("\u00a05"), PerPlatform(0L, 5L)},  // a no-break space is not white space (the desktop skips it)
      {TEXT("\uff15"), PerPlatform(0L, 5L)},  // nor is a full-width digit a digit (the desktop reads it)
      {TEXT("2147483647"), 2147483647},
      {TEXT("-2147483648"), -2147483647L - 1},
      // Out of range wraps modulo 2^32, as the platform's 32-bit long does (the desktop saturates).
      {TEXT("2147483648"), PerPlatform(-2147483647L - 1, 2147483647L)},
      {TEXT("4294967297"), PerPlatform(1L, 2147483647L)},
      {TEXT("-4294967295"), PerPlatform(1L, -2147483647L - 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + Trace(c.text) + "\"");
    EXPECT_EQ(_wtol(c.text), c.value);
    EXPECT_EQ(_wtoi(c.text), static_cast<int>(c.value));
  }
}

TEST(Crt, Wcsstr) {
  const WCHAR* hay = TEXT("camera view");
  const struct {
    const WCHAR* needle;
    const WCHAR* expected;  // where in `hay`, or null
  } cases[] = {
      {TEXT("camera"), hay},     {TEXT("view"), hay + 7}, {TEXT("w"), hay + 10},     {TEXT(""), hay},
      {TEXT("viewer"), nullptr}, {TEXT("x"), nullptr},    {TEXT("Camera"), nullptr}, {TEXT("camera view!"), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Trace(c.needle));
    EXPECT_EQ(wcsstr(hay, c.needle), c.expected);
  }
  // A partial match that fails must not hide a match that starts inside it.
  const WCHAR* repeat = TEXT("aaab");
  EXPECT_EQ(wcsstr(repeat, TEXT("aab")), repeat + 1);
  const WCHAR* empty = TEXT("");
  EXPECT_EQ(wcsstr(empty, TEXT("")), PerPlatform(empty, static_cast<const WCHAR*>(nullptr)));  // Wine: null
  EXPECT_EQ(wcsstr(empty, TEXT("a")), nullptr);

  WCHAR writable[] = TEXT("key=value");
  WCHAR* at = wcsstr(writable, TEXT("="));
  ASSERT_EQ(at, writable + 3);
  *at = 0;
  EXPECT_EQ(Str(writable), TEXT("key"));
}

TEST(Crt, CopyAndConcatenate) {
  WCHAR buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), TEXT('#'));
  EXPECT_EQ(wcsncpy(buffer, TEXT("ab"), 5), buffer);
  EXPECT_EQ(WString(buffer, 6), WString(TEXT("ab\0\0\0#"), 6));  // zero-filled to the count

  std::fill(std::begin(buffer), std::end(buffer), TEXT('#'));
  wcsncpy(buffer, TEXT("abcdef"), 3);
  EXPECT_EQ(WString(buffer, 4), TEXT("abc#"));  // a long source is not terminated

  EXPECT_EQ(wcscpy(buffer, TEXT("ab")), buffer);
  EXPECT_EQ(wcscat(buffer, TEXT("cd")), buffer);
  EXPECT_EQ(Str(buffer), TEXT("abcd"));
  EXPECT_EQ(wcsncat(buffer, TEXT("efgh"), 2), buffer);
  EXPECT_EQ(Str(buffer), TEXT("abcdef"));  // wcsncat always terminates
  wcsncat(buffer, TEXT("g"), 5);
  EXPECT_EQ(Str(buffer), TEXT("abcdefg"));
  EXPECT_EQ(wcslen(buffer), 7u);
  EXPECT_EQ(wcslen(TEXT("")), 0u);
}

TEST(Crt, Compare) {
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  const struct {
    const WCHAR* a;
    const WCHAR* b;
    int exact;
    int folded;
  } cases[] = {
      {TEXT("abc"), TEXT("abc"), 0, 0},
      {TEXT("abc"), TEXT("abd"), -1, -1},
      {TEXT("abc"), TEXT("ab"), 1, 1},
      {TEXT(""), TEXT("a"), -1, -1},
      {TEXT("Backeye"), TEXT("BACKEYE"), 1, 0},
      // Beyond ASCII the platform folds too; the desktop's C runtime folds ASCII alone.
      {TEXT("\u00c9t\u00c9"), TEXT("\u00e9t\u00e9"), -1, PerPlatform(0, -1)},  // Latin-1
      {TEXT("\u042f"), TEXT("\u044f"), -1, PerPlatform(0, -1)},                // Cyrillic
      {TEXT("\u0391"), TEXT("\u03b1"), -1, PerPlatform(0, -1)},                // Greek
      {TEXT("_"), TEXT("A"), 1, -1},                          // the platform folds to lower case: '_' sorts before 'a'
      {TEXT("\xffff"), TEXT("a"), 1, 1},                      // code units compare unsigned
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Trace(c.a) + " / " + Trace(c.b));
    EXPECT_EQ(sign(wcscmp(c.a, c.b)), c.exact);
    EXPECT_EQ(sign(wcscmp(c.b, c.a)), -c.exact);
    EXPECT_EQ(sign(_wcsicmp(c.a, c.b)), c.folded);
  }
  EXPECT_EQ(wcsncmp(TEXT("abcX"), TEXT("abcY"), 3), 0);
  EXPECT_LT(wcsncmp(TEXT("abcX"), TEXT("abcY"), 4), 0);
  EXPECT_EQ(wcsncmp(TEXT("ab"), TEXT("ab"), 10), 0);  // stops at the terminator
  EXPECT_EQ(_wcsnicmp(TEXT("MDK1:"), TEXT("mdk1:x"), 5), 0);
  EXPECT_GT(_wcsnicmp(TEXT("MDK2"), TEXT("mdk1"), 4), 0);
  EXPECT_EQ(_wcsnicmp(TEXT("a"), TEXT("b"), 0), 0);
}

TEST(Crt, FindCharacter) {
  const WCHAR* s = TEXT("a/b/c");
  EXPECT_EQ(wcschr(s, TEXT('/')), s + 1);
  EXPECT_EQ(wcsrchr(s, TEXT('/')), s + 3);
  EXPECT_EQ(wcschr(s, TEXT('x')), nullptr);
  EXPECT_EQ(wcsrchr(s, TEXT('x')), nullptr);
  EXPECT_EQ(wcschr(s, 0), s + 5);  // the terminator is part of the string
  EXPECT_EQ(wcsrchr(s, 0), s + 5);
  WCHAR writable[] = TEXT("x.y");
  *wcsrchr(writable, TEXT('.')) = 0;
  EXPECT_EQ(Str(writable), TEXT("x"));
}

// The stand-in never takes the host down over a null string: it reads as empty.
// The string runtime reads and writes through what it is given, as the platform's does: a null
// string is a fault of the program, not an empty string.
TEST(Crt, NullStringsFault) {
  UNIT_ONLY("the desktop faults the same way; a fault under Wine goes to its debugger");
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  WCHAR buffer[4] = TEXT("ab");
  const WCHAR* none = nullptr;
  EXPECT_DEATH(wcslen(none), "");
  EXPECT_DEATH(wcscmp(none, TEXT("")), "");
  EXPECT_DEATH(_wcsicmp(TEXT("a"), none), "");
  EXPECT_DEATH(wcscat(buffer, none), "");
  EXPECT_DEATH(wcscpy(nullptr, TEXT("a")), "");
  EXPECT_DEATH(wcsstr(none, TEXT("a")), "");
  EXPECT_DEATH(wcschr(none, TEXT('a')), "");
  EXPECT_DEATH(_wtol(none), "");
}

// ---------------------------------------------------------------------------------------------
// Code pages

struct Decoded {
  int result;
  DWORD error;
  WString text;
};

Decoded ToWide(UINT cp, DWORD flags, const std::string& bytes, int count = -2, int room = 64) {
  std::vector<WCHAR> buffer(room > 0 ? room : 1, TEXT('#'));
  SetLastError(0);
  int result = MultiByteToWideChar(cp, flags, bytes.c_str(), count == -2 ? static_cast<int>(bytes.size()) : count,
                                   room > 0 ? buffer.data() : nullptr, room);
  DWORD error = GetLastError();
  return {result, error, WString(buffer.data(), result > 0 && room > 0 ? result : 0)};
}

TEST_F(CrtTest, MultiByteToWideCharLengths) {
  // An explicit count converts just those bytes: no terminator is added.
  Decoded explicitCount = ToWide(CP_UTF8, 0, "abc", 2);
  EXPECT_EQ(explicitCount.result, 2);
  EXPECT_EQ(explicitCount.text, TEXT("ab"));

  // -1 reads to the terminator and converts it too.
  Decoded terminated = ToWide(CP_UTF8, 0, "abc", -1);
  EXPECT_EQ(terminated.result, 4);
  EXPECT_EQ(terminated.text, WString(TEXT("abc\0"), 4));

  // No room asks for the size; a buffer of exactly that size is enough.
  EXPECT_EQ(ToWide(1252, 0, "abc", -1, 0).result, 4);
  EXPECT_EQ(ToWide(CP_UTF8, 0, "\xc3\xa9\xe2\x82\xac", -2, 0).result, 2);
  EXPECT_EQ(ToWide(CP_UTF8, 0, "abc", -1, 4).result, 4);

  for (UINT cp : {static_cast<UINT>(CP_UTF8), 1252u}) {
    Decoded small = ToWide(cp, 0, "abc", -1, 3);
    EXPECT_EQ(small.result, 0) << cp;
    EXPECT_EQ(small.error, static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER)) << cp;
  }
}

TEST_F(CrtTest, MultiByteToWideCharCodePages) {
  const struct {
    const char* what;
    UINT cp;
    DWORD flags;
    std::string bytes;
    WString text;
    const WCHAR* desktop = nullptr;  // where the desktop decodes otherwise
  } cases[] = {
      {"1252 high bytes", 1252, 0, "\x80\xe9\x9f\xff", TEXT("\u20ac\u00e9\u0178\u00ff")},
      {"1252 unassigned bytes are C1 controls", 1252, MB_ERR_INVALID_CHARS, "\x81\x8d\x8f\x90\x9d",
       TEXT("\u0081\u008d\u008f\u0090\u009d")},
      {"CP_ACP is 1252", CP_ACP, MB_PRECOMPOSED, "\x80\xe9", TEXT("\u20ac\u00e9")},
      {"CP_OEMCP is 437", CP_OEMCP, 0, "\x82\x9c", TEXT("\u00e9\u00a3")},
      {"1251", 1251, 0, "\xc0\xff\x98", TEXT("\u0410\u044f\u0098")},
      {"936 double bytes", 936, 0, "A\xc4\xe3\xba\xc3", TEXT("A\u4f60\u597d")},
      {"936 euro", 936, 0, "\x80", TEXT("\u20ac")},
      {"936 lone lead byte", 936, 0, "A\xc4", TEXT("A?")},
      {"936 bad trail byte keeps the ASCII after it", 936, 0, "\x81\x7f\x42", TEXT("?\u007fB"), TEXT("?B")},
      {"UTF-8", CP_UTF8, 0, "h\xc3\xa9\xe2\x82\xac", TEXT("h\u00e9\u20ac")},
      {"UTF-8 outside the BMP", CP_UTF8, MB_ERR_INVALID_CHARS, "\xf0\x9f\x98\x80", TEXT("\xd83d\xde00")},
      {"UTF-8 byte order mark stays", CP_UTF8, 0, "\xef\xbb\xbfx", TEXT("\ufeffx")},
      {"UTF-8 invalid byte", CP_UTF8, 0, "a\xff\x62", TEXT("a\ufffdb")},
      {"UTF-8 truncated sequence is one replacement", CP_UTF8, 0, "\xe2\x82\x41", TEXT("\ufffdA")},
      {"UTF-8 truncated at the end", CP_UTF8, 0, "A\xf0\x9f\x98", TEXT("A\ufffd")},
      {"UTF-8 overlong", CP_UTF8, 0, "\xc0\x80", TEXT("\ufffd\ufffd")},
      {"UTF-8 encoded surrogate", CP_UTF8, 0, "\xed\xa0\x80", TEXT("\ufffd\ufffd\ufffd"), TEXT("\ufffd\ufffd")},
      {"UTF-8 past U+10FFFF", CP_UTF8, 0, "\xf4\x90\x80\x80", TEXT("\ufffd\ufffd\ufffd\ufffd"),
       TEXT("\ufffd\ufffd\ufffd")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Decoded d = ToWide(c.cp, c.flags, c.bytes);
    WString text = c.desktop ? PerPlatform(c.text, WString(c.desktop)) : c.text;
    EXPECT_EQ(d.result, static_cast<int>(text.size()));
    EXPECT_EQ(d.text, text);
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
    bool desktopConverts = false;  // the desktop converts where the unit refuses
  } cases[] = {
      {"invalid UTF-8, strict", CP_UTF8, MB_ERR_INVALID_CHARS, "a\xff", 2, buffer, 8, ERROR_NO_UNICODE_TRANSLATION},
      {"strict size query", CP_UTF8, MB_ERR_INVALID_CHARS, "\xc0\x80", 2, nullptr, 0, ERROR_NO_UNICODE_TRANSLATION},
      {"lone lead byte, strict", 936, MB_ERR_INVALID_CHARS, "A\xc4", 2, buffer, 8, ERROR_NO_UNICODE_TRANSLATION},
      {"unknown code page", 12345, 0, "a", 1, buffer, 8, ERROR_INVALID_PARAMETER},
      {"UTF-7 is not carried", CP_UTF7, 0, "a", 1, buffer, 8, ERROR_INVALID_PARAMETER, true},
      {"null source", CP_UTF8, 0, nullptr, 1, buffer, 8, ERROR_INVALID_PARAMETER},
      {"zero bytes", CP_UTF8, 0, "a", 0, buffer, 8, ERROR_INVALID_PARAMETER},
      {"count below -1", CP_UTF8, 0, "a", -2, buffer, 8, ERROR_INVALID_PARAMETER, true},
      {"room without a buffer", CP_UTF8, 0, "a", 1, nullptr, 8, ERROR_INVALID_PARAMETER},
      {"negative room", CP_UTF8, 0, "a", 1, buffer, -1, ERROR_INVALID_PARAMETER},
      {"UTF-8 takes no composition flags", CP_UTF8, MB_PRECOMPOSED, "a", 1, buffer, 8, ERROR_INVALID_FLAGS, true},
      {"precomposed and composite", 1252, MB_PRECOMPOSED | MB_COMPOSITE, "a", 1, buffer, 8, ERROR_INVALID_FLAGS, true},
      {"unknown flag", 1252, 0x100, "a", 1, buffer, 8, ERROR_INVALID_FLAGS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetLastError(0);
    int result = MultiByteToWideChar(c.cp, c.flags, c.bytes, c.count, c.out, c.room);
    if (c.desktopConverts && !OnTheUnit()) {
      EXPECT_GT(result, 0);
      EXPECT_EQ(GetLastError(), 0u);
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
}

struct Encoded {
  int result;
  DWORD error;
  std::string bytes;
  BOOL usedDefault;
};

Encoded ToBytes(UINT cp, const WString& text, const char* defaultChar = nullptr, bool askUsed = true,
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
    WString text;
    const char* defaultChar;
    std::string bytes;
    BOOL usedDefault;
    const char* desktop = nullptr;  // where the desktop encodes otherwise
  } cases[] = {
      {"1252", 1252, TEXT("\u20ac\u00e9x"), nullptr, "\x80\xe9x", FALSE},
      {"1252 C1 controls", 1252, TEXT("\u0081\u009d"), nullptr, "\x81\x9d", FALSE},
      {"1252 lacks Cyrillic", 1252, TEXT("a\u044fb"), nullptr, "a?b", TRUE},
      {"own default", CP_ACP, TEXT("\u044f"), "*", "*", TRUE},
      {"one default for a surrogate pair", 1252, TEXT("\xd83d\xde00!"), nullptr, "?!", TRUE, "?\?!"},
      {"unpaired surrogate", 1251, TEXT("\xdc00\u044f"), nullptr, "?\xff", TRUE},
      {"936", 936, TEXT("\u4f60\u597d"), nullptr, "\xc4\xe3\xba\xc3", FALSE},
      {"936 double-byte default", 936, TEXT("\u0e01"), "\xa1\xa1", "\xa1\xa1", TRUE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Encoded e = ToBytes(c.cp, c.text, c.defaultChar);
    std::string bytes = c.desktop ? PerPlatform(c.bytes, std::string(c.desktop)) : c.bytes;
    EXPECT_EQ(e.result, static_cast<int>(bytes.size()));
    EXPECT_EQ(e.bytes, bytes);
    EXPECT_EQ(e.usedDefault, c.usedDefault);
  }

  Encoded utf8 = ToBytes(CP_UTF8, TEXT("h\u00e9\xd83d\xde00\xd800"), nullptr, false);
  EXPECT_EQ(utf8.bytes, "h\xc3\xa9\xf0\x9f\x98\x80\xef\xbf\xbd");  // an unpaired surrogate becomes U+FFFD

  char terminated[8];
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, TEXT("ab"), -1, terminated, 8, nullptr, nullptr), 3);
  EXPECT_EQ(std::string(terminated, 3), std::string("ab\0", 3));
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, TEXT("\u20ac"), -1, nullptr, 0, nullptr, nullptr), 4);
}

TEST_F(CrtTest, WideCharToMultiByteFailures) {
  Encoded small = ToBytes(CP_UTF8, TEXT("\u20ac"), nullptr, false, 2);
  EXPECT_EQ(small.result, 0);
  EXPECT_EQ(small.error, static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  // UTF-8 has no default character to use or to report (Wine converts all the same).
  DWORD noDefault = PerPlatform<DWORD>(ERROR_INVALID_PARAMETER, ERROR_SUCCESS);
  EXPECT_EQ(ToBytes(CP_UTF8, TEXT("a"), "?", false).error, noDefault);
  EXPECT_EQ(ToBytes(CP_UTF8, TEXT("a"), nullptr, true).error, noDefault);
  EXPECT_EQ(ToBytes(4242, TEXT("a")).error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // A single-byte page's text that does not fit leaves the buffer as it was (the desktop leaves as
  // much as fitted); one that fits only because a surrogate pair takes one default goes in whole
  // (the desktop takes two).
  char room[3] = {'#', '#', '#'};
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(1252, 0, TEXT("abcd"), 4, room, 3, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::string(room, 3), PerPlatform<std::string>("###", "abc"));
  Encoded pair = ToBytes(1252, TEXT("\xd83d\xde00!"), nullptr, true, 2);
  EXPECT_EQ(pair.result, PerPlatform(2, 0));
  EXPECT_EQ(pair.bytes, PerPlatform<std::string>("?!", ""));

  char out[4];
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, nullptr, 1, out, 4, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // 0x80 is no flag of the platform's; the desktop knows it as WC_ERR_INVALID_CHARS.
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0x80, TEXT("a"), 1, out, 4, nullptr, nullptr), PerPlatform(0, 1));
  EXPECT_EQ(GetLastError(), PerPlatform<DWORD>(ERROR_INVALID_FLAGS, ERROR_SUCCESS));
}

}  // namespace
