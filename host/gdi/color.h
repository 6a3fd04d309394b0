// Colour conversions between the platform's COLORREF (0x00BBGGRR) and the RGB565 pixels of the
// unit's screen.
#pragma once

#include <cstdint>

#include "wince/types.h"

namespace unit::gdi {

// The display keeps the top bits of each channel: r >> 3, g >> 2, b >> 3.
constexpr uint16_t ToRgb565(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
constexpr uint16_t ToRgb565(COLORREF color) {
  return ToRgb565(static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8),
                  static_cast<uint8_t>(color >> 16));
}

// Full-range 8-bit channels of a 16-bit pixel (the top bits repeated into the low ones), for
// blending, for pictures saved from the screen and for what GetPixel reports: white stays 255.
struct Rgb8 {
  uint8_t r, g, b;
};
constexpr Rgb8 ExpandRgb565(uint16_t pixel) {
  const unsigned r = (pixel >> 11) & 0x1F, g = (pixel >> 5) & 0x3F, b = pixel & 0x1F;
  return Rgb8{static_cast<uint8_t>((r << 3) | (r >> 2)), static_cast<uint8_t>((g << 2) | (g >> 4)),
              static_cast<uint8_t>((b << 3) | (b >> 2))};
}

// What GetPixel reports for a 16-bit pixel.
constexpr COLORREF ColorFromRgb565(uint16_t pixel) {
  const Rgb8 c = ExpandRgb565(pixel);
  return static_cast<COLORREF>(c.r) | (static_cast<COLORREF>(c.g) << 8) | (static_cast<COLORREF>(c.b) << 16);
}

constexpr COLORREF MakeColor(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr uint8_t Red(COLORREF c) { return static_cast<uint8_t>(c); }
constexpr uint8_t Green(COLORREF c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t Blue(COLORREF c) { return static_cast<uint8_t>(c >> 16); }

}  // namespace unit::gdi
