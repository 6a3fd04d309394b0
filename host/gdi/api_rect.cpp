// Exported calls: the RECT helpers. A rectangle holds the points left <= x < right and
// top <= y < bottom; it is empty when it holds none.
#include "gdi/rects.h"
#include "kernel/kernel.h"
#include "wince/errors.h"
#include "wince/user.h"

using namespace unit;
using unit::gdi::IsEmpty;

namespace {

BOOL Refuse() {
  SetError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace

extern "C" {

BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
  UNIT_CALL("SetRect");
  if (!lprc) return Refuse();
  *lprc = RECT{xLeft, yTop, xRight, yBottom};
  return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT lprc) {
  UNIT_CALL("SetRectEmpty");
  if (!lprc) return Refuse();
  *lprc = RECT{0, 0, 0, 0};
  return TRUE;
}

BOOL WINAPI CopyRect(LPRECT lprcDst, const RECT* lprcSrc) {
  UNIT_CALL("CopyRect");
  if (!lprcDst || !lprcSrc) return Refuse();
  *lprcDst = *lprcSrc;
  return TRUE;
}

BOOL WINAPI InflateRect(LPRECT lprc, int dx, int dy) {
  UNIT_CALL("InflateRect");
  if (!lprc) return Refuse();
  lprc->left -= dx;
  lprc->top -= dy;
  lprc->right += dx;
  lprc->bottom += dy;
  return TRUE;
}

BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy) {
  UNIT_CALL("OffsetRect");
  if (!lprc) return Refuse();
  *lprc = gdi::Offset(*lprc, dx, dy);
  return TRUE;
}

BOOL WINAPI IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
  UNIT_CALL("IntersectRect");
  if (!lprcDst || !lprcSrc1 || !lprcSrc2) return Refuse();
  // An empty intersection is the empty rectangle (0, 0, 0, 0), not whatever the overlap
  // arithmetic gives.
  *lprcDst = gdi::Intersect(*lprcSrc1, *lprcSrc2);
  return IsEmpty(*lprcDst) ? FALSE : TRUE;
}

BOOL WINAPI UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
  UNIT_CALL("UnionRect");
  if (!lprcDst || !lprcSrc1 || !lprcSrc2) return Refuse();
  const RECT a = *lprcSrc1, b = *lprcSrc2;
  // Empty rectangles take no part in a union.
  if (IsEmpty(a) && IsEmpty(b)) {
    *lprcDst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  if (IsEmpty(a)) {
    *lprcDst = b;
  } else if (IsEmpty(b)) {
    *lprcDst = a;
  } else {
    *lprcDst = RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom)};
  }
  return TRUE;
}

BOOL WINAPI SubtractRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
  UNIT_CALL("SubtractRect");
  if (!lprcDst || !lprcSrc1 || !lprcSrc2) return Refuse();
  RECT r = *lprcSrc1;
  const RECT cut = gdi::Intersect(*lprcSrc1, *lprcSrc2);
  // Only a cut that spans the whole width or height leaves a rectangle; any other leaves the
  // first rectangle as it was.
  if (!IsEmpty(cut)) {
    if (cut.left == r.left && cut.right == r.right) {
      if (cut.top == r.top)
        r.top = cut.bottom;
      else if (cut.bottom == r.bottom)
        r.bottom = cut.top;
    } else if (cut.top == r.top && cut.bottom == r.bottom) {
      if (cut.left == r.left)
        r.left = cut.right;
      else if (cut.right == r.right)
        r.right = cut.left;
    }
  }
  if (IsEmpty(r)) {
    *lprcDst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *lprcDst = r;
  return TRUE;
}

BOOL WINAPI IsRectEmpty(const RECT* lprc) {
  UNIT_CALL("IsRectEmpty");
  return (!lprc || IsEmpty(*lprc)) ? TRUE : FALSE;
}

BOOL WINAPI EqualRect(const RECT* lprc1, const RECT* lprc2) {
  UNIT_CALL("EqualRect");
  if (!lprc1 || !lprc2) return Refuse();
  return gdi::SameRect(*lprc1, *lprc2) ? TRUE : FALSE;
}

BOOL WINAPI PtInRect(const RECT* lprc, POINT pt) {
  UNIT_CALL("PtInRect");
  if (!lprc) return Refuse();
  return (pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom) ? TRUE : FALSE;
}

}  // extern "C"
