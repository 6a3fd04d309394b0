// Text of the script.
#include "literals.h"

#include <vector>

namespace unitrc {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendCodePoint(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// One UTF-8 sequence at bytes[at]; 0 when it is not well formed (overlong, a surrogate, past
// U+10FFFF, cut short).
size_t DecodeUtf8(std::string_view bytes, size_t at, char32_t& cp) {
  unsigned char lead = static_cast<unsigned char>(bytes[at]);
  size_t length;
  char32_t min;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, min = 0x80, cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, min = 0x800, cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, min = 0x10000, cp = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    unsigned char next = static_cast<unsigned char>(bytes[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (next & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::u16string DecodeString(const Token& token) {
  std::string_view raw = token.text;
  size_t at = token.wide ? 2 : 1;            // past L and the opening quote
  size_t end = raw.size() > at ? raw.size() - 1 : at;  // the closing quote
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
      at += 2;
      continue;
    }
    if (c != '\\') {
      if (token.wide) {
        char32_t cp;
        size_t length = DecodeUtf8(raw, at, cp);
        if (length == 0 || at + length > end) Fail(where(at), "invalid UTF-8 in string");
        AppendCodePoint(wide, cp);
        at += length;
      } else {
        unit(static_cast<unsigned char>(c), start);
        ++at;
      }
      continue;
    }
    ++at;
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
        for (int digits = 1; digits < 3 && at < end && raw[at] >= '0' && raw[at] <= '7'; ++digits, ++at)
          value = value * 8 + static_cast<uint32_t>(raw[at] - '0');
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
    if (length == 0) Fail(where(from[i]), "invalid UTF-8 in string (scripts are read as UTF-8)");
    AppendCodePoint(text, cp);
    i += length;
  }
  return text;
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | cp >> 6));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | cp >> 12));
      out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | cp >> 18));
      out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::u16string UpperCase(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c = static_cast<char16_t>(c - 0x20);
  }
  return out;
}

}  // namespace unitrc
