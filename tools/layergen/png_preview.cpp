/*
 * Hands the indexed pixels and a flattened copy of their palette to libpng, which writes the file
 * in one call.
 */
#include "png_preview.h"

#include <png.h>

#include <stdexcept>
#include <string>

namespace layergen {

void WritePngPreview(const std::filesystem::path& path, const IndexedImage& image) {
  std::vector<png_byte> colormap;
  // Three bytes per entry in the order red, green, blue, as the colour-mapped format set below
  // expects.
  for (Rgb c : image.palette) colormap.insert(colormap.end(), {c.r, c.g, c.b});

  // The simplified interface reports failure through its result rather than a long jump.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB_COLORMAP;
  png.colormap_entries = static_cast<png_uint_32>(image.palette.size());
  const bool ok = png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), image.width, colormap.data());
  const std::string message = png.message;
  png_image_free(&png);
  // Thrown only after the image is freed, so a failure leaks nothing.
  if (!ok) throw std::runtime_error("cannot write " + path.string() + ": " + message);
}

}  // namespace layergen
