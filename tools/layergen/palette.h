// Reducing the full-colour artwork to an image of 8 bits per pixel with a palette.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "canvas.h"

namespace layergen {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> palette;
  std::vector<uint8_t> pixels;  // top row first

  Rgb At(int x, int y) const { return palette[pixels[static_cast<size_t>(y) * width + x]]; }
};

// One palette for all the given canvases: the reserved colours first and in their order, then the
// other colours the canvases use, most used first, up to 256 entries. Ties break on the colour
// value, so the palette depends on nothing but the pixels.
std::vector<Rgb> BuildPalette(const std::vector<const Canvas*>& canvases, const std::vector<Rgb>& reserved);

// Maps every pixel to its palette entry, or to the nearest one when the palette had no room for
// its colour; `approximated` counts those pixels.
IndexedImage Reduce(const Canvas& canvas, const std::vector<Rgb>& palette, size_t* approximated = nullptr);

}  // namespace layergen
