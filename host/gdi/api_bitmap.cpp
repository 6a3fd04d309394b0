// Exported calls: bitmaps and brushes.
#include <cstring>
#include <iterator>
#include <vector>
#include <span>

#include "gdi/access.h"
#include "gdi/dib.h"
#include "kernel/kernel.h"
#include "wince/errors.h"
#include "wince/gdi.h"

using namespace unit;
using namespace unit::gdi;

namespace {

bool FitsLimits(int width, int height, int bpp) {
  if (width > kMaxBitmapSide || height > kMaxBitmapSide) return false;
  return (static_cast<size_t>(width) * bpp + 31) / 8 * static_cast<size_t>(height) <= kMaxBitmapBytes;
}

HBITMAP Publish(std::shared_ptr<Bitmap> bitmap) { return static_cast<HBITMAP>(MakeHandle(std::move(bitmap))); }


}  // namespace

namespace unit::gdi {

static RGBQUAD Entry(uint8_t r, uint8_t g, uint8_t b) { return RGBQUAD{b, g, r, 0}; }

// The colours a bitmap of 2, 4 or 8 bits per pixel starts with: for 2 bits the four greys; for 4
// bits the sixteen colours of the default palette; for 8 bits those of the default palette's
// first and last ten entries, with a 6 x 6 x 6 colour cube and a ramp of greys between them.
std::vector<RGBQUAD> DefaultColours(int bpp) {
  static const RGBQUAD kSixteen[16] = {
      Entry(0, 0, 0),       Entry(128, 0, 0),   Entry(0, 128, 0),   Entry(128, 128, 0),
      Entry(0, 0, 128),     Entry(128, 0, 128), Entry(0, 128, 128), Entry(192, 192, 192),
      Entry(128, 128, 128), Entry(255, 0, 0),   Entry(0, 255, 0),   Entry(255, 255, 0),
      Entry(0, 0, 255),     Entry(255, 0, 255), Entry(0, 255, 255), Entry(255, 255, 255)};
  if (bpp == 2) return {Entry(0, 0, 0), Entry(128, 128, 128), Entry(192, 192, 192), Entry(255, 255, 255)};
  if (bpp == 4) return std::vector<RGBQUAD>(std::begin(kSixteen), std::end(kSixteen));
  std::vector<RGBQUAD> colours;
  colours.reserve(256);
  static const RGBQUAD kFirstTen[10] = {Entry(0, 0, 0),     Entry(128, 0, 0),   Entry(0, 128, 0),
                                        Entry(128, 128, 0), Entry(0, 0, 128),   Entry(128, 0, 128),
                                        Entry(0, 128, 128), Entry(192, 192, 192), Entry(192, 220, 192),
                                        Entry(166, 202, 240)};
  static const RGBQUAD kLastTen[10] = {Entry(255, 251, 240), Entry(160, 160, 164), Entry(128, 128, 128),
                                       Entry(255, 0, 0),     Entry(0, 255, 0),     Entry(255, 255, 0),
                                       Entry(0, 0, 255),     Entry(255, 0, 255),   Entry(0, 255, 255),
                                       Entry(255, 255, 255)};
  colours.insert(colours.end(), std::begin(kFirstTen), std::end(kFirstTen));
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        colours.push_back(Entry(static_cast<uint8_t>(r * 51), static_cast<uint8_t>(g * 51), static_cast<uint8_t>(b * 51)));
  for (int i = 1; i <= 20; ++i) {
    const auto grey = static_cast<uint8_t>(i * 255 / 21);
    colours.push_back(Entry(grey, grey, grey));
  }
  colours.insert(colours.end(), std::begin(kLastTen), std::end(kLastTen));
  return colours;
}

}  // namespace unit::gdi

extern "C" {

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  UNIT_CALL("CreateCompatibleBitmap");
  auto dc = ResolveDc(hdc);
  if (!dc) return nullptr;
  if (cx < 0 || cy < 0) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (cx == 0 || cy == 0) return Publish(Bitmap::Monochrome(1, 1));
  // A memory context makes bitmaps like the one it holds: a new context, with its monochrome
  // default bitmap, makes monochrome ones, as on the platform.
  const auto& held = dc->bitmap.object;
  const int bpp = held ? held->bpp() : 16;
  if (!FitsLimits(cx, cy, bpp)) {
    SetError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (held && held->raster().monochrome) return Publish(Bitmap::Monochrome(cx, cy));
  if (held && held->isDib()) {
    // Compatible with a DIB section is a DIB section; with another bitmap of a layout, one like it.
    DibLayout layout = held->layout();
    layout.width = cx;
    layout.height = cy;
    const size_t bits = static_cast<size_t>(cx) * layout.bpp;
    layout.stride = held->isSection() ? (bits + 31) / 32 * 4 : (bits + 15) / 16 * 2;
    return Publish(held->isSection() ? Bitmap::Section(std::move(layout)) : Bitmap::Dib(std::move(layout)));
  }
  return Publish(Bitmap::Device(cx, cy));
}

HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
  UNIT_CALL("CreateBitmap");
  if (nWidth < 0 || nHeight < 0 || nPlanes != 1) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (nWidth == 0 || nHeight == 0) return Publish(Bitmap::Monochrome(1, 1));
  const bool known = nBitCount == 1 || nBitCount == 2 || nBitCount == 4 || nBitCount == 8 || nBitCount == 16 ||
                     nBitCount == 24 || nBitCount == 32;
  if (!known) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!FitsLimits(nWidth, nHeight, static_cast<int>(nBitCount))) {
    SetError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (nBitCount == 1) return Publish(Bitmap::Monochrome(nWidth, nHeight, lpBits));
  if (nBitCount == 16) {
    auto bitmap = Bitmap::Device(nWidth, nHeight);
    if (lpBits) std::memcpy(bitmap->bits(), lpBits, bitmap->widthBytes() * static_cast<size_t>(nHeight));
    return Publish(std::move(bitmap));
  }
  // The other depths keep the caller's rows as they come: padded to 16 bits, top row first.
  DibLayout layout;
  layout.width = nWidth;
  layout.height = nHeight;
  layout.bpp = static_cast<int>(nBitCount);
  layout.bottomUp = false;
  if (nBitCount <= 8)
    layout.palette = DefaultColours(layout.bpp);
  else
    layout.redMask = 0xFF0000, layout.greenMask = 0x00FF00, layout.blueMask = 0x0000FF;
  layout.stride = (static_cast<size_t>(nWidth) * nBitCount + 15) / 16 * 2;
  return Publish(Bitmap::Dib(std::move(layout), lpBits));
}

HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                                DWORD offset) {
  UNIT_CALL("CreateDIBSection");
  (void)hdc;  // only colour tables of palette indices would need it, and those are not supported
  (void)offset;
  if (ppvBits) *ppvBits = nullptr;
  if (pbmi == nullptr || usage != DIB_RGB_COLORS || hSection != nullptr) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const size_t infoBytes = DibInfoBytes(pbmi->bmiHeader);
  DibError why = DibError::None;
  auto layout = infoBytes ? ReadDibLayout(std::span(reinterpret_cast<const uint8_t*>(pbmi), infoBytes), &why)
                          : std::nullopt;
  if (!layout) {
    SetError(why == DibError::TooLarge ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto bitmap = Bitmap::Section(std::move(*layout));
  if (ppvBits) *ppvBits = bitmap->bits();
  return Publish(std::move(bitmap));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  UNIT_CALL("CreateSolidBrush");
  return static_cast<HBRUSH>(MakeHandle(std::make_shared<Brush>(color & 0x00FFFFFF)));
}

}  // extern "C"
