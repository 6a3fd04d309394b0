// Exported calls: block transfers, fills and single pixels.
#include <algorithm>
#include <utility>
#include <vector>

#include "gdi/access.h"
#include "gdi/blit.h"
#include "gdi/rects.h"
#include "gdi/stretch.h"
#include "kernel/kernel.h"
#include "wince/errors.h"
#include "wince/gdi.h"

using namespace unit;
using namespace unit::gdi;

namespace {

// A logical rectangle of a context in its target's pixels.
RECT ToTarget(const DeviceContext::Target& t, int64_t x, int64_t y, int64_t cx, int64_t cy) {
  return ClampedRect(x + t.origin.x, y + t.origin.y, x + t.origin.x + cx, y + t.origin.y + cy);
}

// The selected brush, its pattern laid from the context's logical origin.
Pattern BrushPattern(const DeviceContext& dc, const DeviceContext::Target& t) {
  return dc.brush.object ? dc.brush.object->PatternAt(t.origin) : Pattern{};
}

// The source pixels [first, last] that destination pixel `p` stands for: one, or several when the
// axis shrinks.
std::pair<int64_t, int64_t> Covered(const StretchAxis& axis, int64_t p) {
  const int64_t i = p - axis.origin;
  if (axis.srcCount <= axis.count) return {axis.SourceOf(p), axis.SourceOf(p)};
  const int64_t k = axis.flip ? axis.count - 1 - i : i;
  return {axis.srcOrigin + k * axis.srcCount / axis.count, axis.srcOrigin + (k + 1) * axis.srcCount / axis.count - 1};
}

void AndDroppedPixels(const Raster& source, const RECT& readable, const StretchAxis& ax, const StretchAxis& ay,
                      int64_t left, int64_t top, const Raster& stretched) {
  for (int y = 0; y < stretched.height; ++y) {
    const auto [y0, y1] = Covered(ay, top + y);
    for (int x = 0; x < stretched.width; ++x) {
      const auto [x0, x1] = Covered(ax, left + x);
      uint32_t value = stretched.Read(x, y);
      for (int64_t sy = std::max<int64_t>(y0, readable.top); sy <= std::min<int64_t>(y1, readable.bottom - 1); ++sy)
        for (int64_t sx = std::max<int64_t>(x0, readable.left); sx <= std::min<int64_t>(x1, readable.right - 1); ++sx)
          value &= source.Read(static_cast<int>(sx), static_cast<int>(sy));
      stretched.Write(x, y, value);
    }
  }
}

// The pixel at logical (x, y) on the target's surface, when the surface has one there inside the
// clip; the sum is taken wide so that no origin can wrap it into the clip.
bool PixelInClip(const DeviceContext::Target& t, int x, int y, POINT* out) {
  const int64_t px = int64_t{x} + t.origin.x, py = int64_t{y} + t.origin.y;
  if (!t.raster.valid() || px < t.clip.left || px >= t.clip.right || py < t.clip.top || py >= t.clip.bottom)
    return false;
  if (!t.Visible(static_cast<LONG>(px), static_cast<LONG>(py))) return false;
  *out = POINT{static_cast<LONG>(px), static_cast<LONG>(py)};
  return true;
}

}  // namespace

extern "C" {

BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                       int wSrc, int hSrc, DWORD rop) {
  UNIT_CALL("StretchBlt");
  auto dc = ResolveDc(hdcDest);
  if (!dc) return FALSE;
  const uint8_t index = RopIndex(rop);
  if (!RopUsesSource(index)) return PatBlt(hdcDest, xDest, yDest, wDest, hDest, rop);
  auto src = ResolveDc(hdcSrc);
  if (!src) return FALSE;
  if (wDest == 0 || hDest == 0 || wSrc == 0 || hSrc == 0) return TRUE;

  const DeviceContext::Target t = dc->target();
  const DeviceContext::Target s = src->target();
  if (!t.raster.valid() || !s.raster.valid()) return TRUE;
  const StretchAxis ax = MakeAxis(int64_t{xDest} + t.origin.x, wDest, int64_t{xSrc} + s.origin.x, wSrc);
  const StretchAxis ay = MakeAxis(int64_t{yDest} + t.origin.y, hDest, int64_t{ySrc} + s.origin.y, hSrc);
  // Only what can be seen of the destination is worked out, from the part of the source that
  // exists.
  const RECT visible = Intersect(t.clip, t.raster.bounds());
  const RECT readable = Intersect(s.clip, s.raster.bounds());
  const auto [left, right] = ax.Drawn(visible.left, visible.right, readable.left, readable.right);
  const auto [top, bottom] = ay.Drawn(visible.top, visible.bottom, readable.top, readable.bottom);
  if (left >= right || top >= bottom) return TRUE;

  // The stretched source, in the source's own format, then blitted like any other.
  const int width = static_cast<int>(right - left), height = static_cast<int>(bottom - top);
  Raster stretched = s.raster;
  const size_t stride = ((static_cast<size_t>(width) * s.raster.bpp + 31) / 32) * 4;
  std::vector<uint8_t> pixels(stride * static_cast<size_t>(height));
  stretched.width = width;
  stretched.height = height;
  stretched.top = pixels.data();
  stretched.step = static_cast<ptrdiff_t>(stride);
  stretched.identity = pixels.data();
  std::vector<int> columns(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x) columns[x] = static_cast<int>(ax.SourceOf(left + x));
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = s.raster.Row(static_cast<int>(ay.SourceOf(top + y)));
    uint8_t* to = stretched.Row(y);
    for (int x = 0; x < width; ++x) stretched.WritePixel(to, x, s.raster.ReadPixel(from, columns[x]));
  }
  // Shrunk with BLACKONWHITE, a pixel is the AND of every source pixel it stands for, so that black
  // survives; COLORONCOLOR keeps the one nearest pixel.
  if (dc->stretchMode == BLACKONWHITE && (ax.srcCount > ax.count || ay.srcCount > ay.count))
    AndDroppedPixels(s.raster, readable, ax, ay, left, top, stretched);
  const BlitTarget target{&t.raster, t.clip, dc->textColor, dc->bkColor, t.pieces};
  const RECT area{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right), static_cast<LONG>(bottom)};
  BlitSource source{&stretched, 0, 0, std::nullopt, src->bkColor};
  t.Damage(area);
  Blit(target, area, &source, BrushPattern(*dc, t), index);
  return TRUE;
}

int WINAPI SetStretchBltMode(HDC hdc, int iStretchMode) {
  UNIT_CALL("SetStretchBltMode");
  auto dc = ResolveDc(hdc);
  if (!dc) return 0;
  if (iStretchMode != BLACKONWHITE && iStretchMode != COLORONCOLOR) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return std::exchange(dc->stretchMode, iStretchMode);
}

int WINAPI GetStretchBltMode(HDC hdc) {
  UNIT_CALL("GetStretchBltMode");
  auto dc = ResolveDc(hdc);
  return dc ? dc->stretchMode : 0;
}

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  UNIT_CALL("BitBlt");
  auto dc = ResolveDc(hdc);
  if (!dc) return FALSE;
  const uint8_t index = RopIndex(rop);
  DeviceContext* src = nullptr;
  if (RopUsesSource(index)) {
    src = ResolveDc(hdcSrc);
    if (!src) return FALSE;
  }
  if (cx <= 0 || cy <= 0) return TRUE;
  const DeviceContext::Target t = dc->target();
  const BlitTarget target{&t.raster, t.clip, dc->textColor, dc->bkColor, t.pieces};
  const RECT area = ToTarget(t, x, y, cx, cy);
  t.Damage(area);
  if (!src) {
    Blit(target, area, nullptr, BrushPattern(*dc, t), index);
    return TRUE;
  }
  const DeviceContext::Target s = src->target();
  const RECT from = ToTarget(s, x1, y1, 0, 0);
  BlitSource source{&s.raster, from.left, from.top, s.clip, src->bkColor};
  Blit(target, area, &source, BrushPattern(*dc, t), index);
  return TRUE;
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  UNIT_CALL("PatBlt");
  auto dc = ResolveDc(hdc);
  if (!dc) return FALSE;
  const uint8_t index = RopIndex(rop);
  if (RopUsesSource(index)) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A negative extent reaches back from the given point.
  int64_t left = x, top = y, width = w, height = h;
  if (width < 0) left += width, width = -width;
  if (height < 0) top += height, height = -height;
  const DeviceContext::Target t = dc->target();
  const RECT area = ToTarget(t, left, top, width, height);
  t.Damage(area);
  Blit(BlitTarget{&t.raster, t.clip, dc->textColor, dc->bkColor, t.pieces}, area, nullptr, BrushPattern(*dc, t), index);
  return TRUE;
}

int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  UNIT_CALL("FillRect");
  auto dc = ResolveDc(hDC);
  if (!dc) return 0;
  if (lprc == nullptr) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto brush = ResolveBrush(hbr);
  if (!brush) return 0;
  const DeviceContext::Target t = dc->target();
  // A side given the wrong way round is a negative extent, which reaches back from the left or top
  // edge, included, to the right or bottom one, left out: {3, 2, 1, 1} fills x 2..3 of row 2.
  auto span = [](int64_t from, int64_t to) { return from <= to ? std::pair{from, to} : std::pair{to + 1, from + 1}; };
  const auto [left, right] = span(lprc->left, lprc->right);
  const auto [top, bottom] = span(lprc->top, lprc->bottom);
  const RECT area = ToTarget(t, left, top, right - left, bottom - top);
  t.Damage(area);
  Blit(BlitTarget{&t.raster, t.clip, dc->textColor, dc->bkColor, t.pieces}, area, nullptr, brush->PatternAt(t.origin),
       RopIndex(PATCOPY));
  return 1;
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
  UNIT_CALL("GetPixel");
  auto dc = ResolveDc(hdc);
  if (!dc) return CLR_INVALID;
  const DeviceContext::Target t = dc->target();
  POINT p;
  if (!PixelInClip(t, x, y, &p)) return CLR_INVALID;
  return t.raster.ColorOf(t.raster.Read(p.x, p.y));
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
  UNIT_CALL("SetPixel");
  auto dc = ResolveDc(hdc);
  if (!dc) return CLR_INVALID;
  const DeviceContext::Target t = dc->target();
  POINT p;
  if (!PixelInClip(t, x, y, &p)) return CLR_INVALID;
  // The pixel takes the nearest colour its format has, and the call reports that colour.
  const uint32_t value = t.raster.ValueOf(color);
  t.raster.Write(p.x, p.y, value);
  t.Damage(SizedRect(p.x, p.y, 1, 1));
  return t.raster.ColorOf(value);
}

}  // extern "C"
