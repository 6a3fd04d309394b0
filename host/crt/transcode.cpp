#include "crt/transcode.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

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

// A single-byte page as two tables, built once from iconv: bytes to UTF-16 units, and back.
// Converting a large text is then a lookup a character instead of iconv's per-call work.
struct SingleByteTable {
  std::array<char16_t, 256> toUnit{};
  std::array<bool, 256> defined{};
  bool allDefined = false;
  std::array<int16_t, 65536> toByte{};  // -1: not in the page
};

std::unique_ptr<SingleByteTable> BuildTable(const CodePage& page) {
  Converter* converter = CachedConverter(page, Direction::ToUtf16);
  if (!converter) return nullptr;
  auto table = std::make_unique<SingleByteTable>();
  table->toByte.fill(-1);
  for (unsigned value = 0; value < 256; ++value) {
    const char byte = static_cast<char>(value);
    const char* in = &byte;
    size_t left = 1;
    std::string raw;
    converter->Reset();
    const int error = converter->Convert(in, left, raw);
    char16_t unit = 0;
    if (error == 0 && raw.size() == 2) {
      std::memcpy(&unit, raw.data(), 2);
    } else if (IsC1Hole(page.id, value)) {
      unit = static_cast<char16_t>(value);
    } else {
      continue;
    }
    table->toUnit[value] = unit;
    table->defined[value] = true;
    if (table->toByte[unit] < 0) table->toByte[unit] = static_cast<int16_t>(value);
  }
  converter->Reset();
  table->allDefined = std::all_of(table->defined.begin(), table->defined.end(), [](bool d) { return d; });
  return table;
}

// The table of a single-byte page; null when iconv cannot convert it. Tables are shared by all
// host threads and never change once built.
const SingleByteTable* TableOf(const CodePage& page) {
  static std::mutex lock;
  static std::map<unsigned, std::unique_ptr<SingleByteTable>> tables;
  std::lock_guard guard(lock);
  auto [it, added] = tables.try_emplace(page.id);
  if (added) it->second = BuildTable(page);
  return it->second.get();
}

// Writes one unit for each byte into `to`; with `strict`, an undefined byte fails before anything
// is written. A null `to` only checks.
TranscodeStatus DecodeSingleByteTo(const SingleByteTable& table, std::string_view bytes, bool strict, char16_t* to) {
  if (strict && !table.allDefined) {
    for (const char byte : bytes) {
      if (!table.defined[static_cast<uint8_t>(byte)]) return TranscodeStatus::InvalidInput;
    }
  }
  if (!to) return TranscodeStatus::Ok;
  if (table.allDefined) {
    for (size_t i = 0; i < bytes.size(); ++i) to[i] = table.toUnit[static_cast<uint8_t>(bytes[i])];
    return TranscodeStatus::Ok;
  }
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto value = static_cast<uint8_t>(bytes[i]);
    to[i] = table.defined[value] ? table.toUnit[value] : kLegacyDefault;
  }
  return TranscodeStatus::Ok;
}

TranscodeStatus DecodeSingleByte(const SingleByteTable& table, std::string_view bytes, bool strict,
                                 std::u16string& out) {
  const size_t start = out.size();
  out.resize(start + bytes.size());
  const TranscodeStatus status = DecodeSingleByteTo(table, bytes, strict, out.data() + start);
  if (status != TranscodeStatus::Ok) out.resize(start);
  return status;
}

// Calls `put` with each byte of the text in turn: a character of the page is its byte; one outside
// it, or an unpaired surrogate, is one default.
template <typename Put>
void EncodeEachByte(const SingleByteTable& table, std::u16string_view text, std::string_view defaultChar,
                    bool& usedDefault, Put put) {
  for (size_t at = 0; at < text.size(); ++at) {
    const char16_t unit = text[at];
    if (const int16_t byte = table.toByte[unit]; byte >= 0) {
      put(static_cast<char>(byte));
      continue;
    }
    at += codec::DecodeUtf16(text, at).length - 1;
    for (const char c : defaultChar) put(c);
    usedDefault = true;
  }
}

TranscodeStatus EncodeSingleByte(const SingleByteTable& table, std::u16string_view text, std::string_view defaultChar,
                                 std::string& out, bool& usedDefault) {
  out.reserve(out.size() + text.size());
  EncodeEachByte(table, text, defaultChar, usedDefault, [&out](char c) { out.push_back(c); });
  return TranscodeStatus::Ok;
}

}  // namespace

TranscodeStatus Decode(const CodePage& page, std::string_view bytes, bool strict, std::u16string& out) {
  if (page.kind == CodePageKind::SingleByte) {
    if (const SingleByteTable* table = TableOf(page)) return DecodeSingleByte(*table, bytes, strict, out);
    return TranscodeStatus::Unavailable;
  }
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
  if (page.kind == CodePageKind::SingleByte) {
    if (const SingleByteTable* table = TableOf(page)) return EncodeSingleByte(*table, text, defaultChar, out, usedDefault);
    return TranscodeStatus::Unavailable;
  }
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

TranscodeStatus DecodeSingleByteInto(const CodePage& page, std::string_view bytes, bool strict, char16_t* out) {
  const SingleByteTable* table = page.kind == CodePageKind::SingleByte ? TableOf(page) : nullptr;
  if (!table) return TranscodeStatus::Unavailable;
  return DecodeSingleByteTo(*table, bytes, strict, out);
}

TranscodeStatus EncodeSingleByteInto(const CodePage& page, std::u16string_view text, std::string_view defaultChar,
                                     char* out, size_t capacity, size_t& length, bool& usedDefault) {
  const SingleByteTable* table = page.kind == CodePageKind::SingleByte ? TableOf(page) : nullptr;
  if (!table) return TranscodeStatus::Unavailable;
  usedDefault = false;
  length = 0;
  // A text never takes more bytes than it has units unless its default is longer than one byte:
  // with that much room the bytes go straight out; otherwise they are counted first.
  const bool roomForAll = out && defaultChar.size() <= 1 && capacity >= text.size();
  if (!roomForAll) {
    EncodeEachByte(*table, text, defaultChar, usedDefault, [&length](char) { ++length; });
    if (!out || length > capacity) return TranscodeStatus::Ok;
    length = 0;
  }
  EncodeEachByte(*table, text, defaultChar, usedDefault, [out, &length](char c) { out[length++] = c; });
  return TranscodeStatus::Ok;
}

}  // namespace unit::crt
