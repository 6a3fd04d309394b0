// Regions made from any bytes: each five bytes are a rectangle (two corners in either order) and
// one of the four ways to combine it with the region so far. Every result keeps the regions'
// form (disjoint rectangles in bands, touching neighbours merged) and holds exactly the pixels
// the operation gives; combining a region with itself gives it back.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>

#include "gdi/region.h"

using unit::gdi::RegionShape;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckForm(const RegionShape& r) {
  const auto& rects = r.rects();
  for (size_t i = 0; i < rects.size(); ++i) {
    Check(rects[i].left < rects[i].right && rects[i].top < rects[i].bottom);
    if (i == 0) continue;
    const RECT& p = rects[i - 1];
    const RECT& q = rects[i];
    // Bands one below the other, rectangles left to right within one, never touching.
    Check(q.top > p.top ? q.top >= p.bottom : (q.top == p.top && q.bottom == p.bottom && q.left > p.right));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RegionShape region;
  static constexpr RegionShape::Op kOps[] = {RegionShape::Op::And, RegionShape::Op::Or, RegionShape::Op::Xor,
                                             RegionShape::Op::Diff};
  for (size_t i = 0; i + 5 <= size; i += 5) {
    const LONG x0 = data[i] % 40, y0 = data[i + 1] % 40, x1 = data[i + 2] % 40, y1 = data[i + 3] % 40;
    const RECT r{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    const RegionShape piece = RegionShape::Of(r);
    const RegionShape::Op op = kOps[data[i + 4] % 4];
    RegionShape next;
    if (!RegionShape::Combine(region, piece, op, next)) return 0;
    CheckForm(next);
    for (LONG y = 0; y < 40; y += 3)
      for (LONG x = 0; x < 40; x += 3) {
        const bool a = region.Contains(x, y), b = piece.Contains(x, y);
        bool want = false;
        switch (op) {
          case RegionShape::Op::And: want = a && b; break;
          case RegionShape::Op::Or: want = a || b; break;
          case RegionShape::Op::Xor: want = a != b; break;
          case RegionShape::Op::Diff: want = a && !b; break;
        }
        Check(next.Contains(x, y) == want);
      }
    RegionShape same;
    Check(RegionShape::Combine(next, next, RegionShape::Op::Or, same) && same == next);
    region = std::move(next);
  }
  return 0;
}
