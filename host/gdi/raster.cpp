#include "gdi/raster.h"

#include <bit>
#include <cstring>

#include "gdi/color.h"

namespace unit::gdi {
namespace {

// A masked channel as 8 bits: the channel's bits moved to the top (as the display reads them).
uint8_t ChannelTo8(uint32_t value, uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const uint32_t v = (value & mask) >> shift;
  if (bits >= 8) return static_cast<uint8_t>(v >> (bits - 8));
  // A narrower channel is widened with its top bits repeated below it, so that its largest value
  // reads as 255 (white in RGB565 is RGB(255, 255, 255)).
  uint32_t wide = 0;
  int filled = 0;
  for (; filled < 8; filled += bits) wide = (wide << bits) | v;
  return static_cast<uint8_t>(wide >> (filled - 8));
}

uint32_t ChannelFrom8(uint8_t channel, uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const uint32_t v = bits >= 8 ? static_cast<uint32_t>(channel) << (bits - 8) : channel >> (8 - bits);
  return (v << shift) & mask;
}

}  // namespace

uint32_t Raster::ReadPixel(const uint8_t* row, int x) const {
  switch (bpp) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 2: return (row[x >> 2] >> (6 - 2 * (x & 3))) & 3u;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu;
    case 8: return row[x];
    case 16: {
      uint16_t v;
      std::memcpy(&v, row + 2 * x, 2);
      return v;
    }
    case 24: {
      const uint8_t* p = row + 3 * x;
      return p[0] | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
    }
    default: {
      uint32_t v;
      std::memcpy(&v, row + 4 * x, 4);
      return v;
    }
  }
}

void Raster::WritePixel(uint8_t* row, int x, uint32_t value) const {
  switch (bpp) {
    case 1: {
      const uint8_t bit = static_cast<uint8_t>(0x80u >> (x & 7));
      row[x >> 3] = static_cast<uint8_t>((value & 1u) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit));
      break;
    }
    case 2: {
      const int shift = 6 - 2 * (x & 3);
      uint8_t& b = row[x >> 2];
      b = static_cast<uint8_t>((b & ~(3u << shift)) | ((value & 3u) << shift));
      break;
    }
    case 4: {
      uint8_t& b = row[x >> 1];
      b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (value & 0xF))
                  : static_cast<uint8_t>((b & 0x0F) | ((value & 0xF) << 4));
      break;
    }
    case 8: row[x] = static_cast<uint8_t>(value); break;
    case 16: {
      const uint16_t v = static_cast<uint16_t>(value);
      std::memcpy(row + 2 * x, &v, 2);
      break;
    }
    case 24: {
      uint8_t* p = row + 3 * x;
      p[0] = static_cast<uint8_t>(value);
      p[1] = static_cast<uint8_t>(value >> 8);
      p[2] = static_cast<uint8_t>(value >> 16);
      break;
    }
    default: std::memcpy(row + 4 * x, &value, 4); break;
  }
}

COLORREF Raster::ColorOf(uint32_t value) const {
  if (monochrome) return (value & 1u) ? MakeColor(255, 255, 255) : MakeColor(0, 0, 0);
  if (indexed()) {
    if (static_cast<int>(value) >= paletteSize) return MakeColor(0, 0, 0);
    const RGBQUAD& q = palette[value];
    return MakeColor(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
  return MakeColor(ChannelTo8(value, redMask), ChannelTo8(value, greenMask), ChannelTo8(value, blueMask));
}

uint32_t Raster::ValueOf(COLORREF color) const {
  const int r = Red(color), g = Green(color), b = Blue(color);
  if (monochrome) return (r * 30 + g * 59 + b * 11) >= 128 * 100 ? 1u : 0u;
  if (indexed()) {
    uint32_t best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < paletteSize && i <= static_cast<int>(ValueMask()); ++i) {
      const int dr = palette[i].rgbRed - r, dg = palette[i].rgbGreen - g, db = palette[i].rgbBlue - b;
      const int distance = dr * dr + dg * dg + db * db;
      if (distance < bestDistance) {
        bestDistance = distance;
        best = static_cast<uint32_t>(i);
        if (distance == 0) break;
      }
    }
    return best;
  }
  return ChannelFrom8(static_cast<uint8_t>(r), redMask) | ChannelFrom8(static_cast<uint8_t>(g), greenMask) |
         ChannelFrom8(static_cast<uint8_t>(b), blueMask);
}

bool Raster::SameFormat(const Raster& other) const {
  if (bpp != other.bpp || monochrome != other.monochrome) return false;
  if (monochrome) return true;
  if (indexed())
    return paletteSize == other.paletteSize &&
           (paletteSize == 0 || palette == other.palette ||
            std::memcmp(palette, other.palette, sizeof(RGBQUAD) * static_cast<size_t>(paletteSize)) == 0);
  return redMask == other.redMask && greenMask == other.greenMask && blueMask == other.blueMask;
}

Raster RasterOf(Surface& surface) {
  Raster r;
  r.width = surface.width();
  r.height = surface.height();
  r.bpp = 16;
  r.top = reinterpret_cast<uint8_t*>(surface.drawPixels());
  r.step = static_cast<ptrdiff_t>(surface.stride()) * 2;
  r.redMask = 0xF800;
  r.greenMask = 0x07E0;
  r.blueMask = 0x001F;
  r.identity = surface.drawPixels();
  return r;
}

}  // namespace unit::gdi
