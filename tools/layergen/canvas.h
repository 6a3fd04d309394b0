// The full-colour surface the artwork is drawn on before it is reduced to a palette.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace layergen {

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  auto operator<=>(const Rgb&) const = default;
};

// Blends `over` onto `under` with an opacity of alpha/255. Integer arithmetic, so the same
// inputs give the same colour on every machine.
Rgb Mix(Rgb under, Rgb over, int alpha);

class Canvas {
 public:
  Canvas(int width, int height, Rgb fill);

  int width() const { return width_; }
  int height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  Rgb At(int x, int y) const { return pixels_[Index(x, y)]; }

  // Both clip to the canvas: artwork near the image's lower edge (the upper-case keyboard's last
  // shadow) may reach past it.
  void Set(int x, int y, Rgb colour);
  void Blend(int x, int y, Rgb colour, int alpha);

 private:
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }

  int width_;
  int height_;
  std::vector<Rgb> pixels_;
};

}  // namespace layergen
