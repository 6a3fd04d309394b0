#include "gdi/png.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "gdi/color.h"

namespace unit::gdi {

bool WritePng(const std::string& path, const Surface& surface) {
  if (surface.empty()) return false;
  std::vector<uint8_t> rgb(static_cast<size_t>(surface.width()) * surface.height() * 3);
  uint8_t* out = rgb.data();
  for (int y = 0; y < surface.height(); ++y)
    for (int x = 0; x < surface.width(); ++x) {
      const Rgb8 c = ExpandRgb565(surface.row(y)[x]);
      *out++ = c.r;
      *out++ = c.g;
      *out++ = c.b;
    }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(surface.width());
  image.height = static_cast<png_uint_32>(surface.height());
  image.format = PNG_FORMAT_RGB;
  const bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

std::optional<Surface> ReadPng(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  Surface surface(static_cast<int>(image.width), static_cast<int>(image.height));
  const uint8_t* in = rgb.data();
  for (int y = 0; y < surface.height(); ++y)
    for (int x = 0; x < surface.width(); ++x, in += 3) surface.row(y)[x] = ToRgb565(in[0], in[1], in[2]);
  return surface;
}

}  // namespace unit::gdi
