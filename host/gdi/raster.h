// A view of pixels in any of the formats that bitmaps keep: 1, 2, 4 and 8 bits per pixel with a
// colour table, 1-bit monochrome device bitmaps, 16 and 32 bits with channel masks, and 24-bit
// BGR. Block transfers and text are written once against this view; the common cases have
// faster loops of their own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gdi/surface.h"
#include "wince/gdi.h"

namespace unit::gdi {

struct PaletteTable16;

struct Raster {
  int width = 0;
  int height = 0;
  int bpp = 16;
  // A 1-bit device bitmap without a colour table: its 0 and 1 take the colours of the device
  // context it is blitted to or from.
  bool monochrome = false;
  uint8_t* top = nullptr;  // the topmost row
  ptrdiff_t step = 0;      // bytes from a row to the one below it (negative for bottom-up DIBs)
  const RGBQUAD* palette = nullptr;
  int paletteSize = 0;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;  // 16, 24 and 32 bits per pixel
  const void* identity = nullptr;  // the pixel memory, to recognise two views of one buffer
  // For an 8-bit bitmap, its colour table converted to RGB565 once, as the screen shows it.
  const PaletteTable16* rgb565 = nullptr;

  bool valid() const { return top != nullptr && width > 0 && height > 0; }
  bool indexed() const { return bpp <= 8; }
  RECT bounds() const { return RECT{0, 0, width, height}; }
  uint8_t* Row(int y) const { return top + static_cast<ptrdiff_t>(y) * step; }
  uint32_t ValueMask() const { return bpp >= 32 ? 0xFFFFFFFFu : ((1u << bpp) - 1u); }

  uint32_t Read(int x, int y) const { return ReadPixel(Row(y), x); }
  void Write(int x, int y, uint32_t value) const { WritePixel(Row(y), x, value); }
  uint32_t ReadPixel(const uint8_t* row, int x) const;
  void WritePixel(uint8_t* row, int x, uint32_t value) const;

  // A pixel value as the colour it shows, and the pixel value that best shows a colour: for
  // colour tables the nearest entry, for monochrome bitmaps white for light colours.
  COLORREF ColorOf(uint32_t value) const;
  uint32_t ValueOf(COLORREF color) const;

  bool SameFormat(const Raster& other) const;
  bool IsRgb565() const { return bpp == 16 && redMask == 0xF800 && greenMask == 0x07E0 && blueMask == 0x001F; }
};

// The view of a surface: 16 bits, RGB565, top-down. What is drawn through it is reported to the
// surface with Surface::Damage.
Raster RasterOf(Surface& surface);

}  // namespace unit::gdi
