#include "gdi/dib.h"

#include <bit>
#include <cstring>

namespace unit::gdi {
namespace {

bool Contiguous(uint32_t mask) {
  if (mask == 0) return false;
  const uint32_t shifted = mask >> std::countr_zero(mask);
  return (shifted & (shifted + 1)) == 0;
}

template <class T>
T ReadAt(std::span<const uint8_t> bytes, size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

std::optional<DibLayout> Fail(DibError* error, DibError why) {
  if (error) *error = why;
  return std::nullopt;
}

// The old 12-byte header (BITMAPCOREHEADER) with its table of 3-byte entries.
std::optional<DibLayout> ReadCoreLayout(std::span<const uint8_t> info, DibError* error) {
  if (info.size() < 12) return Fail(error, DibError::Truncated);
  const int width = ReadAt<uint16_t>(info, 4), height = ReadAt<uint16_t>(info, 6);
  const int planes = ReadAt<uint16_t>(info, 8), bpp = ReadAt<uint16_t>(info, 10);
  if (width == 0 || height == 0 || planes != 1) return Fail(error, DibError::BadHeader);
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) return Fail(error, DibError::Unsupported);
  DibLayout layout;
  layout.width = width;
  layout.height = height;
  layout.bpp = bpp;
  layout.stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  if (layout.ImageBytes() > kMaxBitmapBytes) return Fail(error, DibError::TooLarge);
  const size_t colors = bpp <= 8 ? size_t{1} << bpp : 0;
  if (12 + colors * 3 > info.size()) return Fail(error, DibError::Truncated);
  for (size_t i = 0; i < colors; ++i) {
    const uint8_t* t = info.data() + 12 + 3 * i;
    layout.palette.push_back(RGBQUAD{t[0], t[1], t[2], 0});
  }
  if (bpp == 24) layout.redMask = 0xFF0000, layout.greenMask = 0x00FF00, layout.blueMask = 0x0000FF;
  layout.headerBytes = 12 + colors * 3;
  return layout;
}

}  // namespace

std::optional<DibLayout> ReadDibLayout(std::span<const uint8_t> info, DibError* error) {
  if (error) *error = DibError::None;
  if (info.size() >= 4 && ReadAt<uint32_t>(info, 0) == 12) return ReadCoreLayout(info, error);
  if (info.size() < sizeof(BITMAPINFOHEADER)) return Fail(error, DibError::Truncated);
  BITMAPINFOHEADER h;
  std::memcpy(&h, info.data(), sizeof h);
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > info.size()) return Fail(error, DibError::BadHeader);
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1) return Fail(error, DibError::BadHeader);
  if (h.biWidth > kMaxBitmapSide || h.biHeight > kMaxBitmapSide || h.biHeight < -kMaxBitmapSide)
    return Fail(error, DibError::TooLarge);

  DibLayout layout;
  layout.width = h.biWidth;
  layout.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  layout.bottomUp = h.biHeight > 0;
  layout.bpp = h.biBitCount;
  switch (h.biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return Fail(error, DibError::Unsupported);
  }
  layout.stride = ((static_cast<size_t>(layout.width) * layout.bpp + 31) / 32) * 4;
  if (layout.ImageBytes() > kMaxBitmapBytes) return Fail(error, DibError::TooLarge);

  size_t offset = h.biSize;
  if (h.biCompression == BI_BITFIELDS) {
    if (layout.bpp != 16 && layout.bpp != 32) return Fail(error, DibError::Unsupported);
    // A version 4 or 5 header carries the masks itself; the plain header is followed by them.
    const size_t at = h.biSize >= 52 ? 40 : offset;
    if (at + 12 > info.size()) return Fail(error, DibError::Truncated);
    layout.redMask = ReadAt<uint32_t>(info, at);
    layout.greenMask = ReadAt<uint32_t>(info, at + 4);
    layout.blueMask = ReadAt<uint32_t>(info, at + 8);
    if (h.biSize < 52) offset += 12;
    const uint32_t all = layout.redMask | layout.greenMask | layout.blueMask;
    if (!Contiguous(layout.redMask) || !Contiguous(layout.greenMask) || !Contiguous(layout.blueMask) ||
        (layout.redMask & layout.greenMask) || (layout.redMask & layout.blueMask) ||
        (layout.greenMask & layout.blueMask) || (layout.bpp == 16 && all > 0xFFFF))
      return Fail(error, DibError::BadHeader);
  } else if (h.biCompression == BI_RGB) {
    if (layout.bpp == 16) {
      layout.redMask = 0x7C00, layout.greenMask = 0x03E0, layout.blueMask = 0x001F;
    } else if (layout.bpp >= 24) {
      layout.redMask = 0xFF0000, layout.greenMask = 0x00FF00, layout.blueMask = 0x0000FF;
    }
  } else {
    return Fail(error, DibError::Unsupported);
  }

  // The colour table: biClrUsed entries, or all 2^bpp when 0. Bitmaps of more than 8 bits may
  // carry a table too (a hint for palette devices); it is skipped.
  size_t colors = h.biClrUsed;
  if (layout.bpp <= 8) {
    const size_t full = size_t{1} << layout.bpp;
    if (colors == 0 || colors > full) colors = full;
  } else if (colors > 256) {
    return Fail(error, DibError::BadHeader);
  }
  if (offset + colors * sizeof(RGBQUAD) > info.size()) return Fail(error, DibError::Truncated);
  if (layout.bpp <= 8) {
    layout.palette.resize(colors);
    std::memcpy(layout.palette.data(), info.data() + offset, colors * sizeof(RGBQUAD));
  }
  layout.headerBytes = offset + colors * sizeof(RGBQUAD);
  return layout;
}

size_t DibInfoBytes(const BITMAPINFOHEADER& h) {
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > kLargestInfoHeader) return 0;
  size_t bytes = h.biSize < sizeof(BITMAPINFOHEADER) ? sizeof(BITMAPINFOHEADER) : h.biSize;
  if (h.biCompression == BI_BITFIELDS && h.biSize < 52) bytes += 12;
  size_t colors = h.biClrUsed;
  if (h.biBitCount <= 8) {
    const size_t full = size_t{1} << (h.biBitCount == 0 ? 0 : h.biBitCount);
    if (colors == 0 || colors > full) colors = full;
  } else if (colors > 256) {
    colors = 0;
  }
  return bytes + colors * sizeof(RGBQUAD);
}

}  // namespace unit::gdi
