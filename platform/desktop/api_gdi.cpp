// TransparentImage on the desktop: TransparentBlt from the context it is given, or from a context
// of its own that holds the bitmap it is given.
#include "wince.h"

extern "C" BOOL WINAPI TransparentImage(HDC hdcDest, int nXDest, int nYDest, int nWidthDest, int nHeightDest,
                                        HANDLE hSrc, int nXSrc, int nYSrc, int nWidthSrc, int nHeightSrc,
                                        COLORREF crTransparent) {
  if (GetObjectType(hSrc) != OBJ_BITMAP)
    return TransparentBlt(hdcDest, nXDest, nYDest, nWidthDest, nHeightDest, static_cast<HDC>(hSrc), nXSrc, nYSrc,
                          nWidthSrc, nHeightSrc, crTransparent);
  HDC source = CreateCompatibleDC(hdcDest);
  if (!source) return FALSE;
  HGDIOBJ old = SelectObject(source, hSrc);
  const BOOL done = old != NULL && TransparentBlt(hdcDest, nXDest, nYDest, nWidthDest, nHeightDest, source, nXSrc,
                                                  nYSrc, nWidthSrc, nHeightSrc, crTransparent);
  if (old) SelectObject(source, old);
  DeleteDC(source);
  return done;
}
