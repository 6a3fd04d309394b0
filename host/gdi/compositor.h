// The screen's compositor: keeps the panel's frame and recomposes only what changed since the
// last composition and can be seen. Windows are opaque, so every pixel of the frame is copied
// from the uppermost window there (or is the desktop colour), and nothing under it is composed.
//
// What changed is worked out from two sources: the windows' geometry and order against the last
// composition (a window shown, hidden, moved, resized, raised or lowered changes what it covered
// and covers now), and the damage that drawing leaves on each surface.
#pragma once

#include <memory>
#include <vector>

#include "gdi/screen.h"
#include "gdi/surface.h"

namespace unit::gdi {

// A set of disjoint rectangles: what changed on the screen since the last composition. (Named
// apart from the GDI's region object, Region, which is another class of this namespace.)
class Damage {
 public:
  void Add(const RECT& area);
  void Clear() { rects_.clear(); }
  bool empty() const { return rects_.empty(); }
  const std::vector<RECT>& rects() const { return rects_; }

 private:
  std::vector<RECT> rects_;
};

// The parts of `from` that lie outside `cut` (at most four), appended to `out`.
void SubtractInto(const RECT& from, const RECT& cut, std::vector<RECT>& out);

class Compositor {
 public:
  // What the frame is made of, taken from the screen at each composition.
  struct Planes {
    Surface& graphics;             // the windows' plane, also drawn on by the screen's context
    const Surface& video;          // the video plane's picture
    bool videoShown = false;
    RECT videoArea{};
    const WindowSource* windows;   // null: the graphics plane is shown as drawn
    uint16_t desktop = 0;
  };

  // The frame after bringing it up to date.
  const Surface& Compose(const Planes& planes);
  // The next composition recomposes everything (the screen was configured anew).
  void Reset() { full_ = true; }
  // For tests and benchmarks: the area the last composition redrew.
  const Damage& lastDamage() const { return damage_; }

 private:
  struct Layer {
    std::shared_ptr<const Surface> surface;
    RECT rect{};   // where the window lies
    RECT cover{};  // the pixels it shows, were nothing above it
  };

  void FindDamage(const Planes& planes, const std::vector<Layer>& layers);
  void ComposeArea(Surface& graphics, const RECT& area, uint16_t desktop) const;

  Surface frame_;
  std::vector<Layer> layers_;  // bottom first
  Damage damage_;
  bool full_ = true;
  bool hadWindows_ = false;
  uint16_t desktop_ = 0;
  bool videoShown_ = false;
  RECT videoArea_{};
  mutable std::vector<RECT> uncovered_, next_;  // scratch for ComposeArea
};

}  // namespace unit::gdi
