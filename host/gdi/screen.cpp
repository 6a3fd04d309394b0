/*
 * Windows are painted back to front by a recursive walk that narrows the clip at each level, and
 * Screen ties the graphics plane, video plane and window source together for the Compositor.
 * Compose is the path to the full picture, also for SavePng, while ComposeWindow paints one window
 * straight onto a fresh surface without touching the planes.
 */
#include "gdi/screen.h"

#include <algorithm>

#include "gdi/compositor.h"
#include "gdi/png.h"
#include "gdi/rects.h"

namespace unit::gdi {
namespace {

void PaintWindow(Surface& target, POINT origin, const ScreenWindow& window, const RECT& clip) {
  if (!window.visible) return;
  const RECT area = Intersect(window.rect, clip);
  if (IsEmpty(area)) return;
  // A window without a surface paints nothing itself, but its children are still painted.
  if (window.surface)
    target.CopyFrom(*window.surface, window.rect.left - origin.x, window.rect.top - origin.y,
                    Offset(area, -origin.x, -origin.y));
  // Children get the already clipped area, which confines them to every ancestor.
  for (auto child = window.children.rbegin(); child != window.children.rend(); ++child)
    PaintWindow(target, origin, *child, area);
}

}  // namespace

void ComposeWindows(Surface& target, POINT origin, const std::vector<ScreenWindow>& windows, const RECT& clip) {
  // Bottom to top: the ordinary windows first, then the topmost band, each from the end of
  // the list.
  for (bool topmost : {false, true})
    for (auto w = windows.rbegin(); w != windows.rend(); ++w)
      if (w->topmost == topmost) PaintWindow(target, origin, *w, clip);
}

void VideoPlane::Show(const RECT& area) {
  shown_ = true;
  // An area wholly outside the picture becomes empty, though the plane still counts as shown.
  area_ = Intersect(area, picture_.bounds());
}

void VideoPlane::Hide() {
  shown_ = false;
  area_ = RECT{};
}

Screen::Screen(Kernel&) : compositor_(std::make_unique<Compositor>()) { Configure(kDefaultWidth, kDefaultHeight); }

// Defined here because deleting the Compositor needs its complete type, which the header only
// declares.
Screen::~Screen() = default;

void Screen::Configure(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  // Assigning into the existing Surface keeps shared pointers handed out by graphicsPlane() on the
  // current plane.
  if (graphics_)
    *graphics_ = Surface(width_, height_);
  else
    graphics_ = std::make_shared<Surface>(width_, height_);
  video_.picture_ = Surface(width_, height_);
  video_.shown_ = false;
  video_.area_ = RECT{};
  compositor_->Reset();
}

const Surface& Screen::Compose() {
  // The device brings the picture up to date first; what it draws there is damage like any other.
  if (video_.shown_ && video_.refresh_) video_.refresh_();
  // The video state is read after the hook, so a refresh that calls Show or Hide affects this very
  // frame.
  return compositor_->Compose(Compositor::Planes{*graphics_, video_.picture_, video_.shown_, video_.area_,
                                                 windows_ ? &windows_ : nullptr, desktop_});
}

const std::vector<RECT>& Screen::lastComposed() const { return compositor_->lastDamage().rects(); }

Surface Screen::ComposeWindow(const ScreenWindow& window) {
  Surface out(window.rect.right - window.rect.left, window.rect.bottom - window.rect.top);
  ScreenWindow alone = window;
  // A hidden window is still pictured; its hidden children stay hidden.
  alone.visible = true;
  ComposeWindows(out, POINT{window.rect.left, window.rect.top}, {alone}, window.rect);
  return out;
}

bool Screen::SavePng(const std::string& path) { return WritePng(path, Compose()); }

bool Screen::SavePng(const std::string& path, const RECT& area) { return WritePng(path, Crop(Compose(), area)); }

int Screen::Escape(int escape, std::span<const uint8_t> in, std::span<uint8_t> out) {
  // Calling an empty std::function would throw.
  if (!escape_) return 0;
  return escape_(escape, in, out);
}

}  // namespace unit::gdi
