// A scroll bar as the window manager and the SCROLLBAR control both keep it: its range, page and
// position with the platform's rules for what a SCROLLINFO may set, where its arrows, track and
// thumb lie in its rectangle, what a point over it is, the position a dragged thumb stands for,
// and its pixels. Nothing here knows windows: a window's bars (frame.h) and the control
// (controls/scroll_bar.cpp) give it a rectangle and a context.
#pragma once

#include "wince.h"

namespace unit::windows {

// SM_CXVSCROLL and SM_CYHSCROLL: a bar's thickness, and the side of its square arrows.
inline constexpr int kScrollBarWidth = 13;
// The shortest thumb of a proportional bar.
inline constexpr int kMinThumb = 8;

struct ScrollBar {
  int min = 0;
  int max = 100;  // the platform's default range for a window's bars
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;       // the thumb's position while the pen drags it
  bool disabled = false;  // nothing to scroll, kept on the screen by SIF_DISABLENOSCROLL
  int pressed = -1;       // the SB_ code of the arrow the pen holds down, drawn sunk in
  bool tracking = false;  // the pen drags the thumb: it is drawn at trackPos

  // A bar whose range leaves nothing to scroll is not needed: its window hides it.
  bool Needed() const { return max > min && page <= static_cast<UINT>(max - min); }
  // The highest position the thumb can take: the range less a page.
  int MaxPos() const;
};

// Applies the members of `info` that its fMask names, clipping the page to the range and the
// position to what the page leaves; the position after it.
int ApplyScrollInfo(ScrollBar& bar, const SCROLLINFO& info);
// Fills the members of `info` that its fMask names; false when it names none.
bool ReadScrollInfo(const ScrollBar& bar, SCROLLINFO& info);

struct ScrollLayout {
  bool vertical = true;
  RECT up{};     // the up (left) arrow
  RECT down{};   // the down (right) arrow
  RECT track{};  // between the arrows
  RECT thumb{};  // in the track; empty when the bar is disabled or the track too short
};
ScrollLayout LayoutScrollBar(const RECT& area, bool vertical, const ScrollBar& bar);

// The SB_ code of a tap at `pt` (SB_LINEUP, SB_PAGEUP, SB_THUMBTRACK on the thumb, SB_PAGEDOWN,
// SB_LINEDOWN), or -1 outside the bar or on a disabled one.
int HitScrollBar(const ScrollLayout& layout, const ScrollBar& bar, POINT pt);
// The position that puts the thumb's leading edge `offset` pixels into the track.
int PositionAt(const ScrollLayout& layout, const ScrollBar& bar, int offset);

// An arrow button as scroll bars and combo boxes draw it: a raised face (flat in the shadow
// colour while pressed) with a triangle pointing `toward` (0 up, 1 down, 2 left, 3 right).
void DrawArrowButton(HDC dc, const RECT& r, int toward, bool pressed, bool enabled);

// Draws the bar in `area` of `dc`: the arrows raised (sunk while pressed), the track in
// COLOR_SCROLLBAR or `track` when one is given, the thumb raised.
void DrawScrollBar(HDC dc, const RECT& area, bool vertical, const ScrollBar& bar, HBRUSH track = nullptr);

}  // namespace unit::windows
