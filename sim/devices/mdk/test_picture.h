// The camera's test picture: a gradient with a letter F and an arrow, so that a screenshot shows
// at once which way the picture is turned and whether it is mirrored. Red grows to the right, blue
// downwards; the F stands at the left, the arrow at the right points up.
#pragma once

#include "gdi/surface.h"

namespace sim::mdk {

unit::gdi::Surface TestPicture(int width, int height);

// `picture` turned clockwise by `quarterTurns` (taken modulo 4), then mirrored left to right
// when `mirror` is set.
unit::gdi::Surface Orient(const unit::gdi::Surface& picture, int quarterTurns, bool mirror);

}  // namespace sim::mdk
