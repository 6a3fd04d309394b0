#include "crt/transcode.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "crt/iconv_cache.h"
#include "utf.h"

namespace unit::crt {
namespace {

constexpr char16_t kReplacement = codec::kReplacement;
constexpr char16_t kLegacyDefault = u'?';

// Bytes 0x80-0x9F that the platform's tables map to the C1 control of the same value although
// the code page assigns them no character; iconv refuses them. Kept so that any byte of these
// single-byte pages survives a round trip through UTF-16, as it does on the platform.
bool IsC1Hole(unsigned page, unsigned value) {
  switch (page) {
    case 1252:
      return value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D;
    case 1251:
      return value == 0x98;
    default:
      return false;
  }
}

void AppendUnits(const std::string& raw, std::u16string& out) {
  size_t start = out.size();
  out.resize(start + raw.size() / 2);
  std::memcpy(out.data() + start, raw.data(), raw.size() / 2 * 2);
}

}  // namespace

TranscodeStatus Decode(const CodePage& page, std::string_view bytes, bool strict, std::u16string& out) {
  Converter* converter = CachedConverter(page, Direction::ToUtf16);
  if (!converter) return TranscodeStatus::Unavailable;
  const char* in = bytes.data();
  size_t left = bytes.size();
  std::string raw;
  for (;;) {
    int error = converter->Convert(in, left, raw);
    AppendUnits(raw, out);
    raw.clear();
    if (error == 0) return TranscodeStatus::Ok;
    if (error != EILSEQ && error != EINVAL) return TranscodeStatus::Unavailable;

    std::string_view rest(in, left);
    auto value = static_cast<uint8_t>(rest[0]);
    size_t skip = 1;
    if (page.kind == CodePageKind::SingleByte && IsC1Hole(page.id, value)) {
      out.push_back(value);
    } else if (strict) {
      return TranscodeStatus::InvalidInput;
    } else if (page.kind == CodePageKind::Utf8) {
      // One U+FFFD for each maximal invalid subsequence, as the codec measures it.
      skip = codec::DecodeUtf8(rest, 0).length;
      out.push_back(kReplacement);
    } else {
      // A double-byte lead with a bad trail byte loses only the lead: the trail byte is read
      // again on its own, so an ASCII character after a damaged one survives.
      out.push_back(kLegacyDefault);
    }
    in += skip;
    left -= skip;
    converter->Reset();
  }
}

TranscodeStatus Encode(const CodePage& page, std::u16string_view text, std::string_view defaultChar, std::string& out,
                       bool& usedDefault) {
  usedDefault = false;
  Converter* converter = CachedConverter(page, Direction::FromUtf16);
  if (!converter) return TranscodeStatus::Unavailable;
  const char* in = reinterpret_cast<const char*>(text.data());
  size_t left = text.size() * sizeof(char16_t);
  for (;;) {
    int error = converter->Convert(in, left, out);
    if (error == 0) return TranscodeStatus::Ok;
    if ((error != EILSEQ && error != EINVAL) || left % 2 != 0) return TranscodeStatus::Unavailable;

    size_t at = text.size() - left / 2;
    char16_t unit = text[at];
    size_t skip = 1;
    if (page.kind == CodePageKind::SingleByte && IsC1Hole(page.id, unit)) {
      out.push_back(static_cast<char>(unit));
    } else if (page.kind == CodePageKind::Utf8) {
      out += "\xEF\xBF\xBD";  // an unpaired surrogate
    } else {
      // A character outside the page, or an unpaired surrogate: one default for each.
      skip = codec::DecodeUtf16(text, at).length;
      out.append(defaultChar);
      usedDefault = true;
    }
    in += skip * sizeof(char16_t);
    left -= skip * sizeof(char16_t);
    converter->Reset();
  }
}

}  // namespace unit::crt
