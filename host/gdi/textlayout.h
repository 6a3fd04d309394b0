// DrawTextW's layout: the text split into lines (at line breaks, and at spaces where a line would
// be wider than the rectangle), mnemonic prefixes taken out, lines too wide cut short with an
// ellipsis when asked, each line measured.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gdi/font.h"
#include "wince/types.h"

namespace unit::gdi {

struct TextLine {
  std::u16string text;
  int width = 0;
  int underline = -1;  // the unit that a single '&' marked, or -1
};

struct TextLayoutOptions {
  bool singleLine = false;
  bool wordBreak = false;
  bool prefix = true;  // "&x" underlines x, "&&" is one '&'
  int tabStop = 0;     // tab stops every tabStop pixels; 0: tabs have no width
  int width = 0;       // the rectangle's width, for word breaks and ellipses
  bool endEllipsis = false;  // a line wider than `width` keeps what fits before "..."
};

std::vector<TextLine> LayoutText(FontEngine& fonts, const FontSpec& font, std::u16string_view text,
                                 const TextLayoutOptions& options);

}  // namespace unit::gdi
