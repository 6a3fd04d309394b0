// The look of the keyboard: key faces on a grey ground with their legends, drawn for both cases of
// one layer into one image.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"
#include "font.h"
#include "keys.h"
#include "shapes.h"

namespace layergen {

// The image holds the lower-case keyboard at y 0 and the upper-case one at y 166; the keyboard
// copies from these offsets, so they are part of the resource's format.
constexpr int kImageWidth = 462;
constexpr int kImageHeight = 330;
constexpr int kUpperCaseOffset = 166;

constexpr Rgb kBackground{150, 150, 150};
constexpr Rgb kFace{237, 232, 232};
constexpr Rgb kInk{0, 0, 0};

// Legends are antialiased only towards the face colour: their coverage is rounded to this many
// steps between face and ink, all of which the palette holds, so the 8-bit image keeps them.
constexpr int kInkSteps = 64;
std::vector<Rgb> InkRamp();

struct Fonts {
  Font sans;
  Font condensed;
};

// The face of a key: 28 pixels high ending on the row's bottom edge, from 2 pixels inside the key's
// left edge to 4 inside its right edge (28 pixels wide for a 33-pixel key).
PixelBox FaceBox(const KeyCell& key);

// Draws one layer, both cases. Throws when a legend does not fit its face.
Canvas DrawLayer(const std::vector<KeyCell>& keys, Layer layer, const Fonts& fonts,
                 std::vector<std::string>* warnings = nullptr);

}  // namespace layergen
