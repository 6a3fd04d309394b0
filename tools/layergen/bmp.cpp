/*
 * Turns an indexed image into the bytes of a bitmap and, as a separate step, puts a byte vector on
 * disk. The encoder checks the image, works out each size and offset before writing, then appends
 * headers, palette and rows in file order through a small writer that shares the output vector.
 * The disk step knows nothing of the format, so its input must already be complete.
 */
#include "bmp.h"

#include <fstream>
#include <stdexcept>
#include <system_error>

namespace layergen {
namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;

class Writer {
 public:
  explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
  void U8(uint8_t v) { out_.push_back(v); }
  // Low byte first, so the result is little-endian whatever the host's byte order: 330 (0x014A)
  // becomes 4A 01.
  void U16(uint16_t v) { U8(v & 0xFF), U8(v >> 8); }
  void U32(uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }

 private:
  std::vector<uint8_t>& out_;
};

}  // namespace

std::vector<uint8_t> EncodeBmp(const IndexedImage& image) {
  if (image.width <= 0 || image.height <= 0 || image.palette.empty() || image.palette.size() > 256 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height)
    throw std::invalid_argument("not an 8-bit image");
  // Rounds up to a multiple of 4: a width of 462 gives 465 & ~3 = 464, so two zero bytes end each
  // row.
  const uint32_t stride = (static_cast<uint32_t>(image.width) + 3) & ~3u;
  const uint32_t colours = static_cast<uint32_t>(image.palette.size());
  const uint32_t bits_offset = kFileHeaderSize + kInfoHeaderSize + 4 * colours;
  const uint32_t bits_size = stride * static_cast<uint32_t>(image.height);

  std::vector<uint8_t> bytes;
  bytes.reserve(bits_offset + bits_size);
  Writer w(bytes);
  // BITMAPFILEHEADER
  w.U8('B'), w.U8('M');
  w.U32(bits_offset + bits_size);
  w.U16(0), w.U16(0);
  w.U32(bits_offset);
  // BITMAPINFOHEADER: a positive height means the rows are stored bottom-up.
  w.U32(kInfoHeaderSize);
  w.I32(image.width);
  w.I32(image.height);
  w.U16(1);  // planes
  w.U16(8);  // bits per pixel
  w.U32(0);  // BI_RGB
  w.U32(bits_size);
  w.I32(0), w.I32(0);  // no physical resolution
  w.U32(colours);
  w.U32(0);  // all colours important
  for (Rgb c : image.palette) w.U8(c.b), w.U8(c.g), w.U8(c.r), w.U8(0);
  for (int y = image.height; y-- > 0;) {
    const uint8_t* row = image.pixels.data() + static_cast<size_t>(y) * image.width;
    bytes.insert(bytes.end(), row, row + image.width);
    bytes.insert(bytes.end(), stride - image.width, 0);
  }
  return bytes;
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a failure at that point also shows in the check
    // below.
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      throw std::runtime_error("cannot write " + path.string());
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace layergen
