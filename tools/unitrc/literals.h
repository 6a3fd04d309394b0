// Text of the script: string literals with the resource compiler's escapes, and UTF-8 / UTF-16.
#pragma once

#include <string>
#include <string_view>

#include "lexer.h"

namespace unitrc {

// The text of a string literal token. A narrow string is the script's code page, UTF-8: its escapes
// make bytes, and the bytes must form UTF-8. A wide string's escapes make UTF-16 units directly
// (\x takes up to four hex digits there, two in a narrow string). "" stands for one quote.
std::u16string DecodeString(const Token& token);

std::string ToUtf8(std::u16string_view text);

// Resource names are kept in upper case, as the platform's compiler keeps them (ASCII and Latin-1).
std::u16string UpperCase(std::u16string_view text);

}  // namespace unitrc
