// Encodes a text picture as an icon file: one 16-colour (4 bits per pixel) image per picture
// image, each with its AND mask, in the order the picture gives them.
#pragma once

#include <cstdint>
#include <vector>

#include "picture.h"

namespace iconpack {

std::vector<uint8_t> EncodeIco(const Picture& picture);

}  // namespace iconpack
