#include "windows/scroll_bar.h"

#include <algorithm>
#include <cstdint>

#include "gdi/rects.h"

namespace unit::windows {
namespace {

HBRUSH SysBrush(int color) { return GetSysColorBrush(color); }

// A ring one pixel wide just inside `r`: top and left in one system colour, bottom and right in
// another.
void Ring(HDC dc, const RECT& r, int topLeft, int bottomRight) {
  if (gdi::IsEmpty(r)) return;
  const RECT top{r.left, r.top, r.right, r.top + 1}, left{r.left, r.top, r.left + 1, r.bottom};
  const RECT bottom{r.left, r.bottom - 1, r.right, r.bottom}, right{r.right - 1, r.top, r.right, r.bottom};
  FillRect(dc, &top, SysBrush(topLeft));
  FillRect(dc, &left, SysBrush(topLeft));
  FillRect(dc, &bottom, SysBrush(bottomRight));
  FillRect(dc, &right, SysBrush(bottomRight));
}

RECT Inset(const RECT& r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

// A button face: raised with two rings, or flat in the shadow colour while pressed.
void Face(HDC dc, const RECT& r, bool pressed) {
  if (gdi::IsEmpty(r)) return;
  FillRect(dc, &r, SysBrush(COLOR_BTNFACE));
  if (pressed) {
    Ring(dc, r, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
    return;
  }
  Ring(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
  Ring(dc, Inset(r, 1), COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
}

// The arrow's triangle, pointing `toward` (0 up, 1 down, 2 left, 3 right), centred in `r`: rows
// one, three, five... pixels across from its tip.
void Triangle(HDC dc, const RECT& r, int toward, bool enabled) {
  const int side = std::min(r.right - r.left, r.bottom - r.top);
  const int height = std::max(1, (side - 1) / 3);  // 4 for the 13-pixel arrow
  const int cx = (r.left + r.right - 1) / 2, cy = (r.top + r.bottom - 1) / 2;
  const int near = -(height / 2);  // the tip's offset from the centre, toward where it points
  HBRUSH ink = SysBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  for (int i = 0; i < height; ++i) {
    const int at = near + i;  // this row's distance from the centre
    RECT row{};
    switch (toward) {
      case 0:
        row = RECT{cx - i, cy + at, cx + i + 1, cy + at + 1};
        break;
      case 1:
        row = RECT{cx - i, cy - at, cx + i + 1, cy - at + 1};
        break;
      case 2:
        row = RECT{cx + at, cy - i, cx + at + 1, cy + i + 1};
        break;
      default:
        row = RECT{cx - at, cy - i, cx - at + 1, cy + i + 1};
        break;
    }
    FillRect(dc, &row, ink);
  }
}

int Along(const RECT& r, bool vertical) { return vertical ? r.bottom - r.top : r.right - r.left; }

// How many positions the thumb can take beyond the first.
int Steps(const ScrollBar& bar) { return bar.MaxPos() - bar.min; }

}  // namespace

int ScrollBar::MaxPos() const {
  const int span = page > 0 ? static_cast<int>(page) - 1 : 0;
  return std::max(min, max - span);
}

int ApplyScrollInfo(ScrollBar& bar, const SCROLLINFO& info) {
  if (info.fMask & SIF_RANGE) {
    bar.min = info.nMin;
    bar.max = info.nMax;
  }
  if (info.fMask & SIF_PAGE) bar.page = info.nPage;
  if (info.fMask & SIF_POS) bar.pos = info.nPos;
  // The page is at most the whole range, the position within what the page leaves.
  const int64_t range = static_cast<int64_t>(bar.max) - bar.min + 1;
  if (range <= 0)
    bar.page = 0;
  else if (bar.page > static_cast<uint64_t>(range))
    bar.page = static_cast<UINT>(range);
  bar.pos = std::clamp(bar.pos, bar.min, bar.MaxPos());
  return bar.pos;
}

bool ReadScrollInfo(const ScrollBar& bar, SCROLLINFO& info) {
  if (!(info.fMask & SIF_ALL)) return false;
  if (info.fMask & SIF_RANGE) {
    info.nMin = bar.min;
    info.nMax = bar.max;
  }
  if (info.fMask & SIF_PAGE) info.nPage = bar.page;
  if (info.fMask & SIF_POS) info.nPos = bar.pos;
  if (info.fMask & SIF_TRACKPOS) info.nTrackPos = bar.trackPos;
  return true;
}

ScrollLayout LayoutScrollBar(const RECT& area, bool vertical, const ScrollBar& bar) {
  ScrollLayout layout;
  layout.vertical = vertical;
  const int length = Along(area, vertical);
  const int thickness = vertical ? area.right - area.left : area.bottom - area.top;
  // Two arrows as long as the bar is thick, or half the bar each when it is shorter.
  const int arrow = std::min(thickness, length / 2);
  if (vertical) {
    layout.up = RECT{area.left, area.top, area.right, area.top + arrow};
    layout.down = RECT{area.left, area.bottom - arrow, area.right, area.bottom};
    layout.track = RECT{area.left, layout.up.bottom, area.right, layout.down.top};
  } else {
    layout.up = RECT{area.left, area.top, area.left + arrow, area.bottom};
    layout.down = RECT{area.right - arrow, area.top, area.right, area.bottom};
    layout.track = RECT{layout.up.right, area.top, layout.down.left, area.bottom};
  }
  if (bar.disabled || bar.max <= bar.min) return layout;
  const int track = Along(layout.track, vertical);
  const int64_t range = static_cast<int64_t>(bar.max) - bar.min + 1;
  int thumb = bar.page > 0 ? static_cast<int>(track * static_cast<int64_t>(bar.page) / range) : thickness;
  thumb = std::max(thumb, std::min(kMinThumb, thickness));
  if (thumb >= track) return layout;
  const int steps = Steps(bar);
  const int at = bar.tracking ? bar.trackPos : bar.pos;
  const int offset = steps > 0 ? static_cast<int>(static_cast<int64_t>(at - bar.min) * (track - thumb) / steps) : 0;
  if (vertical)
    layout.thumb = RECT{area.left, layout.track.top + offset, area.right, layout.track.top + offset + thumb};
  else
    layout.thumb = RECT{layout.track.left + offset, area.top, layout.track.left + offset + thumb, area.bottom};
  return layout;
}

int HitScrollBar(const ScrollLayout& layout, const ScrollBar& bar, POINT pt) {
  if (bar.disabled) return -1;
  auto in = [&](const RECT& r) { return PtInRect(&r, pt) != 0; };
  if (in(layout.up)) return SB_LINEUP;
  if (in(layout.down)) return SB_LINEDOWN;
  if (!in(layout.track)) return -1;
  if (gdi::IsEmpty(layout.thumb)) return -1;
  if (in(layout.thumb)) return SB_THUMBTRACK;
  const bool before = layout.vertical ? pt.y < layout.thumb.top : pt.x < layout.thumb.left;
  return before ? SB_PAGEUP : SB_PAGEDOWN;
}

int PositionAt(const ScrollLayout& layout, const ScrollBar& bar, int offset) {
  const int track = Along(layout.track, layout.vertical);
  const int thumb = Along(layout.thumb, layout.vertical);
  const int room = track - thumb;
  if (room <= 0) return bar.pos;
  offset = std::clamp(offset, 0, room);
  const int steps = Steps(bar);
  return bar.min + static_cast<int>((static_cast<int64_t>(offset) * steps + room / 2) / room);
}

void DrawArrowButton(HDC dc, const RECT& r, int toward, bool pressed, bool enabled) {
  Face(dc, r, pressed);
  RECT glyph = r;
  if (pressed) OffsetRect(&glyph, 1, 1);  // a pressed arrow's glyph moves down and right
  Triangle(dc, glyph, toward, enabled);
}

void DrawScrollBar(HDC dc, const RECT& area, bool vertical, const ScrollBar& bar, HBRUSH track) {
  const ScrollLayout layout = LayoutScrollBar(area, vertical, bar);
  FillRect(dc, &layout.track, track ? track : SysBrush(COLOR_SCROLLBAR));
  const bool enabled = !bar.disabled;
  DrawArrowButton(dc, layout.up, vertical ? 0 : 2, bar.pressed == SB_LINEUP, enabled);
  DrawArrowButton(dc, layout.down, vertical ? 1 : 3, bar.pressed == SB_LINEDOWN, enabled);
  if (!gdi::IsEmpty(layout.thumb)) Face(dc, layout.thumb, false);
}

}  // namespace unit::windows
