// What windows must repaint, and the device contexts they draw with.
//
// A window's update area is one rectangle, the bounding box of every invalidation since it last
// painted: a window may repaint a little more than it strictly must, never less. A window that is
// not on the screen collects nothing; it repaints whole when it is shown.
#include <algorithm>

#include "gdi/gdi.h"
#include "gdi/rects.h"
#include "wince/errors.h"
#include "windows/core.h"

namespace unit::windows {
namespace {

RECT Bounds(const RECT& a, const RECT& b) {
  if (gdi::IsEmpty(a)) return b;
  if (gdi::IsEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

void AddUpdate(Window& window, const RECT& area, bool erase) {
  if (gdi::IsEmpty(area)) return;
  window.update = Bounds(window.update, area);
  window.erase = window.erase || erase;
  MessageQueue& queue = *window.queue;
  if (std::find(queue.dirty.begin(), queue.dirty.end(), &window) == queue.dirty.end()) queue.dirty.push_back(&window);
  queue.Arrive(QS_PAINT);
}

bool Paintable(const Window& window) { return !window.destroyed && window.queue && window.shown(); }

uint32_t TagOf(const Window& window) { return ToValue(window.hwnd) | 1u; }

}  // namespace

void Invalidate(Window& window, const RECT* area, bool erase) {
  if (!Paintable(window)) return;
  const RECT mine = area ? gdi::Intersect(*area, window.client()) : window.client();
  if (gdi::IsEmpty(mine)) return;
  AddUpdate(window, mine, erase);
  // Without WS_CLIPCHILDREN a window paints over its children, which must then repaint too.
  if (window.style & WS_CLIPCHILDREN) return;
  for (Window* child : window.children) {
    if (!child->visible()) continue;
    const RECT theirs = gdi::Offset(mine, -child->rect.left, -child->rect.top);
    Invalidate(*child, &theirs, erase);
  }
}

void Validate(Window& window, const RECT* area) {
  RECT& update = window.update;
  if (area && !gdi::IsEmpty(update)) {
    const RECT cut = gdi::Intersect(*area, update);
    if (gdi::IsEmpty(cut)) return;
    if (!gdi::SameRect(cut, update)) {
      // Only a cut across the whole box makes it smaller; anything else leaves it as it is.
      if (cut.left == update.left && cut.right == update.right) {
        if (cut.top == update.top)
          update.top = cut.bottom;
        else if (cut.bottom == update.bottom)
          update.bottom = cut.top;
      } else if (cut.top == update.top && cut.bottom == update.bottom) {
        if (cut.left == update.left)
          update.left = cut.right;
        else if (cut.right == update.right)
          update.right = cut.left;
      }
      return;
    }
  }
  update = RECT{};
  window.erase = false;
  if (window.queue) std::erase(window.queue->dirty, &window);
}

void ForgetUpdate(Window& window) {
  window.update = RECT{};
  window.erase = false;
  if (window.queue) std::erase(window.queue->dirty, &window);
  for (Window* child : window.children) ForgetUpdate(*child);
}

Window* NextToPaint(MessageQueue& queue, const MessageFilter& filter) {
  auto candidate = [&](const Window* w) {
    return !gdi::IsEmpty(w->update) && Paintable(*w) && filter.Accepts(MSG{w->hwnd, WM_PAINT, 0, 0, 0, {}});
  };
  for (Window* window : queue.dirty) {
    if (!candidate(window)) continue;
    // A parent paints before its children, which draw over it.
    bool parentFirst = false;
    for (Window* p = window->parent; p && !parentFirst; p = p->parent)
      parentFirst = p->queue.get() == &queue && candidate(p) &&
                    std::find(queue.dirty.begin(), queue.dirty.end(), p) != queue.dirty.end();
    if (!parentFirst) return window;
  }
  return nullptr;
}

HDC MakeWindowDc(Window& window, const RECT* area) {
  Window& top = window.top();
  if (!top.surface) {
    SetError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  const POINT origin = window.SurfaceOrigin();
  RECT clip = gdi::Offset(window.client(), origin.x, origin.y);
  for (const Window* p = window.parent; p; p = p->parent) {
    const POINT o = p->SurfaceOrigin();
    clip = gdi::Intersect(clip, gdi::Offset(p->client(), o.x, o.y));
  }
  if (area) clip = gdi::Intersect(clip, gdi::Offset(*area, origin.x, origin.y));
  return gdi::CreateSurfaceDc(top.surface, origin, clip, TagOf(window));
}

}  // namespace unit::windows
