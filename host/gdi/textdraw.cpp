#include "gdi/textdraw.h"

#include <algorithm>

#include "gdi/blit.h"
#include "gdi/color.h"
#include "gdi/rects.h"
#include "wince/gdi.h"
#include "utf.h"

namespace unit::gdi {
namespace {

// Walks UTF-16 text one code point at a time: fn(codePoint, firstUnit, unitCount). Unpaired
// surrogates become U+FFFD.
template <class Fn>
void ForEachCodePoint(std::u16string_view text, Fn&& fn) {
  for (size_t i = 0; i < text.size();) {
    const codec::Decoded d = codec::DecodeUtf16(text, i);
    fn(d.code, i, d.length);
    i += d.length;
  }
}

uint8_t Mix(uint8_t over, uint8_t under, unsigned alpha) {
  return static_cast<uint8_t>((over * alpha + under * (255 - alpha) + 127) / 255);
}

void BlendGlyph(const Raster& r, const RECT& clip, int gx, int gy, const Glyph& g, COLORREF color) {
  const RECT area = Intersect(clip, SizedRect(gx, gy, g.width, g.height));
  if (IsEmpty(area)) return;
  const bool rgb565 = r.bpp == 16 && r.redMask == 0xF800 && r.greenMask == 0x07E0 && r.blueMask == 0x001F;
  const uint32_t full = r.ValueOf(color);
  for (LONG y = area.top; y < area.bottom; ++y) {
    uint8_t* row = r.Row(y);
    const uint8_t* coverage = g.coverage.data() + static_cast<size_t>(y - gy) * g.width;
    for (LONG x = area.left; x < area.right; ++x) {
      const unsigned a = coverage[x - gx];
      if (a == 0) continue;
      if (a == 255) {
        r.WritePixel(row, x, full);
        continue;
      }
      if (rgb565) {
        uint16_t& p = reinterpret_cast<uint16_t*>(row)[x];
        const Rgb8 under = ExpandRgb565(p);
        p = ToRgb565(Mix(Red(color), under.r, a), Mix(Green(color), under.g, a), Mix(Blue(color), under.b, a));
      } else {
        const COLORREF under = r.ColorOf(r.ReadPixel(row, x));
        r.WritePixel(row, x,
                     r.ValueOf(MakeColor(Mix(Red(color), Red(under), a), Mix(Green(color), Green(under), a),
                                         Mix(Blue(color), Blue(under), a))));
      }
    }
  }
}

}  // namespace

int LineWidth(FontEngine& fonts, const FontSpec& pixelSize, std::u16string_view text, int tabStop) {
  int width = 0;
  ForEachCodePoint(text, [&](char32_t ch, size_t, size_t) {
    if (ch == U'\t' && tabStop > 0)
      width = (width / tabStop + 1) * tabStop;
    else
      width += fonts.GlyphOf(pixelSize, ch).advance;
  });
  return width;
}

void FillColor(const Raster& raster, const RECT& clip, const RECT& area, COLORREF color) {
  BlitTarget target{&raster, clip};
  Blit(target, area, nullptr, color, RopIndex(PATCOPY));
}

void DrawLine(const Raster& raster, const RECT& clip, FontEngine& fonts, POINT at, std::u16string_view text,
              const LineStyle& style) {
  if (!raster.valid() || !fonts.Ready()) return;
  const FontMetrics& metrics = fonts.Metrics(style.font);
  if (style.background) {
    int width = 0;
    if (style.dx)
      for (size_t i = 0; i < text.size(); ++i) width += style.dx[i];
    else
      width = LineWidth(fonts, style.font, text, style.tabStop);
    FillColor(raster, clip, SizedRect(at.x, at.y, width, metrics.height), *style.background);
  }
  const int baseline = at.y + metrics.ascent;
  int pen = at.x;
  ForEachCodePoint(text, [&](char32_t ch, size_t first, size_t units) {
    const Glyph& g = fonts.GlyphOf(style.font, ch);
    BlendGlyph(raster, clip, pen + g.left, baseline - g.top, g, style.color);
    int advance = g.advance;
    if (ch == U'\t' && style.tabStop > 0) advance = ((pen - at.x) / style.tabStop + 1) * style.tabStop - (pen - at.x);
    if (style.dx) {
      advance = 0;
      for (size_t u = 0; u < units; ++u) advance += style.dx[first + u];
    }
    if (static_cast<int>(first) == style.underline)
      FillColor(raster, clip, SizedRect(pen, baseline + 1, g.advance, 1), style.color);
    pen += advance;
  });
  // The font's own lines run the whole line: the underline below the baseline, the strike-out
  // through the middle of the small letters; both as thick as a stroke of the face.
  const int thickness = std::max(1, style.font.pixels / 14);
  if (style.underlined) FillColor(raster, clip, RECT{at.x, baseline + 1, pen, baseline + 1 + thickness}, style.color);
  if (style.struckOut) {
    const int middle = baseline - style.font.pixels * 3 / 10;
    FillColor(raster, clip, RECT{at.x, middle, pen, middle + thickness}, style.color);
  }
}

void DrawTextLines(const Raster& raster, const RECT& clip, FontEngine& fonts, const RECT& box,
                   std::span<const TextLine> lines, int lineHeight, UINT format, bool singleLine, LineStyle style) {
  // Halving that rounds towards minus infinity, so that text wider than its rectangle overhangs
  // by the same amount on both sides however the odd pixel falls.
  const auto halfDown = [](int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
  int64_t y = box.top;
  if (singleLine && (format & DT_VCENTER))
    y = box.top + halfDown(int64_t{box.bottom} - box.top - lineHeight);
  else if (singleLine && (format & DT_BOTTOM))
    y = int64_t{box.bottom} - lineHeight;
  for (const TextLine& line : lines) {
    int64_t x = box.left;
    if (format & DT_CENTER)
      x = box.left + halfDown(int64_t{box.right} - box.left - line.width);
    else if (format & DT_RIGHT)
      x = int64_t{box.right} - line.width;
    style.underline = line.underline;
    DrawLine(raster, clip, fonts, POINT{static_cast<LONG>(x), static_cast<LONG>(y)}, line.text, style);
    y += lineHeight;
  }
}

}  // namespace unit::gdi
