// What windows must repaint, and the device contexts they draw with.
//
// A window's update region is every invalidation since it last painted, less what was validated.
// A window that is not on the screen collects nothing; it repaints whole when it is shown. Every
// window clips its children and the siblings above it, as all windows do on Windows CE: what a
// window invalidates is its own to repaint (never its children's), and its contexts draw only
// where no child and no sibling above it covers it.
#include <algorithm>

#include "gdi/gdi.h"
#include "gdi/rects.h"
#include "wince/errors.h"
#include "windows/core.h"

namespace unit::windows {
namespace {

using gdi::RegionShape;

// Combinations that a region too complex to hold cannot make exactly: a union becomes the bounds
// of both, a difference or an intersection keeps the first region whole. Either repaints more
// than it must, never less.
RegionShape Unite(const RegionShape& a, const RegionShape& b) {
  RegionShape out;
  if (RegionShape::Combine(a, b, RegionShape::Op::Or, out)) return out;
  return RegionShape::Of(gdi::Bounding(a.Bounds(), b.Bounds()));
}

RegionShape Without(const RegionShape& a, const RegionShape& b) {
  RegionShape out;
  return RegionShape::Combine(a, b, RegionShape::Op::Diff, out) ? out : a;
}

RegionShape Within(const RegionShape& a, const RegionShape& b) {
  RegionShape out;
  return RegionShape::Combine(a, b, RegionShape::Op::And, out) ? out : a;
}

void AddUpdate(Window& window, const RegionShape& area, bool erase) {
  if (area.empty()) return;
  window.update = Unite(window.update, area);
  window.erase = window.erase || erase;
  MessageQueue& queue = *window.queue;
  if (std::find(queue.dirty.begin(), queue.dirty.end(), &window) == queue.dirty.end()) queue.dirty.push_back(&window);
  queue.Arrive(QS_PAINT);
}

void ClearUpdate(Window& window) {
  window.update = RegionShape{};
  window.erase = false;
  if (window.queue) std::erase(window.queue->dirty, &window);
}

bool Paintable(const Window& window) { return !window.destroyed && window.queue && window.shown(); }

uint32_t TagOf(const Window& window) { return ToValue(window.hwnd) | 1u; }

// What of `window`'s client area its contexts may draw on, in surface pixels: its client area
// within its ancestors', less its visible children and the visible siblings above it and above
// each of its ancestors.
RegionShape VisibleRegion(const Window& window) {
  const POINT origin = window.SurfaceOrigin();
  RECT clip = gdi::Offset(window.client(), origin.x, origin.y);
  for (const Window* p = window.parent; p; p = p->parent) {
    const POINT o = p->SurfaceOrigin();
    clip = gdi::Intersect(clip, gdi::Offset(p->client(), o.x, o.y));
  }
  RegionShape visible = RegionShape::Of(clip);
  auto exclude = [&](const Window& covering, POINT parentOrigin) {
    if (!covering.visible()) return;
    const RECT r = gdi::Offset(covering.rect, parentOrigin.x, parentOrigin.y);
    if (gdi::IsEmpty(gdi::Intersect(r, visible.Bounds()))) return;
    visible = Without(visible, RegionShape::Of(r));
  };
  for (const Window* child : window.children) exclude(*child, origin);
  for (const Window* w = &window; w->parent; w = w->parent) {
    const POINT o = w->parent->SurfaceOrigin();
    for (const Window* sibling : w->parent->children) {
      if (sibling == w) break;  // the siblings below it it draws over
      exclude(*sibling, o);
    }
  }
  return visible;
}

}  // namespace

void Invalidate(Window& window, const RECT* area, bool erase) {
  if (!Paintable(window)) return;
  const RECT mine = area ? gdi::Intersect(*area, window.client()) : window.client();
  AddUpdate(window, RegionShape::Of(mine), erase);
}

void InvalidateScreen(const RECT* screen, bool erase) {
  auto walk = [&](auto& self, Window& window) -> void {
    if (!window.visible()) return;
    if (screen) {
      const POINT o = window.ScreenOrigin();
      const RECT mine = gdi::Offset(*screen, -o.x, -o.y);
      Invalidate(window, &mine, erase);
    } else {
      Invalidate(window, nullptr, erase);
    }
    for (Window* child : window.children) self(self, *child);
  };
  const std::vector<Window*> tops = Manager().topLevels();
  for (Window* top : tops) walk(walk, *top);
}

void InvalidateRegion(Window& window, const RegionShape& area, bool erase) {
  if (!Paintable(window)) return;
  AddUpdate(window, Within(area, RegionShape::Of(window.client())), erase);
}

void Validate(Window& window, const RECT* area) {
  if (area) {
    ValidateRegion(window, RegionShape::Of(*area));
    return;
  }
  ClearUpdate(window);
}

void ValidateRegion(Window& window, const RegionShape& area) {
  if (window.update.empty()) return;
  window.update = Without(window.update, area);
  if (window.update.empty()) ClearUpdate(window);
}

void ForgetUpdate(Window& window) {
  ClearUpdate(window);
  for (Window* child : window.children) ForgetUpdate(*child);
}

Window* NextToPaint(MessageQueue& queue, const MessageFilter& filter) {
  auto candidate = [&](const Window* w) {
    return !w->update.empty() && Paintable(*w) && filter.Accepts(MSG{w->hwnd, WM_PAINT, 0, 0, 0, {}});
  };
  for (Window* window : queue.dirty) {
    if (!candidate(window)) continue;
    // A parent paints before its children.
    bool parentFirst = false;
    for (Window* p = window->parent; p && !parentFirst; p = p->parent)
      parentFirst = p->queue.get() == &queue && candidate(p) &&
                    std::find(queue.dirty.begin(), queue.dirty.end(), p) != queue.dirty.end();
    if (!parentFirst) return window;
  }
  return nullptr;
}

HDC MakeWindowDc(Window& window, const RegionShape* area) {
  Window& top = window.top();
  if (!top.surface) {
    SetError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  const POINT origin = window.SurfaceOrigin();
  RegionShape visible = VisibleRegion(window);
  if (area) {
    RegionShape mine = *area;
    mine.Offset(origin.x, origin.y);
    visible = Within(visible, mine);
  }
  HDC dc = gdi::CreateSurfaceDc(top.surface, origin, visible.Bounds(), TagOf(window));
  if (dc && visible.rects().size() > 1) gdi::SetSurfaceDcVisible(dc, std::move(visible));
  return dc;
}

}  // namespace unit::windows
