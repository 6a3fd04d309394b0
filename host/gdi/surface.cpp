#include "gdi/surface.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "gdi/rects.h"

namespace unit::gdi {

void FillPixels(uint16_t* pixels, size_t count, uint16_t value) {
  if ((value >> 8) == (value & 0xFF)) {
    std::memset(pixels, value & 0xFF, count * sizeof(uint16_t));
    return;
  }
  // Two pixels make one 32-bit wchar_t, and the C library's wmemset is as fast as its memset.
  static_assert(sizeof(wchar_t) == 2 * sizeof(uint16_t));
  if (count > 0 && (reinterpret_cast<uintptr_t>(pixels) & 3) != 0) {
    *pixels++ = value;
    --count;
  }
  const wchar_t pair = static_cast<wchar_t>(value * 0x00010001u);
  std::wmemset(reinterpret_cast<wchar_t*>(pixels), pair, count / 2);
  if (count & 1) pixels[count - 1] = value;
}

Surface::Surface(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * height_, 0),
      damage_(bounds()) {}

uint16_t Surface::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return row(y)[x];
}

void Surface::Set(int x, int y, uint16_t value) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  rowData(y)[x] = value;
  Damage(RECT{x, y, x + 1, y + 1});
}

void Surface::Fill(const RECT& area, uint16_t value) {
  const RECT r = Intersect(area, bounds());
  if (IsEmpty(r)) return;
  Damage(r);
  if (r.left == 0 && r.right == width_) {
    FillPixels(rowData(r.top), static_cast<size_t>(r.bottom - r.top) * width_, value);
    return;
  }
  for (LONG y = r.top; y < r.bottom; ++y) FillPixels(rowData(y) + r.left, static_cast<size_t>(r.right - r.left), value);
}

void Surface::Fill(uint16_t value) { Fill(bounds(), value); }

void Surface::Resize(int width, int height) {
  Surface resized(width, height);
  resized.CopyFrom(*this, 0, 0);
  *this = std::move(resized);
}

void Surface::CopyFrom(const Surface& from, int x, int y, const RECT& clip) {
  const RECT r = Intersect(Intersect(clip, bounds()), SizedRect(x, y, from.width(), from.height()));
  if (IsEmpty(r)) return;
  Damage(r);
  const size_t count = static_cast<size_t>(r.right - r.left);
  for (LONG ty = r.top; ty < r.bottom; ++ty)
    std::memmove(rowData(ty) + r.left, from.row(ty - y) + (r.left - x), count * sizeof(uint16_t));
}

void Surface::CopyFrom(const Surface& from, int x, int y) { CopyFrom(from, x, y, bounds()); }

void Surface::Damage(const RECT& area) { damage_ = Bounding(damage_, Intersect(area, bounds())); }

RECT Surface::TakeDamage() const {
  const RECT damage = damage_;
  damage_ = RECT{};
  return damage;
}

Surface Crop(const Surface& from, const RECT& area) {
  Surface out(area.right - area.left, area.bottom - area.top);
  out.CopyFrom(from, -area.left, -area.top);
  return out;
}

}  // namespace unit::gdi
