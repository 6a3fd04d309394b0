// PNG files of surfaces (screenshots of the screen or of a window), written and read with libpng.
#pragma once

#include <optional>
#include <string>

#include "gdi/surface.h"

namespace unit::gdi {

// 8-bit RGB; each 16-bit channel is widened by repeating its top bits, so white stays white and
// reading the file back gives the same surface.
bool WritePng(const std::string& path, const Surface& surface);
std::optional<Surface> ReadPng(const std::string& path);

}  // namespace unit::gdi
