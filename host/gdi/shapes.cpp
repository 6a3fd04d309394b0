#include "gdi/shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace unit::gdi {

namespace {

// The integers in [lo, hi] (with lo, hi in continuous coordinates), as a half-open range.
struct Range {
  int64_t first, end;
};
Range Pixels(double lo, double hi) {
  if (!(lo <= hi)) return Range{0, 0};
  return Range{static_cast<int64_t>(std::ceil(lo)), static_cast<int64_t>(std::floor(hi)) + 1};
}

void Add(std::vector<Span>& out, int64_t y, int64_t left, int64_t right, const RECT& within) {
  left = std::max<int64_t>(left, within.left);
  right = std::min<int64_t>(right, within.right);
  if (left < right) out.push_back(Span{static_cast<int>(y), static_cast<int>(left), static_cast<int>(right)});
}

// [lo, hi] narrowed to the x for which a * x + b lies in [c0, c1].
void Narrow(double& lo, double& hi, double a, double b, double c0, double c1) {
  if (a == 0) {
    if (b < c0 || b > c1) lo = 1, hi = 0;
    return;
  }
  double x0 = (c0 - b) / a, x1 = (c1 - b) / a;
  if (x0 > x1) std::swap(x0, x1);
  lo = std::max(lo, x0);
  hi = std::min(hi, x1);
}

}  // namespace

void RoundedBoxSpans(const Box& box, double rx, double ry, const RECT& within, std::vector<Span>& out) {
  if (!(box.left < box.right && box.top < box.bottom)) return;
  rx = std::clamp(rx, 0.0, (box.right - box.left) / 2);
  ry = std::clamp(ry, 0.0, (box.bottom - box.top) / 2);
  const Range rows = Pixels(box.top - 0.5, box.bottom - 0.5);
  const int64_t first = std::max<int64_t>(rows.first, within.top), end = std::min<int64_t>(rows.end, within.bottom);
  const double straightTop = box.top + ry, straightBottom = box.bottom - ry;
  for (int64_t y = first; y < end; ++y) {
    const double yc = static_cast<double>(y) + 0.5;
    double dy = 0;
    if (yc < straightTop) dy = straightTop - yc;
    if (yc > straightBottom) dy = yc - straightBottom;
    double dx = rx;
    if (dy > 0 && ry > 0) {
      if (dy > ry) continue;
      const double q = dy / ry;
      dx = rx * std::sqrt(std::max(0.0, 1 - q * q));
    }
    const Range columns = Pixels(box.left + rx - dx - 0.5, box.right - rx + dx - 0.5);
    Add(out, y, columns.first, columns.end, within);
  }
}

void PolygonSpans(std::span<const Point64> points, const RECT& within, std::vector<Span>& out) {
  if (points.size() < 3) return;
  int64_t top = std::numeric_limits<int64_t>::max(), bottom = std::numeric_limits<int64_t>::min();
  for (const Point64& p : points) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  const int64_t first = std::max<int64_t>(top, within.top), end = std::min<int64_t>(bottom, within.bottom);
  std::vector<double> crossings;
  for (int64_t y = first; y < end; ++y) {
    crossings.clear();
    for (size_t i = 0; i < points.size(); ++i) {
      const Point64& a = points[i];
      const Point64& b = points[(i + 1) % points.size()];
      if (a.y == b.y) continue;
      const Point64& lo = a.y < b.y ? a : b;
      const Point64& hi = a.y < b.y ? b : a;
      if (y < lo.y || y >= hi.y) continue;
      crossings.push_back(static_cast<double>(lo.x) + static_cast<double>(y - lo.y) *
                                                          static_cast<double>(hi.x - lo.x) /
                                                          static_cast<double>(hi.y - lo.y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const double left = std::clamp(crossings[i], -1e12, 1e12), right = std::clamp(crossings[i + 1], -1e12, 1e12);
      Add(out, y, static_cast<int64_t>(std::ceil(left)), static_cast<int64_t>(std::ceil(right)), within);
    }
  }
}

void Subtract(std::span<const Span> outer, std::span<const Span> inner, std::vector<Span>& out) {
  size_t j = 0;
  for (const Span& o : outer) {
    while (j < inner.size() && inner[j].y < o.y) ++j;
    if (j == inner.size() || inner[j].y != o.y || inner[j].right <= o.left || inner[j].left >= o.right) {
      out.push_back(o);
      continue;
    }
    const Span& in = inner[j];
    if (in.left > o.left) out.push_back(Span{o.y, o.left, in.left});
    if (in.right < o.right) out.push_back(Span{o.y, in.right, o.right});
  }
}

void CapsuleSpans(Point64 from, Point64 to, int width, const RECT& within, std::vector<Span>& out) {
  const double r = width / 2.0;
  const double shift = width % 2 == 0 ? 0.5 : 0.0;
  const double ax = static_cast<double>(from.x) - shift, ay = static_cast<double>(from.y) - shift;
  const double bx = static_cast<double>(to.x) - shift, by = static_cast<double>(to.y) - shift;
  const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy, len = std::sqrt(len2);
  const Range rows = Pixels(std::min(ay, by) - r, std::max(ay, by) + r);
  const int64_t first = std::max<int64_t>(rows.first, within.top), end = std::min<int64_t>(rows.end, within.bottom);
  for (int64_t y = first; y < end; ++y) {
    const double yc = static_cast<double>(y);
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    // The discs at both ends.
    for (const auto& [cx, cy] : {std::pair{ax, ay}, std::pair{bx, by}}) {
      const double h = r * r - (yc - cy) * (yc - cy);
      if (h < 0) continue;
      const double w = std::sqrt(h);
      lo = std::min(lo, cx - w), hi = std::max(hi, cx + w);
    }
    // The band between them: the projection onto the segment within it, the distance from
    // its line at most r.
    if (len2 > 0) {
      double blo = -1e18, bhi = 1e18;
      Narrow(blo, bhi, dx, (yc - ay) * dy - ax * dx, 0, len2);
      Narrow(blo, bhi, -dy, dx * (yc - ay) + dy * ax, -r * len, r * len);
      if (blo <= bhi) lo = std::min(lo, blo), hi = std::max(hi, bhi);
    }
    if (lo > hi) continue;
    lo = std::max(lo, static_cast<double>(within.left) - 1), hi = std::min(hi, static_cast<double>(within.right) + 1);
    const Range columns = Pixels(lo, hi);
    Add(out, y, columns.first, columns.end, within);
  }
}

int64_t WalkLine(Point64 from, Point64 to, const RECT& within, std::vector<LinePixel>& out) {
  const int64_t dx = to.x - from.x, dy = to.y - from.y;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const bool xMajor = adx >= ady;
  const int64_t n = xMajor ? adx : ady, am = xMajor ? ady : adx;
  if (n == 0) return 0;
  const int64_t major0 = xMajor ? from.x : from.y, minor0 = xMajor ? from.y : from.x;
  const int64_t s = (xMajor ? dx : dy) < 0 ? -1 : 1, sm = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const int64_t lo = xMajor ? within.left : within.top, hi = xMajor ? within.right : within.bottom;
  // The steps whose major coordinate lies in [lo, hi).
  int64_t first = s > 0 ? lo - major0 : major0 - hi + 1;
  int64_t end = s > 0 ? hi - major0 : major0 - lo + 1;
  first = std::max<int64_t>(first, 0), end = std::min(end, n);
  // A tie between two pixels goes to the smaller coordinate, whichever way the line runs.
  const int64_t tie = sm > 0 ? n - 1 : n;
  for (int64_t i = first; i < end; ++i) {
    const int64_t minor =
        minor0 + sm * static_cast<int64_t>((static_cast<__int128>(2) * i * am + tie) / (static_cast<__int128>(2) * n));
    const int64_t major = major0 + s * i;
    const int64_t x = xMajor ? major : minor, y = xMajor ? minor : major;
    if (x < within.left || x >= within.right || y < within.top || y >= within.bottom) continue;
    out.push_back(LinePixel{static_cast<int>(x), static_cast<int>(y), i});
  }
  return n;
}

}  // namespace unit::gdi
