#include "gdi/region.h"

#include <algorithm>

#include "gdi/rects.h"
#include "wince/gdi.h"

namespace unit::gdi {

namespace {

bool Covers(const std::vector<RECT>& rects, LONG x, LONG y) {
  for (const RECT& r : rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

// The rectangles that cross row y.
void InRow(const std::vector<RECT>& rects, LONG y, std::vector<RECT>& out) {
  out.clear();
  for (const RECT& r : rects)
    if (y >= r.top && y < r.bottom) out.push_back(r);
}

// The most cells of the grid a combination looks at.
constexpr size_t kMaxCells = size_t{1} << 20;

std::vector<LONG> Edges(const std::vector<RECT>& a, const std::vector<RECT>& b, bool horizontal) {
  std::vector<LONG> edges;
  for (const auto* list : {&a, &b})
    for (const RECT& r : *list) {
      edges.push_back(horizontal ? r.left : r.top);
      edges.push_back(horizontal ? r.right : r.bottom);
    }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  return edges;
}

}  // namespace

RegionShape RegionShape::Of(const RECT& r) {
  RegionShape shape;
  if (!IsEmpty(r)) shape.rects_.push_back(r);
  return shape;
}

bool RegionShape::Combine(const RegionShape& a, const RegionShape& b, Op op, RegionShape& out) {
  const std::vector<LONG> xs = Edges(a.rects_, b.rects_, true), ys = Edges(a.rects_, b.rects_, false);
  if (xs.size() * ys.size() > kMaxCells) return false;
  std::vector<RECT> result;
  std::vector<RECT> band, previous, rowA, rowB;
  for (size_t j = 0; j + 1 < ys.size(); ++j) {
    band.clear();
    InRow(a.rects_, ys[j], rowA);
    InRow(b.rects_, ys[j], rowB);
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      const bool inA = Covers(rowA, xs[i], ys[j]), inB = Covers(rowB, xs[i], ys[j]);
      bool in = false;
      switch (op) {
        case Op::And: in = inA && inB; break;
        case Op::Or: in = inA || inB; break;
        case Op::Xor: in = inA != inB; break;
        case Op::Diff: in = inA && !inB; break;
      }
      if (!in) continue;
      if (!band.empty() && band.back().right == xs[i])
        band.back().right = xs[i + 1];
      else
        band.push_back(RECT{xs[i], ys[j], xs[i + 1], ys[j + 1]});
    }
    // A band with the same columns as the one just above it grows that one.
    const bool same = !band.empty() && band.size() == previous.size() && previous.front().bottom == ys[j] &&
                      std::equal(band.begin(), band.end(), previous.begin(), [](const RECT& p, const RECT& q) {
                        return p.left == q.left && p.right == q.right;
                      });
    if (same) {
      for (size_t k = result.size() - previous.size(); k < result.size(); ++k) result[k].bottom = ys[j + 1];
      for (RECT& r : previous) r.bottom = ys[j + 1];
      continue;
    }
    result.insert(result.end(), band.begin(), band.end());
    if (result.size() > kMaxRects) return false;
    previous = band;
  }
  out.rects_ = std::move(result);
  return true;
}

RECT RegionShape::Bounds() const {
  RECT box{0, 0, 0, 0};
  for (const RECT& r : rects_) box = Bounding(box, r);
  return box;
}

bool RegionShape::Contains(LONG x, LONG y) const { return Covers(rects_, x, y); }

bool RegionShape::Overlaps(const RECT& r) const {
  for (const RECT& mine : rects_)
    if (!IsEmpty(Intersect(mine, r))) return true;
  return false;
}

void RegionShape::Offset(LONG dx, LONG dy) {
  for (RECT& r : rects_) r = gdi::Offset(r, dx, dy);
}

int RegionShape::Complexity() const {
  if (rects_.empty()) return NULLREGION;
  return rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool RegionShape::operator==(const RegionShape& other) const {
  return std::equal(rects_.begin(), rects_.end(), other.rects_.begin(), other.rects_.end(), SameRect);
}

}  // namespace unit::gdi
