// Text in any font the unit can make: the first bytes choose the font (its em, bold, italic,
// underline, strike-out) and DrawTextW's options, the rest is UTF-16 text, well formed or not.
// The lines are laid out, measured and drawn on a small surface, in a box that may lie partly
// outside it: never a crash, a stray read or write, or a leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gdi/font.h"
#include "gdi/surface.h"
#include "gdi/textdraw.h"
#include "gdi/textlayout.h"
#include "kernel/kernel.h"

using namespace unit::gdi;

namespace {

struct Unit {
  Unit() : kernel(), host(kernel, u"fuzz") {}
  unit::Kernel kernel;
  unit::Attachment host;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Unit unit;
  if (size < 4) return 0;
  FontEngine& fonts = unit.kernel.Get<FontEngine>();
  if (!fonts.Ready()) return 0;
  const uint8_t flags = data[1];
  const FontSpec font(1 + data[0] % 48, (flags & 1) != 0, (flags & 2) != 0);
  TextLayoutOptions options;
  options.singleLine = (flags & 4) != 0;
  options.wordBreak = (flags & 8) != 0;
  options.prefix = (flags & 16) == 0;
  options.tabStop = (flags & 32) ? 8 * (1 + data[2] % 8) : 0;
  options.width = data[2];
  std::u16string text;
  for (size_t i = 4; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));

  const auto lines = LayoutText(fonts, font, text, options);
  Surface surface(48, 32);
  const Raster raster = RasterOf(surface);
  LineStyle style;
  style.font = font;
  style.underlined = (flags & 64) != 0;
  style.struckOut = (flags & 128) != 0;
  style.background = COLORREF{0x00FF00};
  const int offset = static_cast<int8_t>(data[3]);
  const RECT box{offset, offset / 2, offset + options.width, 40};
  DrawTextLines(raster, raster.bounds(), fonts, box, lines, fonts.Metrics(font).height, DT_CENTER | DT_VCENTER,
                options.singleLine, style);
  return 0;
}
