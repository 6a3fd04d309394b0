// Device-independent bitmap files of 8 bits per pixel, the form the resource compiler takes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "palette.h"

namespace layergen {

// BITMAPFILEHEADER, BITMAPINFOHEADER (bottom-up rows, no compression), the palette as RGBQUADs,
// then the rows, each padded to 4 bytes. Nothing in it depends on the time or the machine.
std::vector<uint8_t> EncodeBmp(const IndexedImage& image);

// Writes through a temporary file beside `path`, so an interrupted build never leaves a truncated
// image that looks up to date.
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

}  // namespace layergen
