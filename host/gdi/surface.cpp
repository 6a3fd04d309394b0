#include "gdi/surface.h"

#include <algorithm>
#include <cstring>

#include "gdi/rects.h"

namespace unit::gdi {

Surface::Surface(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * height_, 0) {}

uint16_t Surface::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return row(y)[x];
}

void Surface::Set(int x, int y, uint16_t value) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  row(y)[x] = value;
}

void Surface::Fill(const RECT& area, uint16_t value) {
  const RECT r = Intersect(area, bounds());
  for (LONG y = r.top; y < r.bottom; ++y) std::fill(row(y) + r.left, row(y) + r.right, value);
}

void Surface::Fill(uint16_t value) { std::fill(pixels_.begin(), pixels_.end(), value); }

void Surface::Resize(int width, int height) {
  Surface resized(width, height);
  resized.CopyFrom(*this, 0, 0);
  *this = std::move(resized);
}

void Surface::CopyFrom(const Surface& from, int x, int y, const RECT& clip) {
  const RECT r = Intersect(Intersect(clip, bounds()), SizedRect(x, y, from.width(), from.height()));
  if (IsEmpty(r)) return;
  const size_t count = static_cast<size_t>(r.right - r.left);
  for (LONG ty = r.top; ty < r.bottom; ++ty)
    std::memmove(row(ty) + r.left, from.row(ty - y) + (r.left - x), count * sizeof(uint16_t));
}

void Surface::CopyFrom(const Surface& from, int x, int y) { CopyFrom(from, x, y, bounds()); }

Surface Crop(const Surface& from, const RECT& area) {
  Surface out(area.right - area.left, area.bottom - area.top);
  out.CopyFrom(from, -area.left, -area.top);
  return out;
}

}  // namespace unit::gdi
