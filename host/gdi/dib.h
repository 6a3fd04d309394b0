// Device-independent bitmap layouts: the header, colour table and channel masks that
// CreateDIBSection is given and that a bitmap resource holds (a "packed DIB": the header, the
// table and the pixel rows in one block).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "wince/gdi.h"

namespace unit::gdi {

struct DibLayout {
  int width = 0;
  int height = 0;  // always positive; bottomUp tells the row order
  int bpp = 0;
  bool bottomUp = true;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;
  std::vector<RGBQUAD> palette;
  size_t stride = 0;       // bytes per row, a multiple of 4
  size_t headerBytes = 0;  // header, masks and colour table: where the pixel rows start
  size_t ImageBytes() const { return stride * static_cast<size_t>(height); }
};

// The largest bitmap the unit will make, in pixels on a side and in bytes.
inline constexpr int kMaxBitmapSide = 16384;
inline constexpr size_t kMaxBitmapBytes = size_t{64} << 20;
// The version 5 header, the largest there is.
inline constexpr uint32_t kLargestInfoHeader = 124;

enum class DibError { None, BadHeader, Unsupported, TooLarge, Truncated };

// Reads a BITMAPINFO from `info` (which must hold the header and its table). Uncompressed 1, 4
// and 8 bits with a colour table and 16, 24 and 32 bits (BI_RGB or BI_BITFIELDS) are accepted,
// with the version 1, 4 and 5 headers and the old 12-byte core header; run-length compressed
// bitmaps are refused.
std::optional<DibLayout> ReadDibLayout(std::span<const uint8_t> info, DibError* error = nullptr);

// The colours a bitmap of 2, 4 or 8 bits per pixel starts with (CreateBitmap), which are also
// what an 8-bit DIB of palette indices shows.
std::vector<RGBQUAD> DefaultColours(int bpp);

// How many bytes of BITMAPINFO belong to a header (the header, masks and colour table), for
// callers that are handed only a pointer; 0 for a header size that no version has.
size_t DibInfoBytes(const BITMAPINFOHEADER& header);

}  // namespace unit::gdi
