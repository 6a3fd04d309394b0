// One direction of a stretched copy, shared by StretchBlt and the calls that blend or leave out
// pixels as they copy: which source pixel each destination pixel takes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

namespace unit::gdi {

// One direction of a stretch: destination pixels [origin, origin + count) take the source
// pixels [srcOrigin, srcOrigin + srcCount), each the nearest one, in reverse when `flip`.
struct StretchAxis {
  int64_t origin, count, srcOrigin, srcCount;
  bool flip;
  int64_t SourceOf(int64_t pixel) const {
    const int64_t i = pixel - origin;
    return srcOrigin + (flip ? count - 1 - i : i) * srcCount / count;
  }
  // The destination pixels within [lo, hi) whose source lies within [srcLo, srcHi): one run, as
  // the source pixel only ever grows (or only shrinks) along the destination.
  std::pair<int64_t, int64_t> Drawn(int64_t lo, int64_t hi, int64_t srcLo, int64_t srcHi) const {
    lo = std::max(lo, origin);
    hi = std::min(hi, origin + count);
    int64_t first = hi, last = lo;
    for (int64_t p = lo; p < hi; ++p) {
      const int64_t s = SourceOf(p);
      if (s < srcLo || s >= srcHi) continue;
      first = std::min(first, p);
      last = p + 1;
    }
    return first < last ? std::pair{first, last} : std::pair{lo, lo};
  }
};

// A negative extent reaches back from its origin, which it includes: -4 from x = 4 is x = 1..4.
inline StretchAxis MakeAxis(int64_t origin, int64_t extent, int64_t srcOrigin, int64_t srcExtent) {
  StretchAxis axis{origin, extent, srcOrigin, srcExtent, (extent < 0) != (srcExtent < 0)};
  if (extent < 0) axis.origin += extent + 1, axis.count = -extent;
  if (srcExtent < 0) axis.srcOrigin += srcExtent + 1, axis.srcCount = -srcExtent;
  return axis;
}

}  // namespace unit::gdi
