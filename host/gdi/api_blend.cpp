// Exported calls that copy a picture and do more than a raster operation: TransparentImage
// (TransparentBlt) leaves out the source's pixels of one colour, AlphaBlend blends the source
// over the destination, StretchDIBits and SetDIBitsToDevice copy from a program's DIB bits.
#include <algorithm>
#include <cstring>
#include <span>

#include "gdi/access.h"
#include "gdi/color.h"
#include "gdi/dib.h"
#include "gdi/rects.h"
#include "gdi/stretch.h"
#include "kernel/kernel.h"
#include "wince/errors.h"
#include "wince/gdi.h"

using namespace unit;
using namespace unit::gdi;

namespace {

// Where the source's pixels come from: a context's target, or a bitmap of its own.
DeviceContext::Target SourceOf(const Object& object) {
  if (object.type() == ObjectType::DeviceContext) return static_cast<const DeviceContext&>(object).target();
  DeviceContext::Target t;
  t.raster = static_cast<const Bitmap&>(object).raster();
  t.clip = t.raster.bounds();
  return t;
}

// Calls fn(x, y, sourceValue) for each destination pixel (target pixels) of a stretched copy that
// is visible and whose source pixel exists, and notes the damage.
template <class Fn>
void ForEachStretched(const DeviceContext::Target& t, const DeviceContext::Target& s, int64_t xDest, int64_t yDest,
                      int64_t wDest, int64_t hDest, int64_t xSrc, int64_t ySrc, int64_t wSrc, int64_t hSrc, Fn&& fn) {
  if (!t.raster.valid() || !s.raster.valid()) return;
  const StretchAxis ax = MakeAxis(xDest + t.origin.x, wDest, xSrc + s.origin.x, wSrc);
  const StretchAxis ay = MakeAxis(yDest + t.origin.y, hDest, ySrc + s.origin.y, hSrc);
  const RECT visible = Intersect(t.clip, t.raster.bounds());
  const RECT readable = Intersect(s.clip, s.raster.bounds());
  const auto [left, right] = ax.Drawn(visible.left, visible.right, readable.left, readable.right);
  const auto [top, bottom] = ay.Drawn(visible.top, visible.bottom, readable.top, readable.bottom);
  if (left >= right || top >= bottom) return;
  t.Damage(RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right), static_cast<LONG>(bottom)});
  for (int64_t y = top; y < bottom; ++y) {
    const int sy = static_cast<int>(ay.SourceOf(y));
    for (int64_t x = left; x < right; ++x) {
      if (!t.Visible(static_cast<LONG>(x), static_cast<LONG>(y))) continue;
      fn(static_cast<int>(x), static_cast<int>(y), s.raster.Read(static_cast<int>(ax.SourceOf(x)), sy));
    }
  }
}

bool CheckExtents(int w, int h, int ws, int hs) {
  if (w <= 0 || h <= 0 || ws <= 0 || hs <= 0) {
    SetError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

uint8_t Mix(unsigned source, unsigned dest, unsigned sourceWeight, unsigned destWeight) {
  return static_cast<uint8_t>(std::min(255u, (source * sourceWeight + dest * destWeight + 127) / 255));
}

// A DIB made from a program's header and bits, `rows` rows of it (the header's height when 0).
std::shared_ptr<Bitmap> DibFromBits(const BITMAPINFO* info, const void* bits, UINT usage, UINT rows = 0) {
  if (info == nullptr || bits == nullptr || usage != DIB_RGB_COLORS) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const size_t infoBytes = DibInfoBytes(info->bmiHeader);
  DibError why = DibError::None;
  auto layout = infoBytes ? ReadDibLayout(std::span(reinterpret_cast<const uint8_t*>(info), infoBytes), &why)
                          : std::nullopt;
  if (!layout) {
    SetError(why == DibError::TooLarge ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (rows) layout->height = static_cast<int>(std::min<UINT>(rows, static_cast<UINT>(layout->height)));
  return Bitmap::Dib(std::move(*layout), bits);
}

}  // namespace

extern "C" {

BOOL WINAPI TransparentImage(HDC hdcDest, int nXDest, int nYDest, int nWidthDest, int nHeightDest, HANDLE hSrc,
                             int nXSrc, int nYSrc, int nWidthSrc, int nHeightSrc, COLORREF crTransparent) {
  UNIT_CALL("TransparentImage");
  auto dc = ResolveDc(hdcDest);
  if (!dc) return FALSE;
  auto source = ResolveGdiObject(hSrc);
  if (!source) return FALSE;
  if (source->type() != ObjectType::DeviceContext && source->type() != ObjectType::Bitmap) {
    SetError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!CheckExtents(nWidthDest, nHeightDest, nWidthSrc, nHeightSrc)) return FALSE;
  const DeviceContext::Target t = dc->target();
  const DeviceContext::Target s = SourceOf(*source);
  // The transparent colour as the source's format holds it.
  const uint32_t leaveOut = s.raster.ValueOf(crTransparent & 0x00FFFFFF);
  ForEachStretched(t, s, nXDest, nYDest, nWidthDest, nHeightDest, nXSrc, nYSrc, nWidthSrc, nHeightSrc,
                   [&](int x, int y, uint32_t value) {
                     if (value == leaveOut) return;
                     t.raster.Write(x, y, t.raster.ValueOf(s.raster.ColorOf(value)));
                   });
  return TRUE;
}

BOOL WINAPI TransparentBlt(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc,
                           int xoriginSrc, int yoriginSrc, int wSrc, int hSrc, UINT crTransparent) {
  UNIT_CALL("TransparentBlt");
  if (!ResolveDc(hdcSrc)) return FALSE;
  return TransparentImage(hdcDest, xoriginDest, yoriginDest, wDest, hDest, hdcSrc, xoriginSrc, yoriginSrc, wSrc, hSrc,
                          crTransparent);
}

BOOL WINAPI AlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc, int xoriginSrc,
                       int yoriginSrc, int wSrc, int hSrc, BLENDFUNCTION ftn) {
  UNIT_CALL("AlphaBlend");
  auto dc = ResolveDc(hdcDest);
  if (!dc) return FALSE;
  auto src = ResolveDc(hdcSrc);
  if (!src) return FALSE;
  if (!CheckExtents(wDest, hDest, wSrc, hSrc) || ftn.BlendOp != AC_SRC_OVER || ftn.BlendFlags != 0 ||
      (ftn.AlphaFormat & ~AC_SRC_ALPHA) != 0) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DeviceContext::Target t = dc->target();
  const DeviceContext::Target s = src->target();
  // Per-pixel alpha needs a source that has it: 32 bits, premultiplied.
  const bool perPixel = (ftn.AlphaFormat & AC_SRC_ALPHA) != 0;
  if (perPixel && s.raster.bpp != 32) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The source rectangle must lie within the source.
  const RECT from = SizedRect(xoriginSrc + s.origin.x, yoriginSrc + s.origin.y, wSrc, hSrc);
  if (!SameRect(Intersect(from, s.raster.bounds()), from)) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const unsigned constant = ftn.SourceConstantAlpha;
  ForEachStretched(t, s, xoriginDest, yoriginDest, wDest, hDest, xoriginSrc, yoriginSrc, wSrc, hSrc,
                   [&](int x, int y, uint32_t value) {
                     const COLORREF sc = s.raster.ColorOf(value), dcol = t.raster.ColorOf(t.raster.Read(x, y));
                     const unsigned alpha = perPixel ? (value >> 24) * constant / 255 : constant;
                     const unsigned srcWeight = constant, dstWeight = 255 - alpha;
                     const COLORREF out = MakeColor(Mix(Red(sc), Red(dcol), srcWeight, dstWeight),
                                                    Mix(Green(sc), Green(dcol), srcWeight, dstWeight),
                                                    Mix(Blue(sc), Blue(dcol), srcWeight, dstWeight));
                     t.raster.Write(x, y, t.raster.ValueOf(out));
                   });
  return TRUE;
}

int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc, int SrcWidth,
                         int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop) {
  UNIT_CALL("StretchDIBits");
  if (!ResolveDc(hdc)) return 0;
  auto bitmap = DibFromBits(lpbmi, lpBits, iUsage);
  if (!bitmap) return 0;
  // A bottom-up DIB counts its source rows from the bottom.
  if (lpbmi->bmiHeader.biHeight > 0) ySrc = bitmap->height() - ySrc - SrcHeight;
  HDC memory = CreateCompatibleDC(hdc);
  HBITMAP handle = static_cast<HBITMAP>(MakeHandle(bitmap));
  HGDIOBJ old = SelectObject(memory, handle);
  const BOOL done = StretchBlt(hdc, xDest, yDest, DestWidth, DestHeight, memory, xSrc, ySrc, SrcWidth, SrcHeight, rop);
  SelectObject(memory, old);
  DeleteObject(handle);
  DeleteDC(memory);
  return done ? std::abs(SrcHeight) : 0;
}

int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT StartScan,
                             UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi, UINT ColorUse) {
  UNIT_CALL("SetDIBitsToDevice");
  if (!ResolveDc(hdc)) return 0;
  if (cLines == 0 || w > INT32_MAX || h > INT32_MAX) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The bits hold cLines rows of the picture from StartScan on.
  auto bitmap = DibFromBits(lpbmi, lpvBits, ColorUse, cLines);
  if (!bitmap) return 0;
  const int lines = bitmap->height();
  // Where the source rectangle's top row lies in the rows the bits hold: a bottom-up picture
  // counts its rows and its scans from the bottom.
  int top = ySrc - static_cast<int>(StartScan);
  if (lpbmi->bmiHeader.biHeight > 0) top = static_cast<int>(StartScan) + lines - ySrc - static_cast<int>(h);
  HDC memory = CreateCompatibleDC(hdc);
  HBITMAP handle = static_cast<HBITMAP>(MakeHandle(bitmap));
  HGDIOBJ old = SelectObject(memory, handle);
  BitBlt(hdc, xDest, yDest, static_cast<int>(w), static_cast<int>(h), memory, xSrc, top, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(handle);
  DeleteDC(memory);
  return static_cast<int>(lines);
}

}  // extern "C"
