// Rectangle arithmetic for the drawing code (the exported RECT helpers are in api_rect.cpp and keep
// the platform's conventions for null pointers and results).
#pragma once

#include <algorithm>
#include <cstdint>

#include "wince/types.h"

namespace unit::gdi {

constexpr bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

constexpr RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (IsEmpty(r)) return RECT{0, 0, 0, 0};
  return r;
}

constexpr RECT Offset(const RECT& r, LONG dx, LONG dy) {
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

constexpr RECT SizedRect(LONG x, LONG y, LONG width, LONG height) { return RECT{x, y, x + width, y + height}; }

// A rectangle from coordinates that may lie beyond the 32-bit range (a far-off origin plus a large
// extent), pulled back into it so that later arithmetic cannot overflow.
constexpr RECT ClampedRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  auto clamp = [](int64_t v) { return static_cast<LONG>(std::clamp(v, -(int64_t{1} << 30), int64_t{1} << 30)); };
  return RECT{clamp(left), clamp(top), clamp(right), clamp(bottom)};
}

constexpr bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The smallest rectangle holding both (an empty one adds nothing).
constexpr RECT Bounding(const RECT& a, const RECT& b) {
  if (IsEmpty(a)) return IsEmpty(b) ? RECT{0, 0, 0, 0} : b;
  if (IsEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

}  // namespace unit::gdi
