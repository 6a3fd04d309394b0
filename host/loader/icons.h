// Icons as pictures: the system's own icon, and an icon's image and AND mask as bitmaps to draw.
#pragma once

#include "wince.h"

namespace unit {

// A new handle of the calling process for IDI_APPLICATION: a 32 x 32 window, a title bar over a
// white body, within a transparent edge.
HICON ApplicationIcon();

}  // namespace unit
