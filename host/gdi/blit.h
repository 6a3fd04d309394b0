// Block transfers with the platform's ternary raster operations: every destination pixel becomes
// a bitwise function of the pattern (the selected brush), the source and the destination, worked
// out in the destination's pixel format after the source has been converted to it. That is why
// NOTSRCCOPY of a palette entry 0x123456 on a 16-bit display gives ~0x11AA = 0xEE55 and not the
// 16-bit form of the complemented colour.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "gdi/raster.h"

namespace unit::gdi {

// The operation index of a raster-operation code (its third byte); the low word only describes
// how the index is computed and is not needed.
constexpr uint8_t RopIndex(DWORD rop) { return static_cast<uint8_t>(rop >> 16); }
constexpr bool RopUsesSource(uint8_t index) { return (((index >> 2) ^ index) & 0x33) != 0; }
constexpr bool RopUsesPattern(uint8_t index) { return (((index >> 4) ^ index) & 0x0F) != 0; }

// The result of one raster operation on whole pixel values: bit i of the index says what a
// result bit is for pattern bit (i >> 2) & 1, source bit (i >> 1) & 1 and destination bit i & 1.
constexpr uint32_t ApplyRop(uint8_t index, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i)
    if ((index >> i) & 1) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r;
}

// A pattern brush's pixels, copied from its bitmap when the brush was made.
struct BrushTile {
  int width = 0;
  int height = 0;
  // A monochrome tile's 0 pixels take the text colour of the context it is drawn in, its 1
  // pixels the background colour; a colour tile keeps its colours.
  bool monochrome = false;
  std::vector<COLORREF> colors;  // width * height, top row first (a colour tile)
  std::vector<uint8_t> bits;     // width * height, 0 or 1 (a monochrome tile)
};

// The pattern of a raster operation: a brush's one colour, or its tile repeated across the target
// from `origin` (the target pixel of the tile's top-left: the context's logical 0, 0). Neither is
// the null brush, which operations that need a pattern leave the destination alone for.
struct Pattern {
  std::optional<COLORREF> color;
  std::shared_ptr<const BrushTile> tile;
  POINT origin{0, 0};
  Pattern() = default;
  Pattern(std::nullopt_t) {}                                     // NOLINT: no brush is no pattern
  Pattern(std::optional<COLORREF> solid) : color(solid) {}       // NOLINT: a colour is a pattern
  Pattern(COLORREF solid) : color(solid) {}                      // NOLINT
  bool present() const { return color.has_value() || tile != nullptr; }
};

struct BlitSource {
  const Raster* raster = nullptr;
  int x = 0, y = 0;  // source point that meets the destination rectangle's top-left
  std::optional<RECT> clip;  // the part that may be read (default: all of the raster)
  // The source context's background colour: colour pixels equal to it become 1 (white) in a
  // monochrome destination, all others 0.
  COLORREF bkColor = 0xFFFFFF;
};

struct BlitTarget {
  const Raster* raster = nullptr;
  RECT clip{};  // in the raster's pixels
  // The destination context's colours: a monochrome source's (and a monochrome pattern's) 0
  // pixels take the text colour and its 1 pixels the background colour.
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  // A clip region's rectangles (raster pixels): only what lies in one of them is drawn.
  std::span<const RECT> pieces;
};

// Runs `rop` over `area` (destination pixels) clipped to the target's clip, to the destination
// and, when the operation reads the source, to the part of the source that exists. Without a
// pattern, operations that need one leave the destination alone.
void Blit(const BlitTarget& target, const RECT& area, const BlitSource* source, const Pattern& pattern,
          uint8_t ropIndex);

}  // namespace unit::gdi
