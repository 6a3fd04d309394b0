// UTF-8 and UTF-16, one code point at a time, by the Unicode standard's rules: a well-formed UTF-8
// sequence is the shortest form of a scalar value (no overlong forms, no surrogates, nothing past
// U+10FFFF), and a surrogate in UTF-16 counts only with its partner. What a caller does with a
// malformed part (replace it with U+FFFD or refuse the text) is its own policy, a parameter here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace codec {

inline constexpr char32_t kReplacement = 0xFFFD;

constexpr bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
constexpr bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// One code point read from a text: `length` code units used. A malformed part has valid = false,
// code = U+FFFD and, in UTF-8, the length of its maximal ill-formed subpart (the longest start of a
// well-formed sequence, or the single byte where none starts), so that replacing each such part
// with one U+FFFD follows the standard's recommended practice; in UTF-16 an unpaired surrogate,
// length 1.
struct Decoded {
  char32_t code = 0;
  size_t length = 1;
  bool valid = true;
};

// The code point that starts at bytes[at] (at < bytes.size()).
constexpr Decoded DecodeUtf8(std::string_view bytes, size_t at) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(bytes[at + k]); };
  const uint8_t lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};
  if (lead < 0xC2 || lead > 0xF4) return {kReplacement, 1, false};
  const size_t needed = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // The second byte's range leaves out overlong forms, surrogates and values past U+10FFFF.
  const uint8_t low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const uint8_t high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  char32_t code = lead & (needed == 2 ? 0x1F : needed == 3 ? 0x0F : 0x07);
  const size_t left = bytes.size() - at;
  for (size_t k = 1; k < needed; ++k) {
    const uint8_t lo = k == 1 ? low : 0x80;
    const uint8_t hi = k == 1 ? high : 0xBF;
    if (k >= left || byte(k) < lo || byte(k) > hi) return {kReplacement, k, false};
    code = code << 6 | (byte(k) & 0x3F);
  }
  return {code, needed, true};
}

// The code point that starts at text[at] (at < text.size()).
constexpr Decoded DecodeUtf16(std::u16string_view text, size_t at) {
  const char32_t unit = text[at];
  if (!IsSurrogate(unit)) return {unit, 1, true};
  if (IsHighSurrogate(unit) && at + 1 < text.size() && IsLowSurrogate(text[at + 1])) {
    return {0x10000 + ((unit - 0xD800) << 10) + (text[at + 1] - 0xDC00), 2, true};
  }
  return {kReplacement, 1, false};
}

// Appends a scalar value (not a surrogate, at most U+10FFFF).
inline void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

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

// What a whole-text conversion does with a malformed part.
enum class OnError {
  Replace,  // each malformed part becomes one U+FFFD; the conversion always succeeds
  Reject,   // the conversion fails (no value)
};

inline std::optional<std::u16string> Utf8ToUtf16(std::string_view bytes, OnError onError) {
  std::u16string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const Decoded d = DecodeUtf8(bytes, i);
    if (!d.valid && onError == OnError::Reject) return std::nullopt;
    AppendUtf16(out, d.code);
    i += d.length;
  }
  return out;
}

inline std::optional<std::string> Utf16ToUtf8(std::u16string_view text, OnError onError) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const Decoded d = DecodeUtf16(text, i);
    if (!d.valid && onError == OnError::Reject) return std::nullopt;
    AppendUtf8(out, d.code);
    i += d.length;
  }
  return out;
}

}  // namespace codec
