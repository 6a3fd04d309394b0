// Rows of 8-bit palette indices turned into 16-bit pixels through a table of 256 values: the
// copy the keyboard paints every key with, where rows are short (31 pixels) and many. On
// processors with AVX-512 VBMI two rows of up to 32 pixels are two masked loads, six byte
// permutes and two masked stores, with no per-row tail and no per-pixel branch; longer rows go 64
// pixels a step. Elsewhere four pixels a step, one lookup each.
#pragma once

#include <cstddef>
#include <cstdint>

namespace unit::gdi {

// The 256 values, and their low and high bytes apart for the byte permutes.
struct PaletteTable16 {
  alignas(64) uint16_t values[256];
  alignas(64) uint8_t low[256];
  alignas(64) uint8_t high[256];

  void Set(int index, uint16_t value) {
    values[index] = value;
    low[index] = static_cast<uint8_t>(value);
    high[index] = static_cast<uint8_t>(value >> 8);
  }
};

// `rows` rows of `width` pixels: target[x] = table[source[x]] ^ flip, with the loop this
// processor runs best. Steps are in bytes from one row to the next (negative for bottom-up
// bitmaps). Source and target must not overlap.
void PaletteRows(const PaletteTable16& table, uint16_t flip, const uint8_t* source, ptrdiff_t sourceStep,
                 uint8_t* target, ptrdiff_t targetStep, int width, int rows);
using PaletteRowsFn = decltype(&PaletteRows);

// Each loop on its own, for tests that check they agree; the vector loop is null where the
// processor lacks it.
void PaletteRowsPortable(const PaletteTable16& table, uint16_t flip, const uint8_t* source, ptrdiff_t sourceStep,
                         uint8_t* target, ptrdiff_t targetStep, int width, int rows);
PaletteRowsFn PaletteRowsVector();

}  // namespace unit::gdi
