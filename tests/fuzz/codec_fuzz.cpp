// The codec on any bytes, read as UTF-8 and as UTF-16LE: replacing always succeeds and gives text
// that converts back without a fault, and text that is accepted strictly comes back byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "utf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string replaced = *codec::Utf8ToUtf16(bytes, codec::OnError::Replace);
  const auto back = codec::Utf16ToUtf8(replaced, codec::OnError::Reject);
  if (!back) std::abort();
  if (const auto strict = codec::Utf8ToUtf16(bytes, codec::OnError::Reject)) {
    if (*strict != replaced || *back != bytes) std::abort();
  }

  std::u16string units(size / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  const std::string utf8 = *codec::Utf16ToUtf8(units, codec::OnError::Replace);
  if (!codec::Utf8ToUtf16(utf8, codec::OnError::Reject)) std::abort();
  if (const auto strict = codec::Utf16ToUtf8(units, codec::OnError::Reject)) {
    if (*codec::Utf8ToUtf16(*strict, codec::OnError::Reject) != units) std::abort();
  }
  return 0;
}
