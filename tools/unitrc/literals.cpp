// Text of the script.
#include "literals.h"

#include <vector>

#include "utf.h"

namespace unitrc {
namespace {

// Decodes the raw spelling of a string token into UTF-16. DecodeString walks the text between the
// quotes and passes escape values to a lambda that appends a unit to a wide string or a byte to a
// narrow one. Narrow bytes are read as UTF-8 in a second pass, so neighbouring escapes can form
// one character together. Errors leave through Fail with a place inside the literal. ToUtf8 and
// UpperCase work on text that is already UTF-16.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

using codec::AppendUtf16;

// One UTF-8 sequence at bytes[at]; 0 when it is not well formed (overlong, a surrogate, past
// U+10FFFF, cut short): a script with malformed text is refused.
size_t DecodeUtf8(std::string_view bytes, size_t at, char32_t& cp) {
  const codec::Decoded d = codec::DecodeUtf8(bytes, at);
  cp = d.code;
  return d.valid ? d.length : 0;
}

}  // namespace

std::u16string DecodeString(const Token& token) {
  std::string_view raw = token.text;
  size_t at = token.wide ? 2 : 1;            // past L and the opening quote
  // For "" the size is 2 and both at and end are 1, so the loop does not run and the result is
  // empty.
  size_t end = raw.size() > at ? raw.size() - 1 : at;  // the closing quote
  // Adding the offset to the column is enough because the lexer ends a string at a newline, so a
  // token stays on one line.
  auto where = [&](size_t offset) { return Position{token.where.file, token.where.line, token.where.column + static_cast<int>(offset)}; };

  // A narrow string collects bytes first (with the offset each came from, for errors), then reads
  // them as UTF-8; a wide string appends units as it goes.
  std::string bytes;
  std::vector<size_t> from;
  std::u16string wide;
  auto unit = [&](uint32_t value, size_t offset) {
    if (token.wide) {
      wide.push_back(static_cast<char16_t>(value));
    } else {
      bytes.push_back(static_cast<char>(value));
      from.push_back(offset);
    }
  };

  while (at < end) {
    char c = raw[at];
    size_t start = at;
    if (c == '"') {  // the first of a doubled quote
      unit('"', start);
      // Skips both quotes: "a""b" decodes to a"b.
      at += 2;
      continue;
    }
    if (c != '\\') {
      if (token.wide) {
        char32_t cp;
        size_t length = DecodeUtf8(raw, at, cp);
        if (length == 0 || at + length > end) Fail(where(at), "invalid UTF-8 in string");
        AppendUtf16(wide, cp);
        at += length;
      } else {
        // Bytes above 0x7F go through singly, to be joined and checked in the second pass.
        unit(static_cast<unsigned char>(c), start);
        ++at;
      }
      continue;
    }
    ++at;
    // With nothing left after the backslash, '\0' matches no case and ends in the default branch
    // as an unknown escape.
    char e = at < end ? raw[at] : '\0';
    ++at;
    switch (e) {
      case 'n': unit('\n', start); break;
      case 't': unit('\t', start); break;
      case 'r': unit('\r', start); break;
      case 'a': unit('\a', start); break;
      case 'b': unit('\b', start); break;
      case 'f': unit('\f', start); break;
      case 'v': unit('\v', start); break;
      case '\\': unit('\\', start); break;
      case '"': unit('"', start); break;
      case '\'': unit('\'', start); break;
      case '?': unit('?', start); break;
      case 'x': case 'X': {
        // The limit decides where the escape stops: in a narrow string \x414 is the byte 0x41
        // followed by the character 4, in a wide one it is the single unit 0x414.
        size_t maxDigits = token.wide ? 4 : 2;
        uint32_t value = 0;
        size_t digits = 0;
        while (digits < maxDigits && at < end && HexValue(raw[at]) >= 0) {
          value = value * 16 + static_cast<uint32_t>(HexValue(raw[at]));
          ++at, ++digits;
        }
        if (digits == 0) Fail(where(start), "\\x used with no following hex digits");
        unit(value, start);
        break;
      }
      case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
        uint32_t value = static_cast<uint32_t>(e - '0');
        // The first digit is already in value, so at most two more are read: \101 gives (1 * 8 +
        // 0) * 8 + 1 = 65.
        for (int digits = 1; digits < 3 && at < end && raw[at] >= '0' && raw[at] <= '7'; ++digits, ++at)
          value = value * 8 + static_cast<uint32_t>(raw[at] - '0');
        // Three octal digits reach 511, which fits a UTF-16 unit but not a byte, so \400 is
        // refused in narrow strings only.
        if (!token.wide && value > 0xFF) Fail(where(start), "octal escape sequence out of range");
        unit(value, start);
        break;
      }
      default: {
        std::string shown = e >= 0x21 && e <= 0x7E ? std::string(1, e) : std::string();
        Fail(where(start), shown.empty() ? "unknown escape sequence" : "unknown escape sequence '\\" + shown + "'");
      }
    }
  }
  if (token.wide) return wide;

  std::u16string text;
  for (size_t i = 0; i < bytes.size();) {
    char32_t cp;
    size_t length = DecodeUtf8(bytes, i, cp);
    // from leads back to the script: a bad byte made by an escape is reported at that escape's
    // backslash.
    if (length == 0) Fail(where(from[i]), "invalid UTF-8 in string (scripts are read as UTF-8)");
    AppendUtf16(text, cp);
    i += length;
  }
  return text;
}

// A wide escape such as \xD800 can leave half a surrogate pair in the text, which has no UTF-8
// form; the Replace mode is chosen for such input.
std::string ToUtf8(std::u16string_view text) { return *codec::Utf16ToUtf8(text, codec::OnError::Replace); }

std::u16string UpperCase(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    // Lower and upper case lie 0x20 apart in both ranges: 0xE9 becomes 0xC9. 0xF7 is the division
    // sign, not a letter, and 0xFF is left alone because its capital lies outside Latin-1.
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c = static_cast<char16_t>(c - 0x20);
  }
  return out;
}

}  // namespace unitrc
