// PNG copies of the layer images for people to look at; the keyboard never reads them.
#pragma once

#include <filesystem>

#include "palette.h"

namespace layergen {

// A paletted PNG with the same pixels and palette as the bitmap.
void WritePngPreview(const std::filesystem::path& path, const IndexedImage& image);

}  // namespace layergen
