#include "gdi/png.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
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
  const auto size = ReadPngSize(path);
  if (!size || size->width > kMaxPngSide || size->height > kMaxPngSide) return std::nullopt;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  if (image.width > kMaxPngSide || image.height > kMaxPngSide) {
    png_image_free(&image);
    return std::nullopt;
  }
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

std::optional<PngSize> ReadPngSize(const std::string& path) {
  // The signature, then the IHDR chunk: its length (13), its type, the width and the height.
  static constexpr uint8_t kStart[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  uint8_t header[24];
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  const size_t read = std::fread(header, 1, sizeof header, file);
  std::fclose(file);
  if (read != sizeof header || std::memcmp(header, kStart, sizeof kStart) != 0) return std::nullopt;
  auto big = [&](int at) {
    return static_cast<uint32_t>(header[at]) << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
  };
  const uint32_t width = big(16), height = big(20);
  if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return std::nullopt;
  return PngSize{static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace unit::gdi
