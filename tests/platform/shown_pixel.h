// The pixel a window shows at a point of its client area once everything is painted, read through
// the uppermost visible child there: a window's own context leaves out its children.
#pragma once

#include "msgseq.h"
#include "wince.h"

inline COLORREF ShownPixelAt(HWND parent, int x, int y) {
  UpdateWindow(parent);
  msgseq::Pump();
  POINT pt = {x, y};
  ClientToScreen(parent, &pt);
  HWND at = parent;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r;
    if (IsWindowVisible(child) && GetWindowRect(child, &r) && PtInRect(&r, pt)) {
      at = child;
      break;
    }
  }
  ScreenToClient(at, &pt);
  HDC dc = GetDC(at);
  COLORREF c = GetPixel(dc, pt.x, pt.y);
  ReleaseDC(at, dc);
  return c;
}
