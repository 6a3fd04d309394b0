// A DIB section to draw on in the conformance tests of the GDI, and its pixels as a picture of
// characters to compare with a drawing of what a call must give.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "wince.h"

inline constexpr DWORD kMask565[3] = {0xF800, 0x07E0, 0x001F};

// A DIB section selected into a memory context of its own; its pixels are read and written
// straight through the section's bits.
class Canvas {
 public:
  // bpp 16 is RGB565 (BI_BITFIELDS); heights below 0 make a top-down DIB.
  Canvas(int width, int height, int bpp, const std::vector<RGBQUAD>& palette = {}) : width_(width), bpp_(bpp) {
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 12 + 256 * sizeof(RGBQUAD));
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = -height;  // top-down: row 0 comes first in memory
    header->biPlanes = 1;
    header->biBitCount = static_cast<WORD>(bpp);
    header->biCompression = bpp == 16 ? BI_BITFIELDS : BI_RGB;
    header->biClrUsed = static_cast<DWORD>(palette.size());
    uint8_t* table = info.data() + sizeof(BITMAPINFOHEADER);
    if (bpp == 16) std::memcpy(table, kMask565, sizeof kMask565);
    if (!palette.empty()) std::memcpy(table, palette.data(), palette.size() * sizeof(RGBQUAD));
    bitmap_ = CreateDIBSection(NULL, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits_, NULL, 0);
    dc_ = CreateCompatibleDC(NULL);
    old_ = SelectObject(dc_, bitmap_);
    stride_ = ((width * bpp + 31) / 32) * 4;
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  uint8_t* row(int y) const { return static_cast<uint8_t*>(bits_) + y * stride_; }
  uint16_t& at16(int x, int y) const { return reinterpret_cast<uint16_t*>(row(y))[x]; }
  uint8_t& at8(int x, int y) const { return row(y)[x]; }
  void Fill16(uint16_t value, int height) const {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width_; ++x) at16(x, y) = value;
  }
  std::vector<uint16_t> Pixels16(int height) const {
    std::vector<uint16_t> out;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width_; ++x) out.push_back(at16(x, y));
    return out;
  }

 private:
  int width_;
  int bpp_;
  int stride_ = 0;
  HBITMAP bitmap_ = NULL;
  HGDIOBJ old_ = NULL;
  HDC dc_ = NULL;
  void* bits_ = nullptr;
};

// The pixels of a 16-bit canvas's top-left `width` x `height`, one character a pixel: each
// colour of `legend` its character, any other '?'.
inline std::vector<std::string> PictureOf(const Canvas& canvas, int width, int height,
                                          const std::vector<std::pair<uint16_t, char>>& legend) {
  std::vector<std::string> rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      char c = '?';
      for (const auto& [value, symbol] : legend)
        if (canvas.at16(x, y) == value) c = symbol;
      row += c;
    }
    rows.push_back(row);
  }
  return rows;
}
