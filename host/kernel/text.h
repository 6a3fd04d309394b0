// Conversions between the unit's UTF-16 text and the host's UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "utf.h"

namespace unit {

// Both replace what is malformed (an unpaired surrogate, a byte that starts no well-formed
// sequence) with U+FFFD: the stand-in's own text is for people to read, and never fails.
std::string ToUtf8(std::u16string_view text);
std::u16string ToUtf16(std::string_view text);
// Case-insensitive comparison as the platform does for names (ASCII and Latin-1 letters).
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
std::u16string UpperCase(std::u16string_view text);
// A NUL-terminated UTF-16 string from the unit, read safely (null gives an empty view).
std::u16string_view View(const char16_t* text);

}  // namespace unit
