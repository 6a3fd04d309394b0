// Antialiased filled shapes for the key artwork.
#pragma once

#include "canvas.h"

namespace layergen {

// A rectangle of whole pixels, both ends inclusive, the way the key artwork is laid out
// ("the face runs from x = xLeft + 2 to xLeft + 29").
struct PixelBox {
  int x0 = 0;
  int y0 = 0;
  int x1 = -1;
  int y1 = -1;
  int width() const { return x1 - x0 + 1; }
  int height() const { return y1 - y0 + 1; }
  bool Contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

enum Corner : unsigned {
  kTopLeft = 1,
  kTopRight = 2,
  kBottomLeft = 4,
  kBottomRight = 8,
  kAllCorners = 15,
};

// Fills `box` with quarter-circle corners of the given radius (in pixels) on the corners named,
// each pixel weighted by how much of it the shape covers (4 x 4 samples).
void FillRoundedBox(Canvas& canvas, const PixelBox& box, int radius, Rgb colour, unsigned corners = kAllCorners);

}  // namespace layergen
