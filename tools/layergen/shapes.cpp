#include "shapes.h"

namespace layergen {
namespace {

// Samples sit at the centres of a 4 x 4 grid inside each pixel. Coordinates below are in eighths of
// a pixel, so every sample lands on an odd integer and the circle test stays exact.
constexpr int kSamples = 4;
constexpr int kUnit = 8;

bool Inside(int sx, int sy, const PixelBox& box, int radius, unsigned corners) {
  const int left = box.x0 * kUnit, right = (box.x1 + 1) * kUnit;
  const int top = box.y0 * kUnit, bottom = (box.y1 + 1) * kUnit;
  if (sx < left || sx >= right || sy < top || sy >= bottom) return false;
  const int r = radius * kUnit;
  int cx = 0, cy = 0;
  if ((corners & kTopLeft) && sx < left + r && sy < top + r) {
    cx = left + r, cy = top + r;
  } else if ((corners & kTopRight) && sx >= right - r && sy < top + r) {
    cx = right - r, cy = top + r;
  } else if ((corners & kBottomLeft) && sx < left + r && sy >= bottom - r) {
    cx = left + r, cy = bottom - r;
  } else if ((corners & kBottomRight) && sx >= right - r && sy >= bottom - r) {
    cx = right - r, cy = bottom - r;
  } else {
    return true;
  }
  const int dx = sx - cx, dy = sy - cy;
  return dx * dx + dy * dy <= r * r;
}

}  // namespace

void FillRoundedBox(Canvas& canvas, const PixelBox& box, int radius, Rgb colour, unsigned corners) {
  for (int y = box.y0; y <= box.y1; ++y) {
    for (int x = box.x0; x <= box.x1; ++x) {
      int hits = 0;
      for (int j = 0; j < kSamples; ++j)
        for (int i = 0; i < kSamples; ++i)
          hits += Inside(x * kUnit + 2 * i + 1, y * kUnit + 2 * j + 1, box, radius, corners);
      canvas.Blend(x, y, colour, (hits * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
    }
  }
}

}  // namespace layergen
