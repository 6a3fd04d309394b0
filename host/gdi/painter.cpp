#include "gdi/painter.h"

#include <algorithm>

#include "gdi/blit.h"
#include "gdi/rects.h"

namespace unit::gdi {

Painter::Painter(const DeviceContext& dc)
    : target_(dc.target()),
      pen_(dc.pen.object),
      brush_(dc.brush.object ? dc.brush.object->PatternAt(target_.origin) : Pattern{}),
      textColor_(dc.textColor),
      bkColor_(dc.bkColor) {
  if (dc.bkMode == OPAQUE) gap_ = dc.bkColor;
}

void Painter::Damage(int64_t left, int64_t top, int64_t right, int64_t bottom) const {
  target_.Damage(ClampedRect(left, top, right, bottom));
}

void Painter::Fill(std::span<const Span> spans) const {
  if (!brush_.present() || spans.empty() || !canDraw()) return;
  const BlitTarget target{&target_.raster, target_.clip, textColor_, bkColor_, target_.pieces};
  int left = spans.front().left, right = spans.front().right;
  for (const Span& s : spans) {
    Blit(target, RECT{s.left, s.y, s.right, s.y + 1}, nullptr, brush_, RopIndex(PATCOPY));
    left = std::min(left, s.left), right = std::max(right, s.right);
  }
  Damage(left, spans.front().y, right, spans.back().y + 1);
}

void Painter::Paint(std::span<const Span> spans) const {
  if (!hasPen() || spans.empty() || !canDraw()) return;
  const Raster& r = target_.raster;
  const uint32_t value = r.ValueOf(*pen_->color());
  int left = spans.front().left, right = spans.front().right, top = spans.front().y, bottom = top;
  for (const Span& s : spans) {
    const RECT row = Intersect(RECT{s.left, s.y, s.right, s.y + 1}, Intersect(target_.clip, r.bounds()));
    if (IsEmpty(row)) continue;
    uint8_t* line = r.Row(row.top);
    for (LONG x = row.left; x < row.right; ++x)
      if (target_.pieces.empty() || target_.Visible(x, row.top)) r.WritePixel(line, x, value);
    left = std::min(left, s.left), right = std::max(right, s.right);
    top = std::min(top, s.y), bottom = std::max(bottom, s.y);
  }
  Damage(left, top, right, bottom + 1);
}

void Painter::Stroke(std::span<const Point64> points, bool closed) const {
  if (!hasPen() || points.empty() || !canDraw()) return;
  const RECT within = Intersect(target_.clip, target_.raster.bounds());
  const size_t segments = closed ? points.size() : points.size() - 1;
  if (pen_->pixels() > 1) {
    std::vector<Span> spans;
    for (size_t i = 0; i < segments; ++i) {
      spans.clear();
      CapsuleSpans(points[i], points[(i + 1) % points.size()], pen_->pixels(), within, spans);
      Paint(spans);
    }
    return;
  }
  const Raster& r = target_.raster;
  const uint32_t value = r.ValueOf(*pen_->color());
  const bool dashed = pen_->dashed();
  const std::optional<uint32_t> gap = gap_ ? std::optional(r.ValueOf(*gap_)) : std::nullopt;
  std::vector<LinePixel> pixels;
  int64_t walked = 0;
  int64_t left = within.right, top = within.bottom, right = within.left, bottom = within.top;
  for (size_t i = 0; i < segments; ++i) {
    pixels.clear();
    const int64_t steps = WalkLine(points[i], points[(i + 1) % points.size()], within, pixels);
    for (const LinePixel& p : pixels) {
      const bool on = !dashed || (walked + p.step) % kDashPeriod < kDashOn;
      if ((!on && !gap) || !target_.Visible(p.x, p.y)) continue;
      r.Write(p.x, p.y, on ? value : *gap);
      left = std::min<int64_t>(left, p.x), right = std::max<int64_t>(right, p.x + 1);
      top = std::min<int64_t>(top, p.y), bottom = std::max<int64_t>(bottom, p.y + 1);
    }
    walked += steps;
  }
  if (left < right) Damage(left, top, right, bottom);
}

}  // namespace unit::gdi
