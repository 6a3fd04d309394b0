// Exported calls: pens, the current position, lines and the filled shapes (rectangles, rounded
// rectangles, ellipses, polygons), outlined with the selected pen and filled with the selected
// brush.
#include <algorithm>
#include <utility>
#include <vector>

#include "gdi/access.h"
#include "gdi/painter.h"
#include "gdi/shapes.h"
#include "kernel/kernel.h"
#include "wince/errors.h"
#include "wince/gdi.h"

using namespace unit;
using namespace unit::gdi;

namespace {

HPEN MakePen(UINT style, int width, COLORREF color) {
  if ((style != PS_SOLID && style != PS_DASH && style != PS_NULL) || width < 0) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const Pen::Style kind = style == PS_NULL ? Pen::Style::Null : style == PS_DASH ? Pen::Style::Dash : Pen::Style::Solid;
  // A null pen keeps no colour: its record says black.
  if (kind == Pen::Style::Null) color = 0;
  return static_cast<HPEN>(MakeHandle(std::make_shared<Pen>(kind, width, color & 0x00FFFFFF)));
}

// The box of a shape call with its corners in either order.
RECT Ordered(int left, int top, int right, int bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// A rectangle whose corners are rounded by an ellipse `cornerWidth` by `cornerHeight` (the whole box
// for an ellipse, nothing for a rectangle): the brush fills what the pen leaves inside; the pen
// is `width` pixels wide, (width - 1) / 2 of them outside the box. Without a pen the fill
// reaches one pixel less to the right and at the bottom.
void DrawRounded(const Painter& painter, const RECT& logical, double cornerWidth, double cornerHeight) {
  const Point64 lt = painter.ToTarget(logical.left, logical.top);
  const Point64 rb = painter.ToTarget(logical.right, logical.bottom);
  const Box box{static_cast<double>(lt.x), static_cast<double>(lt.y), static_cast<double>(rb.x),
                static_cast<double>(rb.y)};
  const double rx = cornerWidth / 2, ry = cornerHeight / 2;
  std::vector<Span> inner;
  if (!painter.hasPen()) {
    RoundedBoxSpans(Box{box.left, box.top, box.right - 1, box.bottom - 1}, rx - 0.5, ry - 0.5, painter.clip(), inner);
    painter.Fill(inner);
    return;
  }
  const int width = painter.penWidth();
  const double out = (width - 1) / 2, in = width - out;
  RoundedBoxSpans(Box{box.left + in, box.top + in, box.right - in, box.bottom - in}, rx - in, ry - in, painter.clip(),
                  inner);
  painter.Fill(inner);
  std::vector<Span> outer, ring;
  RoundedBoxSpans(Box{box.left - out, box.top - out, box.right + out, box.bottom + out}, rx + out, ry + out,
                  painter.clip(), outer);
  Subtract(outer, inner, ring);
  painter.Paint(ring);
}

std::vector<Point64> ToTarget(const Painter& painter, const POINT* points, int count) {
  std::vector<Point64> out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out.push_back(painter.ToTarget(points[i].x, points[i].y));
  return out;
}

}  // namespace

extern "C" {

HPEN WINAPI CreatePen(int fnPenStyle, int nWidth, COLORREF crColor) {
  UNIT_CALL("CreatePen");
  return MakePen(static_cast<UINT>(fnPenStyle), nWidth, crColor);
}

HPEN WINAPI CreatePenIndirect(const LOGPEN* lplgpn) {
  UNIT_CALL("CreatePenIndirect");
  if (lplgpn == nullptr) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return MakePen(lplgpn->lopnStyle, lplgpn->lopnWidth.x, lplgpn->lopnColor);
}

BOOL WINAPI MoveToEx(HDC hdc, int X, int Y, LPPOINT lpPoint) {
  UNIT_CALL("MoveToEx");
  auto dc = ResolveDc(hdc);
  if (!dc) return FALSE;
  if (lpPoint) *lpPoint = dc->position;
  dc->position = POINT{X, Y};
  return TRUE;
}

BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT lpPoint) {
  UNIT_CALL("GetCurrentPositionEx");
  auto dc = ResolveDc(hdc);
  if (!dc) return FALSE;
  if (lpPoint == nullptr) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpPoint = dc->position;
  return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int nXEnd, int nYEnd) {
  UNIT_CALL("LineTo");
  auto dc = ResolveDc(hdc);
  if (!dc) return FALSE;
  const Painter painter(*dc);
  const Point64 line[] = {painter.ToTarget(dc->position.x, dc->position.y), painter.ToTarget(nXEnd, nYEnd)};
  painter.Stroke(line, false);
  dc->position = POINT{nXEnd, nYEnd};
  return TRUE;
}

BOOL WINAPI Polyline(HDC hdc, const POINT* lppt, int cPoints) {
  UNIT_CALL("Polyline");
  auto dc = ResolveDc(hdc);
  if (!dc) return FALSE;
  if (lppt == nullptr || cPoints < 2) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const Painter painter(*dc);
  painter.Stroke(ToTarget(painter, lppt, cPoints), false);
  return TRUE;
}

BOOL WINAPI Polygon(HDC hdc, const POINT* lpPoints, int nCount) {
  UNIT_CALL("Polygon");
  auto dc = ResolveDc(hdc);
  if (!dc) return FALSE;
  if (lpPoints == nullptr || nCount < 2) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const Painter painter(*dc);
  const std::vector<Point64> points = ToTarget(painter, lpPoints, nCount);
  std::vector<Span> inside;
  PolygonSpans(points, painter.clip(), inside);
  painter.Fill(inside);
  painter.Stroke(points, true);
  return TRUE;
}

BOOL WINAPI Rectangle(HDC hdc, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect) {
  UNIT_CALL("Rectangle");
  auto dc = ResolveDc(hdc);
  if (!dc) return FALSE;
  const RECT box = Ordered(nLeftRect, nTopRect, nRightRect, nBottomRect);
  const Painter painter(*dc);
  if (painter.penWidth() > 1 || !painter.hasPen()) {
    DrawRounded(painter, box, 0, 0);
    return TRUE;
  }
  // A one-pixel outline is the closed figure through the corner pixels, from the top right
  // anticlockwise, so that a dashed pen's dashes run round it.
  if (box.right - box.left < 1 || box.bottom - box.top < 1) return TRUE;
  const Point64 lt = painter.ToTarget(box.left, box.top), rb = painter.ToTarget(box.right, box.bottom);
  std::vector<Span> inside;
  RoundedBoxSpans(Box{lt.x + 1.0, lt.y + 1.0, rb.x - 1.0, rb.y - 1.0}, 0, 0, painter.clip(), inside);
  painter.Fill(inside);
  const Point64 corners[] = {painter.ToTarget(int64_t{box.right} - 1, box.top), painter.ToTarget(box.left, box.top),
                             painter.ToTarget(box.left, int64_t{box.bottom} - 1),
                             painter.ToTarget(int64_t{box.right} - 1, int64_t{box.bottom} - 1)};
  painter.Stroke(corners, true);
  return TRUE;
}

BOOL WINAPI RoundRect(HDC hdc, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect, int nWidth,
                      int nHeight) {
  UNIT_CALL("RoundRect");
  auto dc = ResolveDc(hdc);
  if (!dc) return FALSE;
  const RECT box = Ordered(nLeftRect, nTopRect, nRightRect, nBottomRect);
  DrawRounded(Painter(*dc), box, std::max(nWidth, 0), std::max(nHeight, 0));
  return TRUE;
}

BOOL WINAPI Ellipse(HDC hdc, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect) {
  UNIT_CALL("Ellipse");
  auto dc = ResolveDc(hdc);
  if (!dc) return FALSE;
  const RECT box = Ordered(nLeftRect, nTopRect, nRightRect, nBottomRect);
  DrawRounded(Painter(*dc), box, static_cast<double>(box.right) - box.left, static_cast<double>(box.bottom) - box.top);
  return TRUE;
}

}  // extern "C"
