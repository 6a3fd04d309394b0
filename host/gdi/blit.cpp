#include "gdi/blit.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "gdi/palette_rows.h"
#include "gdi/rects.h"

namespace unit::gdi {
namespace {

// Source pixel values turned into destination pixel values. Sources with a colour table get a
// table of their converted entries (at most 256), so the per-pixel work is one lookup.
class SourceConverter {
 public:
  SourceConverter(const Raster& src, const BlitTarget& target, COLORREF srcBk)
      : src_(src), dst_(*target.raster), dstText_(target.textColor), dstBk_(target.bkColor) {
    srcBkValue_ = src.ValueOf(srcBk);
    identity_ = src.SameFormat(dst_);
    if (src.indexed()) {
      lut_.resize(size_t{1} << src.bpp);
      for (uint32_t i = 0; i < lut_.size(); ++i) lut_[i] = Compute(i);
    }
  }

  uint32_t operator()(uint32_t v) {
    if (!lut_.empty()) return lut_[v];
    if (identity_) return v;
    auto it = memo_.find(v);
    if (it != memo_.end()) return it->second;
    const uint32_t out = Compute(v);
    if (memo_.size() < 4096) memo_.emplace(v, out);
    return out;
  }

 private:
  uint32_t Compute(uint32_t v) const {
    if (src_.monochrome) {
      if (dst_.monochrome) return v & 1u;
      return dst_.ValueOf((v & 1u) ? dstBk_ : dstText_);
    }
    if (dst_.monochrome) return v == srcBkValue_ ? 1u : 0u;
    if (identity_) return v;
    return dst_.ValueOf(src_.ColorOf(v));
  }

  const Raster& src_;
  const Raster& dst_;
  COLORREF dstText_, dstBk_;
  uint32_t srcBkValue_ = 0;
  bool identity_ = false;
  std::vector<uint32_t> lut_;
  std::unordered_map<uint32_t, uint32_t> memo_;
};

// Calls `fn` with a function object for the raster operation: the named operations get their
// own expression so the compiler can vectorise them; the other 241 go through the truth table.
template <class Fn>
void WithRop(uint8_t index, Fn&& fn) {
  switch (index) {
    case 0xCC: return fn([](uint32_t, uint32_t s, uint32_t) { return s; });
    case 0xEE: return fn([](uint32_t, uint32_t s, uint32_t d) { return s | d; });
    case 0x88: return fn([](uint32_t, uint32_t s, uint32_t d) { return s & d; });
    case 0x66: return fn([](uint32_t, uint32_t s, uint32_t d) { return s ^ d; });
    case 0x44: return fn([](uint32_t, uint32_t s, uint32_t d) { return s & ~d; });
    case 0x33: return fn([](uint32_t, uint32_t s, uint32_t) { return ~s; });
    case 0x11: return fn([](uint32_t, uint32_t s, uint32_t d) { return ~(s | d); });
    case 0xC0: return fn([](uint32_t p, uint32_t s, uint32_t) { return p & s; });
    case 0xBB: return fn([](uint32_t, uint32_t s, uint32_t d) { return ~s | d; });
    case 0xF0: return fn([](uint32_t p, uint32_t, uint32_t) { return p; });
    case 0xFB: return fn([](uint32_t p, uint32_t s, uint32_t d) { return p | ~s | d; });
    case 0x5A: return fn([](uint32_t p, uint32_t, uint32_t d) { return p ^ d; });
    case 0x55: return fn([](uint32_t, uint32_t, uint32_t d) { return ~d; });
    case 0x00: return fn([](uint32_t, uint32_t, uint32_t) { return 0u; });
    case 0xFF: return fn([](uint32_t, uint32_t, uint32_t) { return ~0u; });
    default: return fn([index](uint32_t p, uint32_t s, uint32_t d) { return ApplyRop(index, p, s, d); });
  }
}

// One destination row: d[i] = op(p, s[i], d[i]) for pixel values already in the destination's
// format (s may be null for operations without a source; pr, a pattern tile's row, stands for p
// when it is given).
template <class Op>
void ApplyRow(const Raster& dst, uint8_t* row, int x0, int n, const uint32_t* s, const uint32_t* pr, uint32_t p,
              Op op) {
  const uint32_t mask = dst.ValueMask();
  if (dst.bpp == 16) {
    uint16_t* d = reinterpret_cast<uint16_t*>(row) + x0;
    if (pr)
      for (int i = 0; i < n; ++i) d[i] = static_cast<uint16_t>(op(pr[i], s ? s[i] : 0u, d[i]));
    else
      for (int i = 0; i < n; ++i) d[i] = static_cast<uint16_t>(op(p, s ? s[i] : 0u, d[i]));
    return;
  }
  for (int i = 0; i < n; ++i) {
    const int x = x0 + i;
    dst.WritePixel(row, x, op(pr ? pr[i] : p, s ? s[i] : 0u, dst.ReadPixel(row, x)) & mask);
  }
}

// The rows of a pattern tile in the destination's values, as they fall on the destination's
// pixels x0 .. x0 + width of row y.
class TileRows {
 public:
  TileRows(const BrushTile& tile, POINT origin, const Raster& dst, const BlitTarget& target, int x0, int width)
      : tile_(tile), origin_(origin), x0_(x0), row_(static_cast<size_t>(width)) {
    if (tile.monochrome) {
      values_[0] = dst.ValueOf(target.textColor);
      values_[1] = dst.ValueOf(target.bkColor);
    }
    // The tile's colours converted once: a tile is small beside the rows it covers.
    if (!tile.monochrome) {
      converted_.resize(tile.colors.size());
      for (size_t i = 0; i < converted_.size(); ++i) converted_[i] = dst.ValueOf(tile.colors[i]);
    }
  }
  const uint32_t* Row(LONG y) {
    const int64_t w = tile_.width, h = tile_.height;
    const int64_t ty = ((int64_t{y} - origin_.y) % h + h) % h;
    int64_t tx = ((int64_t{x0_} - origin_.x) % w + w) % w;
    const size_t base = static_cast<size_t>(ty * w);
    for (uint32_t& out : row_) {
      out = tile_.monochrome ? values_[tile_.bits[base + static_cast<size_t>(tx)] & 1] : converted_[base + static_cast<size_t>(tx)];
      if (++tx == w) tx = 0;
    }
    return row_.data();
  }

 private:
  const BrushTile& tile_;
  POINT origin_;
  int x0_;
  std::vector<uint32_t> row_;
  std::vector<uint32_t> converted_;
  uint32_t values_[2] = {0, 0};
};

bool Overlaps(const Raster& a, const Raster& b) { return a.identity != nullptr && a.identity == b.identity; }

// 8-bit indexed source to a 16-bit destination, copied or complemented: the path the keyboard
// paints with, a lookup per pixel over a table of the 256 converted palette entries. A bitmap
// keeps its table for the screen's format; for other 16-bit formats the table is kept for the
// last palette and format seen, since painting one key copies only a thousand pixels.
struct Indexed8Table {
  std::array<RGBQUAD, 256> palette{};
  int paletteSize = -1;
  uint32_t masks[3] = {};
  PaletteTable16 values;
};

const PaletteTable16& TableFor(const Raster& src, const Raster& dst) {
  thread_local Indexed8Table cache;
  const int entries = std::min(src.paletteSize, 256);
  const bool same = cache.paletteSize == entries && cache.masks[0] == dst.redMask && cache.masks[1] == dst.greenMask &&
                    cache.masks[2] == dst.blueMask &&
                    (entries == 0 || std::memcmp(cache.palette.data(), src.palette, sizeof(RGBQUAD) * entries) == 0);
  if (same) return cache.values;
  cache.paletteSize = entries;
  cache.masks[0] = dst.redMask;
  cache.masks[1] = dst.greenMask;
  cache.masks[2] = dst.blueMask;
  if (entries > 0) std::memcpy(cache.palette.data(), src.palette, sizeof(RGBQUAD) * entries);
  for (int i = 0; i < 256; ++i) cache.values.Set(i, static_cast<uint16_t>(dst.ValueOf(src.ColorOf(i))));
  return cache.values;
}

void Indexed8To16(const Raster& dst, const RECT& d, const Raster& src, int sx, int sy, bool invert) {
  const PaletteTable16& table = src.rgb565 && dst.IsRgb565() ? *src.rgb565 : TableFor(src, dst);
  PaletteRows(table, invert ? 0xFFFF : 0, src.Row(sy) + sx, src.step,
              dst.Row(d.top) + 2 * ptrdiff_t{d.left}, dst.step, d.right - d.left, d.bottom - d.top);
}

}  // namespace

void Blit(const BlitTarget& target, const RECT& area, const BlitSource* source, const Pattern& pattern,
          uint8_t index) {
  if (!target.pieces.empty()) {
    // A clip region: each of its rectangles in turn, the overlap of a blit within one bitmap
    // taken care of by each as a whole blit would.
    BlitTarget one = target;
    one.pieces = {};
    for (const RECT& piece : target.pieces) {
      one.clip = Intersect(target.clip, piece);
      if (!IsEmpty(Intersect(one.clip, area))) Blit(one, area, source, pattern, index);
    }
    return;
  }
  const Raster& dst = *target.raster;
  if (!dst.valid()) return;
  const bool usesSource = RopUsesSource(index);
  const bool usesPattern = RopUsesPattern(index);
  if (usesPattern && !pattern.present()) return;
  if (usesSource && (source == nullptr || source->raster == nullptr || !source->raster->valid())) return;

  RECT d = Intersect(Intersect(area, target.clip), dst.bounds());
  int dx = 0, dy = 0;  // source point minus destination point
  if (usesSource) {
    dx = source->x - area.left;
    dy = source->y - area.top;
    const RECT readable = Intersect(source->clip.value_or(source->raster->bounds()), source->raster->bounds());
    d = Intersect(d, Offset(readable, -dx, -dy));
  }
  if (IsEmpty(d)) return;
  const int width = d.right - d.left;
  const bool tiled = usesPattern && !pattern.color && pattern.tile && pattern.tile->width > 0 && pattern.tile->height > 0;
  if (usesPattern && !pattern.color && !tiled) return;
  const uint32_t p = usesPattern && !tiled ? dst.ValueOf(*pattern.color) : 0u;
  std::optional<TileRows> tile;
  if (tiled) tile.emplace(*pattern.tile, pattern.origin, dst, target, d.left, width);
  auto patternRow = [&](LONG y) -> const uint32_t* { return tile ? tile->Row(y) : nullptr; };

  if (!usesSource && !tiled && dst.bpp == 16 && (index == 0xF0 || index == 0x00 || index == 0xFF)) {
    // Fills (PATCOPY, BLACKNESS, WHITENESS): rows of one value.
    const uint16_t value = static_cast<uint16_t>(index == 0xF0 ? p : index == 0x00 ? 0u : 0xFFFFu);
    if (d.left == 0 && d.right == dst.width && dst.step == ptrdiff_t{2} * dst.width) {
      // Whole rows that follow one another: one run.
      FillPixels(reinterpret_cast<uint16_t*>(dst.Row(d.top)), static_cast<size_t>(width) * (d.bottom - d.top), value);
      return;
    }
    for (LONG y = d.top; y < d.bottom; ++y)
      FillPixels(reinterpret_cast<uint16_t*>(dst.Row(y)) + d.left, static_cast<size_t>(width), value);
    return;
  }
  if (!usesSource) {
    WithRop(index, [&](auto op) {
      for (LONG y = d.top; y < d.bottom; ++y) ApplyRow(dst, dst.Row(y), d.left, width, nullptr, patternRow(y), p, op);
    });
    return;
  }

  const Raster& src = *source->raster;
  const bool overlap = Overlaps(src, dst) && !IsEmpty(Intersect(d, Offset(d, dx, dy)));

  if (!overlap && src.bpp == 8 && !src.monochrome && dst.bpp == 16 && !dst.monochrome &&
      (index == 0xCC || index == 0x33)) {
    Indexed8To16(dst, d, src, d.left + dx, d.top + dy, index == 0x33);
    return;
  }
  SourceConverter convert(src, target, source->bkColor);
  if (index == 0xCC && dst.bpp == 16 && src.SameFormat(dst)) {
    // Rows in the order that never reads a row already overwritten; memmove handles a row that
    // overlaps itself.
    const bool bottomFirst = overlap && dy < 0;
    for (int i = 0; i < d.bottom - d.top; ++i) {
      const LONG y = bottomFirst ? d.bottom - 1 - i : d.top + i;
      std::memmove(dst.Row(y) + 2 * d.left, src.Row(y + dy) + 2 * (d.left + dx), 2 * static_cast<size_t>(width));
    }
    return;
  }

  // The general case: the source rows converted to destination values first (all of them when
  // source and destination share pixels, so the operation never reads what it has written).
  const int rows = d.bottom - d.top;
  std::vector<uint32_t> converted(static_cast<size_t>(width) * (overlap ? rows : 1));
  auto convertRow = [&](int i, uint32_t* out) {
    const uint8_t* s = src.Row(d.top + i + dy);
    for (int x = 0; x < width; ++x) out[x] = convert(src.ReadPixel(s, d.left + dx + x));
  };
  if (overlap)
    for (int i = 0; i < rows; ++i) convertRow(i, converted.data() + static_cast<size_t>(i) * width);
  WithRop(index, [&](auto op) {
    for (int i = 0; i < rows; ++i) {
      uint32_t* s = converted.data() + (overlap ? static_cast<size_t>(i) * width : 0);
      if (!overlap) convertRow(i, s);
      ApplyRow(dst, dst.Row(d.top + i), d.left, width, s, patternRow(d.top + i), p, op);
    }
  });
}

}  // namespace unit::gdi
