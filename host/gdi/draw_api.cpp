// Exported calls: block transfers, fills and single pixels.
#include "gdi/access.h"
#include "gdi/blit.h"
#include "gdi/rects.h"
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

std::optional<COLORREF> BrushColor(const DeviceContext& dc) {
  return dc.brush.object ? dc.brush.object->color() : std::nullopt;
}

}  // namespace

extern "C" {

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  UNIT_CALL("BitBlt");
  auto dc = ResolveDc(hdc);
  if (!dc) return FALSE;
  const uint8_t index = RopIndex(rop);
  std::shared_ptr<DeviceContext> src;
  if (RopUsesSource(index)) {
    src = ResolveDc(hdcSrc);
    if (!src) return FALSE;
  }
  if (cx <= 0 || cy <= 0) return TRUE;
  const DeviceContext::Target t = dc->target();
  const BlitTarget target{&t.raster, t.clip, dc->textColor, dc->bkColor};
  const RECT area = ToTarget(t, x, y, cx, cy);
  t.Damage(area);
  if (!src) {
    Blit(target, area, nullptr, BrushColor(*dc), index);
    return TRUE;
  }
  const DeviceContext::Target s = src->target();
  const RECT from = ToTarget(s, x1, y1, 0, 0);
  BlitSource source{&s.raster, from.left, from.top, s.clip, src->bkColor};
  Blit(target, area, &source, BrushColor(*dc), index);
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
  Blit(BlitTarget{&t.raster, t.clip, dc->textColor, dc->bkColor}, area, nullptr, BrushColor(*dc), index);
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
  auto brush = Resolve<Brush>(hbr, ObjectType::Brush);
  if (!brush) return 0;
  const DeviceContext::Target t = dc->target();
  const RECT area = ToTarget(t, lprc->left, lprc->top, int64_t{lprc->right} - lprc->left,
                             int64_t{lprc->bottom} - lprc->top);
  t.Damage(area);
  Blit(BlitTarget{&t.raster, t.clip}, area, nullptr, brush->color(), RopIndex(PATCOPY));
  return 1;
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
  UNIT_CALL("GetPixel");
  auto dc = ResolveDc(hdc);
  if (!dc) return CLR_INVALID;
  const DeviceContext::Target t = dc->target();
  const int64_t px = int64_t{x} + t.origin.x, py = int64_t{y} + t.origin.y;
  if (!t.raster.valid() || px < t.clip.left || px >= t.clip.right || py < t.clip.top || py >= t.clip.bottom)
    return CLR_INVALID;
  return t.raster.ColorOf(t.raster.Read(static_cast<int>(px), static_cast<int>(py)));
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
  UNIT_CALL("SetPixel");
  auto dc = ResolveDc(hdc);
  if (!dc) return CLR_INVALID;
  const DeviceContext::Target t = dc->target();
  const int64_t px = int64_t{x} + t.origin.x, py = int64_t{y} + t.origin.y;
  if (!t.raster.valid() || px < t.clip.left || px >= t.clip.right || py < t.clip.top || py >= t.clip.bottom)
    return CLR_INVALID;
  // The pixel takes the nearest colour its format has, and the call reports that colour.
  const uint32_t value = t.raster.ValueOf(color);
  t.raster.Write(static_cast<int>(px), static_cast<int>(py), value);
  t.Damage(SizedRect(static_cast<LONG>(px), static_cast<LONG>(py), 1, 1));
  return t.raster.ColorOf(value);
}

}  // extern "C"
