// The unit's screen: an RGB565 panel (800 x 480 unless the unit is booted with another size)
// showing two planes. The graphics plane holds the windows, composed in z-order from the
// surfaces that the window manager describes; the video plane, into which the multimedia device
// draws the camera picture, lies above the windows wherever it is shown. The video plane is a
// hardware overlay: it never touches the windows' pixels, so taking it down shows what the
// windows under it last drew, and nobody is asked to repaint.
//
// Like all unit state the screen is used from unit threads (or an attached host thread).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "gdi/surface.h"
#include "kernel/kernel.h"

namespace unit::gdi {

// One window as the compositor sees it. Children lie above their parent and only within it
// (and within every ancestor); a hidden window hides its children too.
struct ScreenWindow {
  std::shared_ptr<const Surface> surface;  // the window's pixels; (0, 0) is its top-left corner
  RECT rect{};                             // where the window lies, in screen coordinates
  bool visible = true;
  bool topmost = false;                    // top-level windows: the band above all others
  std::vector<ScreenWindow> children;      // in z-order, the uppermost first
};

// The top-level windows in z-order, the uppermost first. The compositor asks for them whenever
// it composes, so the list is never stale.
using WindowSource = std::function<std::vector<ScreenWindow>()>;

// Answers ExtEscape for the display driver: the escape number, the caller's input and output
// buffers; the result is what ExtEscape returns (0: escape not implemented).
using EscapeHandler = std::function<int(int escape, std::span<const uint8_t> in, std::span<uint8_t> out)>;

class Compositor;

class VideoPlane {
 public:
  // The picture, in screen coordinates; the device draws into it at any time.
  Surface& picture() { return picture_; }
  const Surface& picture() const { return picture_; }
  // Shows `area` of the picture above the windows (clipped to the screen).
  void Show(const RECT& area);
  // Takes the plane down: the windows under it show again as they last drew themselves.
  void Hide();
  bool shown() const { return shown_; }
  const RECT& area() const { return area_; }
  // Called before a shown plane is composed, so that a picture that changes with time (a video)
  // is brought up to date by whoever draws it; null removes the hook.
  void OnCompose(std::function<void()> refresh) { refresh_ = std::move(refresh); }

 private:
  friend class Screen;
  Surface picture_;
  std::function<void()> refresh_;
  bool shown_ = false;
  RECT area_{};
};

class Screen final : public Service {
 public:
  static constexpr int kDefaultWidth = 800;
  static constexpr int kDefaultHeight = 480;

  explicit Screen(Kernel& kernel);
  ~Screen() override;

  // The panel's size, set while the unit boots (both planes are cleared).
  void Configure(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  // The graphics plane, which the screen's device context draws on. Composition repaints it
  // from the windows, so what is drawn there directly lasts until the next composition, as
  // on the device until the windows under it repaint.
  const std::shared_ptr<Surface>& graphicsPlane() const { return graphics_; }
  VideoPlane& video() { return video_; }

  void SetWindowSource(WindowSource source) { windows_ = std::move(source); }
  // The colour where no window lies.
  void SetDesktopColor(uint16_t color) { desktop_ = color; }

  // What the panel shows now: the windows composed into the graphics plane, the video plane
  // above them where it is shown. The frame is kept from one call to the next and only what
  // changed since is composed again; it stays valid until the next call or Configure.
  const Surface& Compose();
  // One window and its children alone, whatever lies above it on the screen.
  static Surface ComposeWindow(const ScreenWindow& window);
  // The rectangles the last Compose redrew (disjoint; none when nothing had changed).
  const std::vector<RECT>& lastComposed() const;
  bool SavePng(const std::string& path);
  bool SavePng(const std::string& path, const RECT& area);

  void SetEscapeHandler(EscapeHandler handler) { escape_ = std::move(handler); }
  int Escape(int escape, std::span<const uint8_t> in, std::span<uint8_t> out);

 private:
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
  std::shared_ptr<Surface> graphics_;
  VideoPlane video_;
  WindowSource windows_;
  uint16_t desktop_ = 0;
  EscapeHandler escape_;
  std::unique_ptr<Compositor> compositor_;
};

// Paints `windows` (z-order, uppermost first) onto `target`, whose top-left is `origin` on the
// screen, within `clip` (screen coordinates). The topmost band goes above the rest whatever the
// order of the list.
void ComposeWindows(Surface& target, POINT origin, const std::vector<ScreenWindow>& windows, const RECT& clip);

}  // namespace unit::gdi
