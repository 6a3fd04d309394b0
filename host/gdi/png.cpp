/*
 * Surfaces are written to PNG row by row through libpng's low-level writer, which reports errors
 * by long jump, and read back whole through its png_image interface, which reports them by return
 * value. ReadPng first asks ReadPngSize, which parses the first 24 bytes itself, so an oversized
 * picture is turned away before libpng opens it. Failures come back as false or an empty optional.
 */
#include "gdi/png.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "gdi/color.h"

namespace unit::gdi {
namespace {

// unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// One row of RGB, kept from one screenshot to the next.
std::vector<png_byte>& RowBuffer(size_t bytes) {
  // One buffer per thread, so concurrent writers do not share it. It only grows and may be longer
  // than the row asked for. Living outside WritePng, it is also not skipped over by libpng's long
  // jump.
  thread_local std::vector<png_byte> row;
  if (row.size() < bytes) row.resize(bytes);
  return row;
}

}  // namespace

bool WritePng(const std::string& path, const Surface& surface) {
  if (surface.empty()) return false;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  // With no error callbacks given, libpng uses its default handler, which jumps to the setjmp
  // point below.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<png_byte>& row = RowBuffer(static_cast<size_t>(surface.width()) * 3);
  // libpng reports errors by a long jump back here; nothing below owns anything that needs unwinding.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width()), static_cast<png_uint_32>(surface.height()), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Screens are mostly flat colour, which deflate's fastest level packs nearly as tight as the
  // slow defaults without any row filter, in a fraction of the time.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  for (int y = 0; y < surface.height(); ++y) {
    const uint16_t* in = surface.row(y);
    png_byte* out = row.data();
    for (int x = 0; x < surface.width(); ++x, out += 3) {
      const Rgb8 c = ExpandRgb565(in[x]);
      out[0] = c.r;
      out[1] = c.g;
      out[2] = c.b;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // libpng does not flush or close the file. The flush pushes out what stdio still buffers, so a
  // full disk gives false here; the result of fclose is discarded.
  return std::fflush(file.get()) == 0;
}
std::optional<Surface> ReadPng(const std::string& path) {
  const auto size = ReadPngSize(path);
  if (!size || size->width > kMaxPngSide || size->height > kMaxPngSide) return std::nullopt;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  // libpng opened the path anew, so its own dimensions are checked too before they size the
  // buffer.
  if (image.width > kMaxPngSide || image.height > kMaxPngSide) {
    png_image_free(&image);
    return std::nullopt;
  }
  // The format must be set before PNG_IMAGE_SIZE, which depends on it: three bytes a pixel, at
  // most 8192 * 8192 * 3 = 201326592 bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, which is why the input pointer below runs on from
  // row to row without a reset.
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  Surface surface(static_cast<int>(image.width), static_cast<int>(image.height));
  const uint8_t* in = rgb.data();
  for (int y = 0; y < surface.height(); ++y) {
    uint16_t* out = surface.row(y);
    for (int x = 0; x < surface.width(); ++x, in += 3) out[x] = ToRgb565(in[0], in[1], in[2]);
  }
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
  // PNG stores numbers big-endian: bytes 00 00 03 20 give 0x320 = 800.
  auto big = [&](int at) {
    return static_cast<uint32_t>(header[at]) << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
  };
  const uint32_t width = big(16), height = big(20);
  // PNG forbids zero sides and sides above 2^31 - 1; the same limit keeps the casts to int exact.
  if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return std::nullopt;
  return PngSize{static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace unit::gdi
