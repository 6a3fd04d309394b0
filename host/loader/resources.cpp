// Lookups over a module's resource table.
#include "loader/resources.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace unit {
namespace {

uint16_t Read16(std::span<const uint8_t> data, size_t at) {
  return static_cast<uint16_t>(data[at] | data[at + 1] << 8);
}

uint32_t Read32(std::span<const uint8_t> data, size_t at) {
  return static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
         static_cast<uint32_t>(data[at + 2]) << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
}

// Names are compared as the platform compares them: ASCII and Latin-1 letters without case.
char16_t FoldCase(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char16_t>(c - 0x20);
  return c;
}

bool SameName(const char16_t* stored, std::u16string_view wanted) {
  size_t i = 0;
  for (; i < wanted.size(); ++i) {
    if (stored[i] == 0 || FoldCase(stored[i]) != FoldCase(wanted[i])) return false;
  }
  return stored[i] == 0;
}

bool Matches(const unit_resource_id& stored, const ResourceKey& key) {
  if (key.name.empty()) return stored.name == nullptr && stored.id == key.id;
  return stored.name != nullptr && SameName(stored.name, key.name);
}

uint16_t PrimaryLanguage(uint16_t language) { return language & 0x3FF; }

}  // namespace

std::optional<ResourceKey> ResourceKey::FromPlatform(const char16_t* value) {
  auto bits = reinterpret_cast<uintptr_t>(value);
  if (bits == 0) return std::nullopt;
  if (bits >> 16 == 0) return Id(static_cast<uint16_t>(bits));
  std::u16string_view text(value);
  if (text.empty()) return std::nullopt;
  if (text[0] != u'#') return Name(text);
  // "#123": a decimal id, as the platform's FindResource reads it.
  if (text.size() < 2 || text.size() > 6) return std::nullopt;
  uint32_t id = 0;
  for (char16_t c : text.substr(1)) {
    if (c < u'0' || c > u'9') return std::nullopt;
    id = id * 10 + (c - u'0');
  }
  if (id > 0xFFFF) return std::nullopt;
  return Id(static_cast<uint16_t>(id));
}

const unit_resource* FindResourceEntry(const unit_resource_table& table, ResourceKey type, ResourceKey name,
                                       uint16_t language) {
  if (table.entries == nullptr) return nullptr;
  const unit_resource* samePrimary = nullptr;
  const unit_resource* neutral = nullptr;
  const unit_resource* first = nullptr;
  for (uint32_t i = 0; i < table.count; ++i) {
    const unit_resource& entry = table.entries[i];
    if (!Matches(entry.type, type) || !Matches(entry.name, name)) continue;
    if (entry.language == language) return &entry;
    if (!samePrimary && PrimaryLanguage(entry.language) == PrimaryLanguage(language)) samePrimary = &entry;
    if (!neutral && entry.language == kLanguageNeutral) neutral = &entry;
    if (!first) first = &entry;
  }
  if (samePrimary) return samePrimary;
  if (neutral) return neutral;
  return first;
}

std::span<const uint8_t> ResourceBytes(const unit_resource& entry) {
  if (entry.data == nullptr) return {};
  return {entry.data, entry.size};
}

std::optional<std::u16string_view> FindString(const unit_resource_table& table, unsigned id, uint16_t language) {
  if (id > 0xFFFF) return std::nullopt;
  const unit_resource* block =
      FindResourceEntry(table, ResourceKey::Id(6), ResourceKey::Id(static_cast<uint16_t>(id / 16 + 1)), language);
  if (!block) return std::nullopt;
  std::span<const uint8_t> data = ResourceBytes(*block);
  size_t at = 0;
  for (unsigned index = 0;; ++index) {
    if (at + 2 > data.size()) return std::nullopt;
    size_t length = Read16(data, at);
    at += 2;
    if (at + length * 2 > data.size()) return std::nullopt;
    if (index == id % 16) {
      if (length == 0) return std::nullopt;
      // The compiler aligns every resource to 8 bytes and the runs to 2, so the text can be viewed
      // in place; a table from elsewhere that breaks this is refused rather than read misaligned.
      if (reinterpret_cast<uintptr_t>(data.data() + at) % alignof(char16_t) != 0) return std::nullopt;
      return std::u16string_view(reinterpret_cast<const char16_t*>(data.data() + at), length);
    }
    at += length * 2;
  }
}

int LoadStringInto(const unit_resource_table& table, unsigned id, char16_t* buffer, int cchBufferMax,
                   uint16_t language) {
  if (buffer == nullptr || cchBufferMax < 0) return 0;
  std::optional<std::u16string_view> text = FindString(table, id, language);
  if (cchBufferMax == 0) {
    // The caller's buffer holds a pointer here, not characters: it may be unaligned for one.
    const char16_t* pointer = text ? text->data() : nullptr;
    std::memcpy(buffer, &pointer, sizeof pointer);
    return text ? static_cast<int>(text->size()) : 0;
  }
  size_t count = text ? std::min(text->size(), static_cast<size_t>(cchBufferMax - 1)) : 0;
  if (count) std::memcpy(buffer, text->data(), count * sizeof(char16_t));
  buffer[count] = 0;
  return static_cast<int>(count);
}

std::optional<PackedDib> ReadPackedDib(std::span<const uint8_t> data) {
  PackedDib dib;
  if (data.size() < 12) return std::nullopt;
  uint32_t headerSize = Read32(data, 0);
  size_t colourBytes = 0;
  if (headerSize == 12) {
    // BITMAPCOREHEADER: 16-bit sizes, RGBTRIPLE palette.
    dib.core = true;
    dib.header.biSize = 40;
    dib.header.biWidth = Read16(data, 4);
    dib.header.biHeight = Read16(data, 6);
    dib.header.biPlanes = Read16(data, 8);
    dib.header.biBitCount = Read16(data, 10);
    if (dib.header.biBitCount <= 8) colourBytes = (size_t{1} << dib.header.biBitCount) * 3;
  } else {
    if (headerSize < 40 || headerSize > data.size()) return std::nullopt;
    std::memcpy(&dib.header, data.data(), sizeof dib.header);
    dib.header.biSize = headerSize;
    uint32_t entries = dib.header.biClrUsed;
    if (entries == 0 && dib.header.biBitCount <= 8) entries = 1u << dib.header.biBitCount;
    if (dib.header.biBitCount <= 8 && entries > (1u << dib.header.biBitCount)) return std::nullopt;
    if (dib.header.biBitCount > 8 && entries > 0x10000) return std::nullopt;
    colourBytes = size_t{entries} * 4;
    // BI_BITFIELDS keeps its three masks after a plain 40-byte header; larger headers hold them.
    if (dib.header.biCompression == 3 && headerSize == 40) colourBytes += 12;
  }
  const auto& h = dib.header;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min() || h.biPlanes != 1)
    return std::nullopt;
  switch (h.biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return std::nullopt;
  }
  size_t bitsAt = (dib.core ? 12 : headerSize) + colourBytes;
  if (bitsAt > data.size()) return std::nullopt;
  dib.colours = data.subspan(dib.core ? 12 : headerSize, colourBytes);
  dib.bits = data.subspan(bitsAt);
  uint32_t compression = dib.core ? 0 : h.biCompression;
  if (compression == 0 || compression == 3) {
    uint64_t stride = (uint64_t{static_cast<uint32_t>(h.biWidth)} * h.biBitCount + 31) / 32 * 4;
    uint64_t rows = h.biHeight < 0 ? uint64_t(-int64_t{h.biHeight}) : uint64_t(h.biHeight);
    if (stride * rows > dib.bits.size()) return std::nullopt;
    dib.stride = static_cast<uint32_t>(stride);
    dib.bits = dib.bits.first(static_cast<size_t>(stride * rows));
  } else if (compression > 3) {
    return std::nullopt;
  }
  return dib;
}

std::optional<std::vector<IconGroupEntry>> ReadIconGroup(std::span<const uint8_t> data) {
  if (data.size() < 6 || Read16(data, 0) != 0 || Read16(data, 2) != 1) return std::nullopt;
  size_t count = Read16(data, 4);
  if (data.size() < 6 + count * 14) return std::nullopt;
  std::vector<IconGroupEntry> entries;
  entries.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    size_t at = 6 + i * 14;
    IconGroupEntry entry;
    entry.width = data[at] ? data[at] : 256;
    entry.height = data[at + 1] ? data[at + 1] : 256;
    entry.colours = data[at + 2];
    entry.planes = Read16(data, at + 4);
    entry.bitCount = Read16(data, at + 6);
    entry.bytes = Read32(data, at + 8);
    entry.iconId = Read16(data, at + 12);
    entries.push_back(entry);
  }
  return entries;
}

const IconGroupEntry* ChooseIconImage(std::span<const IconGroupEntry> group, int cx, int cy) {
  const IconGroupEntry* best = nullptr;
  long bestDistance = 0;
  for (const IconGroupEntry& entry : group) {
    long distance = std::labs(long{entry.width} - cx) + std::labs(long{entry.height} - cy);
    if (!best || distance < bestDistance || (distance == bestDistance && entry.bitCount > best->bitCount)) {
      best = &entry;
      bestDistance = distance;
    }
  }
  return best;
}

std::optional<std::vector<ACCEL>> ReadAccelerators(std::span<const uint8_t> data) {
  if (data.empty() || data.size() % 8 != 0) return std::nullopt;
  std::vector<ACCEL> records;
  for (size_t at = 0; at < data.size(); at += 8) {
    uint16_t flags = Read16(data, at);
    ACCEL record{};
    record.fVirt = static_cast<BYTE>(flags & 0x7F);
    record.key = Read16(data, at + 2);
    record.cmd = Read16(data, at + 4);
    records.push_back(record);
    if (flags & 0x80) return records;
  }
  // No record is flagged last: the table ran off its end.
  return std::nullopt;
}

}  // namespace unit
