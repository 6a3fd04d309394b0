/*
 * Chooses a palette by counting colours over several canvases, then converts one canvas at a time
 * to indices into it. Reserved colours go in before the counted ones, so they keep their places
 * however rarely they are used. Conversion tries an exact match first and searches for the nearest
 * colour only when that fails.
 */
#include "palette.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace layergen {
namespace {

// The limit also keeps each palette index within the uint8_t that a pixel is stored in.
constexpr size_t kMaxColours = 256;

int Distance(Rgb a, Rgb b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

std::vector<Rgb> BuildPalette(const std::vector<const Canvas*>& canvases, const std::vector<Rgb>& reserved) {
  if (reserved.size() > kMaxColours) throw std::invalid_argument("more reserved colours than a palette holds");
  std::vector<Rgb> palette;
  for (Rgb colour : reserved)
    if (std::find(palette.begin(), palette.end(), colour) == palette.end()) palette.push_back(colour);

  std::map<Rgb, long> uses;
  for (const Canvas* canvas : canvases)
    for (int y = 0; y < canvas->height(); ++y)
      for (int x = 0; x < canvas->width(); ++x) ++uses[canvas->At(x, y)];
  std::vector<std::pair<Rgb, long>> ranked(uses.begin(), uses.end());
  // The map yields colours in ascending order and a stable sort preserves that among equal counts,
  // which is what settles ties.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  for (const auto& [colour, count] : ranked) {
    if (palette.size() == kMaxColours) break;
    if (std::find(palette.begin(), palette.end(), colour) == palette.end()) palette.push_back(colour);
  }
  return palette;
}

IndexedImage Reduce(const Canvas& canvas, const std::vector<Rgb>& palette, size_t* approximated) {
  if (palette.empty() || palette.size() > kMaxColours)
    throw std::invalid_argument("palette must hold 1 to 256 colours");
  IndexedImage image{canvas.width(), canvas.height(), palette, {}};
  image.pixels.reserve(static_cast<size_t>(canvas.width()) * canvas.height());
  if (approximated) *approximated = 0;
  std::map<Rgb, uint8_t> lookup;
  // Remembers each search result, so a colour missing from the palette is compared with all
  // entries only once.
  std::map<Rgb, uint8_t> nearest;
  // Runs backwards so that a lower index overwrites a higher one when the palette repeats a
  // colour.
  for (size_t i = palette.size(); i-- > 0;) lookup[palette[i]] = static_cast<uint8_t>(i);  // first entry wins
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const Rgb colour = canvas.At(x, y);
      if (auto exact = lookup.find(colour); exact != lookup.end()) {
        image.pixels.push_back(exact->second);
        continue;
      }
      if (approximated) ++*approximated;
      auto found = nearest.find(colour);
      if (found == nearest.end()) {
        size_t best = 0;
        for (size_t i = 1; i < palette.size(); ++i)
          if (Distance(palette[i], colour) < Distance(palette[best], colour)) best = i;
        found = nearest.emplace(colour, static_cast<uint8_t>(best)).first;
      }
      image.pixels.push_back(found->second);
    }
  }
  return image;
}

}  // namespace layergen
