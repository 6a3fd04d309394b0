// The formatting engine of wsprintfW, wvsprintfW and NKDbgPrintfW, so that every formatted text
// of the unit follows the same rules.
#pragma once

#include <stdarg.h>

#include <cstddef>
#include <string>

namespace unit {

// Formats `fmt` with the platform's wsprintf rules, at most `limit` - 1 characters (`limit` counts
// the terminator that the caller adds). `args` is copied, never advanced, so the caller's list can
// be used again.
//
//   %[-][#][0][width][.precision][size]type
//
// type: d i (signed), u, x X (hexadecimal), p (a pointer as 8 upper-case hex digits, more only for
// a value past 32 bits), c (a WCHAR, promoted to int), C (a char), s (a WCHAR string), S (a char
// string in the ANSI code page), %. Size: l (32 bits, the platform's long), h (16 bits), I64 (64
// bits); with characters and strings, h asks for the char forms and l or w for the WCHAR forms,
// whatever the case of the type.
//
// '-' aligns left; '0' fills an integer's width with zeros after any sign or prefix (unless a
// precision is given, which sets the zeros itself; strings are always filled with spaces); '#'
// puts 0x or 0X before every hexadecimal value, zero included. Precision is the most characters of
// a string and the fewest digits of an integer (an integer always has at least one digit). A null
// string prints "(null)".
//
// There is no '*', '+' or ' ': as with any unknown type, the character where the type should be is
// copied and the flags, width and size before it are dropped, so "%+d" gives "+d". A '%' that ends
// the format prints nothing. Formatting stops when the limit is reached.
std::u16string FormatW(const char16_t* fmt, va_list args, size_t limit);

}  // namespace unit
