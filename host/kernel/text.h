// Conversions between the unit's UTF-16 text and the host's UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace unit {

std::string ToUtf8(std::u16string_view text);
// Appends a code point as one UTF-16 unit or a surrogate pair.
inline void AppendUtf16(std::u16string& out, char32_t c) {
  if (c >= 0x10000) {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  } else {
    out += static_cast<char16_t>(c);
  }
}
std::u16string ToUtf16(std::string_view text);
// Case-insensitive comparison as the platform does for names (ASCII and Latin-1 letters).
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
std::u16string UpperCase(std::u16string_view text);
// A NUL-terminated UTF-16 string from the unit, read safely (null gives an empty view).
std::u16string_view View(const char16_t* text);

}  // namespace unit
