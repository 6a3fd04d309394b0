// Rows of 8-bit palette indices turned into 16-bit pixels through a table of 256 values: the
// copy the keyboard paints every key with, where rows are short (31 pixels) and many. Each
// processor path is a loop of its own (palette_rows_*.cpp); the fastest one the processor has runs,
// unless UNIT_PIXEL_PATH names another (portable, sse2, avx2 or avx512vbmi), which a program
// refuses to start with where the processor lacks it, so that every path can be tested and timed
// on a machine that has it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace unit::gdi {

// The 256 values, and their low and high bytes apart for the byte permutes.
struct PaletteTable16 {
  alignas(64) uint16_t values[256];
  // Gathers read four bytes for each value: the last one's two bytes beyond it are `low`'s.
  alignas(64) uint8_t low[256];
  alignas(64) uint8_t high[256];

  void Set(int index, uint16_t value) {
    values[index] = value;
    low[index] = static_cast<uint8_t>(value);
    high[index] = static_cast<uint8_t>(value >> 8);
  }
};

// `rows` rows of `width` pixels: target[x] = table[source[x]] ^ flip, with the current path's loop.
// Steps are in bytes from one row to the next (negative for bottom-up bitmaps). Source and target
// must not overlap.
void PaletteRows(const PaletteTable16& table, uint16_t flip, const uint8_t* source, ptrdiff_t sourceStep,
                 uint8_t* target, ptrdiff_t targetStep, int width, int rows);
using PaletteRowsFn = decltype(&PaletteRows);

enum class PixelPath : uint8_t { kPortable, kSse2, kAvx2, kAvx512Vbmi };

struct PixelPathInfo {
  PixelPath path;
  const char* name;   // as UNIT_PIXEL_PATH spells it
  const char* needs;  // what the processor must have, for messages
  PaletteRowsFn rows; // null where this processor or this build lacks the path
};

// Every path, in the order of PixelPath; those this processor lacks have no loop.
std::span<const PixelPathInfo> PixelPaths();
const PixelPathInfo* FindPixelPath(const char* name);

// The path PaletteRows runs; switching is for tests and benchmarks that compare paths in one
// process, and fails (changing nothing) where the processor lacks the path.
PixelPath CurrentPixelPath();
bool UsePixelPath(PixelPath path);

}  // namespace unit::gdi
