// The system's control classes, which every process finds without registering them, and what
// their procedures share: the colours their parent gives them and the notifications they send it.
#pragma once

#include "wince.h"

namespace unit::controls {

// Adds the control classes to the unit's own (windows/classes.h); a second call finds them there.
void RegisterClasses();

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Sets the system's colours `text` and `back` in `dc`, asks the parent with `message` (a
// WM_CTLCOLOR message) and gives the brush to paint the background with: the parent's, or the
// system colour's brush when the parent answers 0.
HBRUSH ControlColors(HWND control, HDC dc, UINT message, int text, int back);
// WM_COMMAND to the parent: the control's identifier and `code`, the control's handle.
void Notify(HWND control, WORD code);
// A one-pixel frame just inside `r`: its top and left in `topLeft`, bottom and right in
// `bottomRight` (system colours); `r` shrinks by the pixel.
void Edge(HDC dc, RECT& r, int topLeft, int bottomRight);

}  // namespace unit::controls
