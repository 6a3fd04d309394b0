// Lookups over a module's resource table (loader/resource_format.h). Pure functions: they need no
// kernel, so LoadStringW, LoadBitmapW, LoadIconW and LoadAcceleratorsW are thin calls over them, and
// they can be tested against any table. They never trust the table's data: a record that runs past
// the end of its resource is treated as absent.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "loader/resource_format.h"
#include "wince.h"

namespace unit {

// A resource type or name as a caller gives it: an integer id, or a name.
struct ResourceKey {
  uint16_t id = 0;
  std::u16string_view name;  // empty for an integer id

  static ResourceKey Id(uint16_t value) { return {value, {}}; }
  static ResourceKey Name(std::u16string_view value) { return {0, value}; }
  // The platform's convention: a pointer value below 0x10000 is MAKEINTRESOURCE(id), and a string
  // "#123" also means id 123. Returns nothing for a null pointer, an empty name or a malformed "#".
  static std::optional<ResourceKey> FromPlatform(const char16_t* value);
};

// The language that a lookup asks for. Neutral means "the module's own": the first one it has.
inline constexpr uint16_t kLanguageNeutral = 0;

// The entry of this type and name. With several languages the order of preference is: the language
// asked for, then one with the same primary language, then the neutral language, then the first.
const unit_resource* FindResourceEntry(const unit_resource_table& table, ResourceKey type, ResourceKey name,
                                       uint16_t language = kLanguageNeutral);

std::span<const uint8_t> ResourceBytes(const unit_resource& entry);

// String id's text from the table's string blocks, without a terminator; nothing when the id has no
// string (the platform makes no difference between an absent and an empty string).
std::optional<std::u16string_view> FindString(const unit_resource_table& table, unsigned id,
                                              uint16_t language = kLanguageNeutral);

// LoadStringW over a table. Copies at most cchBufferMax - 1 units and terminates; returns the units
// copied. With cchBufferMax 0 the buffer receives a read-only pointer to the string itself (not
// terminated) and the result is its full length. A missing string returns 0; the buffer is then still
// terminated (or, with cchBufferMax 0, given a null pointer). A null buffer or a negative size returns 0.
int LoadStringInto(const unit_resource_table& table, unsigned id, char16_t* buffer, int cchBufferMax,
                   uint16_t language = kLanguageNeutral);

// A packed DIB (RT_BITMAP data) checked for a sane header, with its parts located.
struct PackedDib {
  BITMAPINFOHEADER header{};         // a BITMAPCOREHEADER is widened to this form
  std::span<const uint8_t> colours;  // palette (RGBQUAD, or RGBTRIPLE for a core header) or masks
  std::span<const uint8_t> bits;
  uint32_t stride = 0;               // bytes per row of an uncompressed bitmap, 0 when compressed
  bool core = false;
};
std::optional<PackedDib> ReadPackedDib(std::span<const uint8_t> data);

// One GRPICONDIRENTRY of an RT_GROUP_ICON.
struct IconGroupEntry {
  int width = 0;   // 256 where the record says 0
  int height = 0;
  int colours = 0;
  int planes = 0;
  int bitCount = 0;
  uint32_t bytes = 0;
  uint16_t iconId = 0;
};
std::optional<std::vector<IconGroupEntry>> ReadIconGroup(std::span<const uint8_t> data);

// The image of a group that suits a cx x cy icon best: the exact size with the most colours, else the
// nearest size. Null for an empty group.
const IconGroupEntry* ChooseIconImage(std::span<const IconGroupEntry> group, int cx, int cy);

// The records of an RT_ACCELERATOR, up to and including the one flagged last (the flag is removed).
std::optional<std::vector<ACCEL>> ReadAccelerators(std::span<const uint8_t> data);

}  // namespace unit
