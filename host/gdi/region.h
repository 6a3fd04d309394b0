// Regions: sets of pixels as disjoint rectangles in bands (rows of rectangles that share their top
// and bottom, sorted top to bottom and left to right, touching neighbours in a row merged, equal
// neighbouring bands merged), so that two regions with the same pixels have the same
// rectangles. Combining works on the grid of both regions' edges.
#pragma once

#include <cstddef>
#include <vector>

#include "wince/types.h"

namespace unit::gdi {

class RegionShape {
 public:
  // A region holds at most this many rectangles; a combination that would need more fails.
  static constexpr size_t kMaxRects = 1024;
  enum class Op { And, Or, Xor, Diff };

  RegionShape() = default;
  // The pixels of `r` (none for an empty rectangle).
  static RegionShape Of(const RECT& r);
  // The combination, or false (and `out` unchanged) when it would be too complex: more than
  // kMaxRects rectangles, or too many edges to look at.
  static bool Combine(const RegionShape& a, const RegionShape& b, Op op, RegionShape& out);

  const std::vector<RECT>& rects() const { return rects_; }
  bool empty() const { return rects_.empty(); }
  RECT Bounds() const;
  bool Contains(LONG x, LONG y) const;
  bool Overlaps(const RECT& r) const;
  void Offset(LONG dx, LONG dy);
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Complexity() const;
  bool operator==(const RegionShape&) const;

 private:
  std::vector<RECT> rects_;
};

}  // namespace unit::gdi
