// The pixels of lines and filled shapes, worked out in a target's pixels before anything is drawn:
// rows of pixels (spans) for the filled shapes and for wide pens, and a walk over the pixels of a
// one-pixel line. A point stands for the pixel it names, so a shape's edges pass through pixel
// centres; everything is limited to a rectangle first (the clip), so that far-off coordinates cost
// nothing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "wince/types.h"

namespace unit::gdi {

// The pixels [left, right) of row y.
struct Span {
  int y;
  int left;
  int right;
};

struct Point64 {
  int64_t x, y;
};

// A rectangle in continuous coordinates: pixel (x, y) covers [x, x + 1) x [y, y + 1).
struct Box {
  double left, top, right, bottom;
};

// The pixels whose centres lie in `box` with its corners rounded by quarter ellipses of radii
// rx and ry (clamped to half the box; 0 for square corners, half the box for an ellipse), in the
// rows and columns of `within`. One span a row, top row first.
void RoundedBoxSpans(const Box& box, double rx, double ry, const RECT& within, std::vector<Span>& out);

// The inside of a polygon by the alternate rule (a pixel is inside when a ray from its centre
// crosses the outline an odd number of times); a pixel whose centre lies on a left or top edge
// is inside, on a right or bottom edge outside.
void PolygonSpans(std::span<const Point64> points, const RECT& within, std::vector<Span>& out);

// The pixels of `outer` that `inner` leaves (both one span a row, sorted by row).
void Subtract(std::span<const Span> outer, std::span<const Span> inner, std::vector<Span>& out);

// The pixels of a pen `width` pixels wide along the segment, both ends included and rounded:
// the pixels whose centres lie within width / 2 of it (an even width shifted half a pixel up and
// to the left, so that it covers exactly `width` rows or columns).
void CapsuleSpans(Point64 from, Point64 to, int width, const RECT& within, std::vector<Span>& out);

// The pixels of a one-pixel line from `from` up to but not including `to`, one for each step
// along the longer axis, the other coordinate rounded (a half to the smaller one), those that
// land in `within`, each with its step from the start. The return is the number of steps.
struct LinePixel {
  int x, y;
  int64_t step;
};
int64_t WalkLine(Point64 from, Point64 to, const RECT& within, std::vector<LinePixel>& out);

}  // namespace unit::gdi
