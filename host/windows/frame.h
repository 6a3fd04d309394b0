// The non-client area as the device draws it: the borders, edges and title bar that a window's
// styles ask for (CE 5.0's Non-client Area Styles), where its client area lies inside them, what
// a point over them is, and their pixels on the window's surface. A window without those styles
// has no non-client area: its client area is its whole rectangle.
#pragma once

#include "wince/user.h"

namespace unit::windows {

class Window;

// From the outside in: WS_EX_WINDOWEDGE's raised edge (2), the thin border of WS_BORDER (1) or
// the double frame of WS_DLGFRAME or WS_EX_DLGMODALFRAME (3), the title bar of WS_CAPTION
// (SM_CYCAPTION high), then WS_EX_CLIENTEDGE's sunken edge (2) or WS_EX_STATICEDGE's (1), and
// inside it the scroll bars of WS_VSCROLL (at the right) and WS_HSCROLL (at the bottom),
// SM_CXVSCROLL thick, with a square between them where both meet.
inline constexpr int kCaptionHeight = 24;
inline constexpr int kBorderWidth = 1;
inline constexpr int kDialogFrameWidth = 3;
inline constexpr int kEdgeWidth = 2;

struct FrameLayout {
  RECT insets{};   // how far the client area lies inside the window on each side
  RECT caption{};  // the title bar, window coordinates (empty without WS_CAPTION)
  RECT close{};    // WS_SYSMENU's close button in it
  RECT ok{};       // WS_EX_CAPTIONOKBTN's OK button
  RECT help{};     // WS_EX_CONTEXTHELP's help button
  RECT vscroll{};  // WS_VSCROLL's bar
  RECT hscroll{};  // WS_HSCROLL's bar
  RECT corner{};   // between the two bars
};
FrameLayout LayoutFrame(DWORD style, DWORD exStyle, int width, int height);
RECT FrameInsets(DWORD style, DWORD exStyle);

enum class FramePart { Client, Border, Caption, Close, Ok, Help, VScroll, HScroll };
// What lies at `point` (window coordinates, inside the window's rectangle).
FramePart HitFrame(const Window& window, POINT point);

// Draws the non-client area on the window's surface; nothing for a window without one.
void DrawFrame(Window& window);

}  // namespace unit::windows
