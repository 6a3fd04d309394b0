#include "devices/mdk/test_picture.h"

#include <algorithm>

#include "gdi/color.h"

namespace sim::mdk {

using unit::gdi::Surface;

namespace {

constexpr uint16_t kInk = 0xFFFF;

// A rectangle given in fractions of the picture, so that the marks scale with it.
void FillFraction(Surface& s, double left, double top, double right, double bottom) {
  s.Fill(RECT{static_cast<LONG>(left * s.width()), static_cast<LONG>(top * s.height()),
              static_cast<LONG>(right * s.width()), static_cast<LONG>(bottom * s.height())},
         kInk);
}

}  // namespace

Surface TestPicture(int width, int height) {
  Surface s(width, height);
  for (int y = 0; y < height; ++y) {
    uint16_t* row = s.row(y);
    const int blue = height > 1 ? y * 255 / (height - 1) : 0;
    for (int x = 0; x < width; ++x) {
      const int red = width > 1 ? x * 255 / (width - 1) : 0;
      row[x] = unit::gdi::ToRgb565(static_cast<uint8_t>(red), 64, static_cast<uint8_t>(blue));
    }
  }
  // The F: stem, top bar, middle bar.
  FillFraction(s, 0.15, 0.15, 0.22, 0.80);
  FillFraction(s, 0.15, 0.15, 0.45, 0.25);
  FillFraction(s, 0.15, 0.42, 0.38, 0.50);
  // The arrow: a shaft and a head that narrows to the top.
  FillFraction(s, 0.68, 0.40, 0.74, 0.80);
  const int apexY = static_cast<int>(0.15 * height), baseY = static_cast<int>(0.40 * height);
  const double centre = 0.71 * width, halfBase = 0.11 * width;
  for (int y = apexY; y < baseY; ++y) {
    const double half = halfBase * (y - apexY + 1) / std::max(1, baseY - apexY);
    s.Fill(RECT{static_cast<LONG>(centre - half), y, static_cast<LONG>(centre + half), y + 1}, kInk);
  }
  return s;
}

namespace {

// One case of Orient, with the turn and mirror fixed so that the inner loop has no branches; the
// output is walked in tiles so that the quarter turns read the picture's columns from the cache.
template <int Turns, bool Mirror>
void OrientInto(const Surface& picture, Surface& out) {
  constexpr int kTile = 32;
  const int w = picture.width(), h = picture.height();
  const int ow = out.width(), oh = out.height();
  const uint16_t* in = picture.pixels();
  const int stride = picture.stride();
  for (int ty = 0; ty < oh; ty += kTile) {
    const int yEnd = std::min(oh, ty + kTile);
    for (int tx0 = 0; tx0 < ow; tx0 += kTile) {
      const int xEnd = std::min(ow, tx0 + kTile);
      for (int y = ty; y < yEnd; ++y) {
        uint16_t* row = out.row(y);
        for (int x = tx0; x < xEnd; ++x) {
          const int tx = Mirror ? ow - 1 - x : x;  // the mirror is applied to the turned picture
          int sx = tx, sy = y;
          if constexpr (Turns == 1) sx = y, sy = h - 1 - tx;
          if constexpr (Turns == 2) sx = w - 1 - tx, sy = h - 1 - y;
          if constexpr (Turns == 3) sx = w - 1 - y, sy = tx;
          row[x] = in[static_cast<size_t>(sy) * stride + sx];
        }
      }
    }
  }
}

}  // namespace

Surface Orient(const Surface& picture, int quarterTurns, bool mirror) {
  const int turns = ((quarterTurns % 4) + 4) % 4;
  const bool swapped = turns % 2 == 1;
  Surface out(swapped ? picture.height() : picture.width(), swapped ? picture.width() : picture.height());
  switch (turns * 2 + (mirror ? 1 : 0)) {
    case 0: out = picture; break;
    case 1: OrientInto<0, true>(picture, out); break;
    case 2: OrientInto<1, false>(picture, out); break;
    case 3: OrientInto<1, true>(picture, out); break;
    case 4: OrientInto<2, false>(picture, out); break;
    case 5: OrientInto<2, true>(picture, out); break;
    case 6: OrientInto<3, false>(picture, out); break;
    default: OrientInto<3, true>(picture, out); break;
  }
  return out;
}

}  // namespace sim::mdk
