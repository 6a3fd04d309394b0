// Exported calls: bitmaps and brushes.
#include <cstring>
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
    DibLayout layout = held->layout();
    layout.width = cx;
    layout.height = cy;
    layout.stride = ((static_cast<size_t>(cx) * layout.bpp + 31) / 32) * 4;
    return Publish(Bitmap::Dib(std::move(layout)));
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
  if (nBitCount != 1 && nBitCount != 16 && nBitCount != 24 && nBitCount != 32) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!FitsLimits(nWidth, nHeight, static_cast<int>(nBitCount))) {
    SetError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (nBitCount == 1) return Publish(Bitmap::Monochrome(nWidth, nHeight, lpBits));
  // The caller's rows are padded to 16 bits, top row first.
  const size_t rowBytes = (static_cast<size_t>(nWidth) * nBitCount + 15) / 16 * 2;
  std::shared_ptr<Bitmap> bitmap;
  if (nBitCount == 16) {
    bitmap = Bitmap::Device(nWidth, nHeight);
  } else {
    DibLayout layout;
    layout.width = nWidth;
    layout.height = nHeight;
    layout.bpp = static_cast<int>(nBitCount);
    layout.bottomUp = false;
    layout.redMask = 0xFF0000, layout.greenMask = 0x00FF00, layout.blueMask = 0x0000FF;
    layout.stride = ((static_cast<size_t>(nWidth) * nBitCount + 31) / 32) * 4;
    bitmap = Bitmap::Dib(std::move(layout));
  }
  if (lpBits) {
    const Raster& r = bitmap->raster();
    for (int y = 0; y < nHeight; ++y)
      std::memcpy(r.Row(y), static_cast<const uint8_t*>(lpBits) + rowBytes * y, static_cast<size_t>(nWidth) * nBitCount / 8);
  }
  return Publish(std::move(bitmap));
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
  auto bitmap = Bitmap::Dib(std::move(*layout));
  if (ppvBits) *ppvBits = bitmap->bits();
  return Publish(std::move(bitmap));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  UNIT_CALL("CreateSolidBrush");
  return static_cast<HBRUSH>(MakeHandle(std::make_shared<Brush>(color & 0x00FFFFFF)));
}

}  // extern "C"
