// Lines of text measured and drawn in a font of the FontEngine: the common ground of DrawTextW,
// ExtTextOutW and GetTextExtentPoint32W.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "gdi/font.h"
#include "gdi/raster.h"
#include "gdi/textlayout.h"

namespace unit::gdi {

// Width of a line: the sum of its characters' advances (no kerning, as on the platform). With a
// tab stop, a tab moves on to the next multiple of it from the line's start.
int LineWidth(FontEngine& fonts, const FontSpec& font, std::u16string_view text, int tabStop = 0);

struct LineStyle {
  FontSpec font;
  bool underlined = false;             // the font's underline under the whole line
  bool struckOut = false;              // and its strike-out line through it
  COLORREF color = 0;
  std::optional<COLORREF> background;  // fills the line's cell first (OPAQUE mode)
  const int* dx = nullptr;             // advances per UTF-16 unit instead of the font's
  int underline = -1;                  // index of a unit to underline (a mnemonic), or -1
  int tabStop = 0;                     // see LineWidth
};

// Draws `text` with its cell's top-left at `at` (raster pixels), within `clip`. Antialiased
// edges are blended into what is already there; pixels no glyph covers are left alone.
void DrawLine(const Raster& raster, const RECT& clip, FontEngine& fonts, POINT at, std::u16string_view text,
              const LineStyle& style);

// Draws DrawTextW's laid-out lines in `box` (raster pixels), one `lineHeight` apart from its top:
// each line at the left, or with DT_CENTER at left + (width - extent) / 2 rounded down (so that text
// wider than the box overhangs it equally on both sides), or with DT_RIGHT against the right edge.
// DT_VCENTER and DT_BOTTOM move a single line only, as on the platform. A line's mnemonic is
// underlined.
void DrawTextLines(const Raster& raster, const RECT& clip, FontEngine& fonts, const RECT& box,
                   std::span<const TextLine> lines, int lineHeight, UINT format, bool singleLine, LineStyle style);

// Fills `area` (within `clip`) with one colour, as an opaque text background does.
void FillColor(const Raster& raster, const RECT& clip, const RECT& area, COLORREF color);

}  // namespace unit::gdi
