/*
 * Keeps the drawing surface as one row-major vector of opaque colours; a blend reads the stored
 * colour, mixes it in integers and writes it back.
 */
#include "canvas.h"

#include <stdexcept>

namespace layergen {

Rgb Mix(Rgb under, Rgb over, int alpha) {
  if (alpha <= 0) return under;
  if (alpha >= 255) return over;
  // Adding 127 rounds to the nearest value: 150 under 237 at alpha 128 gives (49386 + 127) / 255 =
  // 194, where plain truncation gives 193.
  auto channel = [alpha](int u, int o) { return static_cast<uint8_t>((u * (255 - alpha) + o * alpha + 127) / 255); };
  return {channel(under.r, over.r), channel(under.g, over.g), channel(under.b, over.b)};
}

Canvas::Canvas(int width, int height, Rgb fill) : width_(width), height_(height) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("canvas size must be positive");
  pixels_.assign(static_cast<size_t>(width) * height, fill);
}

void Canvas::Set(int x, int y, Rgb colour) {
  if (Contains(x, y)) pixels_[Index(x, y)] = colour;
}

void Canvas::Blend(int x, int y, Rgb colour, int alpha) {
  if (Contains(x, y)) pixels_[Index(x, y)] = Mix(pixels_[Index(x, y)], colour, alpha);
}

}  // namespace layergen
