// UTF-16 and UTF-8 conversions for the stand-in's own use.
#include "text.h"

namespace unit {

std::string ToUtf8(std::u16string_view text) { return *codec::Utf16ToUtf8(text, codec::OnError::Replace); }

std::u16string ToUtf16(std::string_view text) { return *codec::Utf8ToUtf16(text, codec::OnError::Replace); }

static char16_t Fold(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
  return c;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

std::u16string UpperCase(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) c = Fold(c);
  return out;
}

std::u16string_view View(const char16_t* text) {
  if (!text) return {};
  size_t n = 0;
  while (text[n]) ++n;
  return {text, n};
}

}  // namespace unit
