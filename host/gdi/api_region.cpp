// Exported calls: regions, and a context's clip region. A context's clip region is kept in its
// logical coordinates (CE maps them one to one to the device's) and limits every drawing call.
#include <algorithm>

#include "gdi/access.h"
#include "gdi/rects.h"
#include "gdi/region.h"
#include "kernel/kernel.h"
#include "wince/errors.h"
#include "wince/gdi.h"

using namespace unit;
using namespace unit::gdi;

namespace {

std::shared_ptr<RegionObject> ResolveRegion(const void* h) {
  return Resolve<RegionObject>(h, ObjectType::Region);
}

RECT Ordered(int left, int top, int right, int bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

HRGN Publish(RegionShape shape) {
  return static_cast<HRGN>(MakeHandle(std::make_shared<RegionObject>(std::move(shape))));
}

// All that a context draws on, in its logical coordinates.
RegionShape BaseRegionOf(const DeviceContext& dc) {
  const DeviceContext::Target t = dc.BaseTarget();
  RegionShape shape;
  for (const RECT& r : t.pieces.empty() ? std::vector<RECT>{t.clip} : t.pieces) {
    RegionShape more;
    if (RegionShape::Combine(shape, RegionShape::Of(Offset(r, -t.origin.x, -t.origin.y)), RegionShape::Op::Or, more))
      shape = std::move(more);
  }
  return shape;
}

// The region a context draws in: its clip region, or all it draws on.
RegionShape VisibleOf(const DeviceContext& dc) { return dc.clipRegion ? *dc.clipRegion : BaseRegionOf(dc); }

// The context's clip region combined with a rectangle.
int CombineClip(HDC hdc, int left, int top, int right, int bottom, RegionShape::Op op) {
  auto dc = ResolveDc(hdc);
  if (!dc) return ERROR;
  RegionShape result;
  if (!RegionShape::Combine(VisibleOf(*dc), RegionShape::Of(Ordered(left, top, right, bottom)), op, result)) {
    SetError(ERROR_NOT_ENOUGH_MEMORY);
    return ERROR;
  }
  const int complexity = result.Complexity();
  dc->clipRegion = std::move(result);
  return complexity;
}

}  // namespace

extern "C" {

HRGN WINAPI CreateRectRgn(int nLeftRect, int nTopRect, int nRightRect, int nBottomRect) {
  UNIT_CALL("CreateRectRgn");
  return Publish(RegionShape::Of(Ordered(nLeftRect, nTopRect, nRightRect, nBottomRect)));
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* lprc) {
  UNIT_CALL("CreateRectRgnIndirect");
  if (lprc == nullptr) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Publish(RegionShape::Of(Ordered(lprc->left, lprc->top, lprc->right, lprc->bottom)));
}

BOOL WINAPI SetRectRgn(HRGN hrgn, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect) {
  UNIT_CALL("SetRectRgn");
  auto region = ResolveRegion(hrgn);
  if (!region) return FALSE;
  region->shape = RegionShape::Of(Ordered(nLeftRect, nTopRect, nRightRect, nBottomRect));
  return TRUE;
}

int WINAPI CombineRgn(HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, int fnCombineMode) {
  UNIT_CALL("CombineRgn");
  auto dest = ResolveRegion(hrgnDest);
  auto first = dest ? ResolveRegion(hrgnSrc1) : nullptr;
  if (!first) return ERROR;
  if (fnCombineMode == RGN_COPY) {
    dest->shape = first->shape;
    return dest->shape.Complexity();
  }
  if (fnCombineMode < RGN_AND || fnCombineMode > RGN_DIFF) {
    SetError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  auto second = ResolveRegion(hrgnSrc2);
  if (!second) return ERROR;
  static constexpr RegionShape::Op kOps[] = {RegionShape::Op::And, RegionShape::Op::Or, RegionShape::Op::Xor,
                                             RegionShape::Op::Diff};
  RegionShape result;
  if (!RegionShape::Combine(first->shape, second->shape, kOps[fnCombineMode - RGN_AND], result)) {
    SetError(ERROR_NOT_ENOUGH_MEMORY);
    return ERROR;
  }
  dest->shape = std::move(result);
  return dest->shape.Complexity();
}

int WINAPI OffsetRgn(HRGN hrgn, int nXOffset, int nYOffset) {
  UNIT_CALL("OffsetRgn");
  auto region = ResolveRegion(hrgn);
  if (!region) return ERROR;
  region->shape.Offset(nXOffset, nYOffset);
  return region->shape.Complexity();
}

int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc) {
  UNIT_CALL("GetRgnBox");
  auto region = ResolveRegion(hrgn);
  if (!region) return ERROR;
  if (lprc == nullptr) {
    SetError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  *lprc = region->shape.Bounds();
  return region->shape.Complexity();
}

BOOL WINAPI PtInRegion(HRGN hrgn, int X, int Y) {
  UNIT_CALL("PtInRegion");
  auto region = ResolveRegion(hrgn);
  return region && region->shape.Contains(X, Y);
}

BOOL WINAPI RectInRegion(HRGN hrgn, const RECT* lprc) {
  UNIT_CALL("RectInRegion");
  auto region = ResolveRegion(hrgn);
  if (!region) return FALSE;
  if (lprc == nullptr) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return region->shape.Overlaps(Ordered(lprc->left, lprc->top, lprc->right, lprc->bottom));
}

BOOL WINAPI EqualRgn(HRGN hSrcRgn1, HRGN hSrcRgn2) {
  UNIT_CALL("EqualRgn");
  auto a = ResolveRegion(hSrcRgn1);
  auto b = a ? ResolveRegion(hSrcRgn2) : nullptr;
  return b && a->shape == b->shape;
}

BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) {
  UNIT_CALL("FillRgn");
  if (!ResolveDc(hdc)) return FALSE;
  auto region = ResolveRegion(hrgn);
  if (!region || !ResolveBrush(hbr)) return FALSE;
  for (const RECT& r : region->shape.rects()) FillRect(hdc, &r, hbr);
  return TRUE;
}

int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn) {
  UNIT_CALL("SelectClipRgn");
  auto dc = ResolveDc(hdc);
  if (!dc) return ERROR;
  if (hrgn == nullptr) {
    dc->clipRegion.reset();
    return SIMPLEREGION;
  }
  auto region = ResolveRegion(hrgn);
  if (!region) return ERROR;
  // The context keeps a copy: the region stays the caller's to change or delete.
  dc->clipRegion = region->shape;
  return region->shape.Complexity();
}

int WINAPI IntersectClipRect(HDC hdc, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect) {
  UNIT_CALL("IntersectClipRect");
  return CombineClip(hdc, nLeftRect, nTopRect, nRightRect, nBottomRect, RegionShape::Op::And);
}

int WINAPI ExcludeClipRect(HDC hdc, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect) {
  UNIT_CALL("ExcludeClipRect");
  return CombineClip(hdc, nLeftRect, nTopRect, nRightRect, nBottomRect, RegionShape::Op::Diff);
}

int WINAPI GetClipBox(HDC hdc, LPRECT lprc) {
  UNIT_CALL("GetClipBox");
  auto dc = ResolveDc(hdc);
  if (!dc) return ERROR;
  if (lprc == nullptr) {
    SetError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  // What can be drawn on: the clip region within what the context draws on.
  const RegionShape all = BaseRegionOf(*dc);
  RegionShape visible = all;
  if (dc->clipRegion && !RegionShape::Combine(all, *dc->clipRegion, RegionShape::Op::And, visible)) return ERROR;
  *lprc = visible.Bounds();
  return visible.Complexity();
}

int WINAPI GetClipRgn(HDC hdc, HRGN hrgn) {
  UNIT_CALL("GetClipRgn");
  auto dc = ResolveDc(hdc);
  if (!dc) return -1;
  auto region = ResolveRegion(hrgn);
  if (!region) return -1;
  if (!dc->clipRegion) return 0;
  region->shape = *dc->clipRegion;
  return 1;
}

}  // extern "C"
