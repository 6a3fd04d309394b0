// Drawing with a context's pen and brush: the outlines and fills that the line and shape calls
// work out (gdi/shapes.h) put on the context's target, clipped and noted as damage.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gdi/objects.h"
#include "gdi/shapes.h"

namespace unit::gdi {

// A dashed pen draws 18 pixels and leaves 6, counted along the longer axis of each line and
// going on from one segment of a figure to the next; the gaps take the background colour in
// OPAQUE mode and are left alone in TRANSPARENT mode.
inline constexpr int kDashOn = 18;
inline constexpr int kDashPeriod = 24;

class Painter {
 public:
  explicit Painter(const DeviceContext& dc);

  // A logical point in the target's pixels.
  Point64 ToTarget(int64_t x, int64_t y) const { return Point64{x + target_.origin.x, y + target_.origin.y}; }
  const RECT& clip() const { return target_.clip; }
  bool canDraw() const { return target_.raster.valid() && target_.clip.right > target_.clip.left; }
  bool hasPen() const { return pen_ && pen_->color(); }
  int penWidth() const { return pen_ ? pen_->pixels() : 1; }

  // Fills the spans with the selected brush (a null brush fills nothing).
  void Fill(std::span<const Span> spans) const;
  // Paints the spans with the pen's colour.
  void Paint(std::span<const Span> spans) const;
  // Draws the pen along the points (target pixels), back to the first one when `closed`; an
  // open figure leaves out its last point, as LineTo does.
  void Stroke(std::span<const Point64> points, bool closed) const;

 private:
  void Damage(int64_t left, int64_t top, int64_t right, int64_t bottom) const;

  DeviceContext::Target target_;
  std::shared_ptr<Pen> pen_;
  Pattern brush_;
  COLORREF textColor_, bkColor_;  // a monochrome pattern's colours
  std::optional<COLORREF> gap_;  // what a dash's gap is painted with
};

}  // namespace unit::gdi
