// PNG files of surfaces (screenshots of the screen or of a window), written and read with libpng.
#pragma once

#include <optional>
#include <string>

#include "gdi/surface.h"

namespace unit::gdi {

// 8-bit RGB; each 16-bit channel is widened by repeating its top bits, so white stays white and
// reading the file back gives the same surface.
bool WritePng(const std::string& path, const Surface& surface);
// Pictures larger than this on either side are refused from their header, before any decoding.
inline constexpr int kMaxPngSide = 8192;
std::optional<Surface> ReadPng(const std::string& path);

struct PngSize {
  int width = 0;
  int height = 0;
};
// The size in the file's header, without decoding the picture; none when it is not a PNG file.
std::optional<PngSize> ReadPngSize(const std::string& path);

}  // namespace unit::gdi
