// The on-screen keyboard's state as its pixels show it. The keyboard draws every key from one of
// its two layer images (each the lower case above the upper case), a key that is down inverted;
// so the layer and the case are the image the keyboard's pixels are a copy of, and a latched
// Shift, Caps Lock, Ctrl or Alt is a key whose face is drawn inverted. Nothing of the keyboard's
// module is read but the pictures it was built with.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "targets/target.h"

namespace unitsim {

// A layer image as the screen would show it: RGB565 pixels, top row first.
struct LayerImage {
  int width = 0;
  int height = 0;
  std::vector<uint16_t> rgb565;
};

// Decodes a bitmap resource (a packed DIB) into the screen's pixels; nothing for one that is not
// an uncompressed bitmap the unit could draw.
std::optional<LayerImage> DecodeLayerImage(const uint8_t* packedDib, size_t size);

// What the keyboard at `origin` on `screen` shows, given its Latin and Cyrillic layer images and
// the height of the keyboard (the panel's); nothing when its pixels are not a copy of either.
std::optional<KeyboardState> ReadKeyboard(const Pixels& screen, Point origin, int height, const LayerImage& latin,
                                          const LayerImage& cyrillic);

}  // namespace unitsim
