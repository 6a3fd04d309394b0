// The icon file layout: a 6-byte directory header, a 16-byte entry per image, then each image as a
// device-independent bitmap without its file header: BITMAPINFOHEADER (height doubled to cover the
// mask), a 16-entry palette of blue-green-red-zero quads, the 4-bit colour rows, and the 1-bit AND
// mask rows. Rows run bottom-up and are padded to whole 32-bit words. All fields are little-endian.
#include "ico_writer.h"

namespace iconpack {
namespace {

constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kPaletteSize = kMaxColours * 4;
constexpr uint32_t kDirectorySize = 6;
constexpr uint32_t kEntrySize = 16;

class Writer {
 public:
  void U8(uint32_t value) { bytes_.push_back(static_cast<uint8_t>(value)); }
  void U16(uint32_t value) {
    U8(value);
    U8(value >> 8);
  }
  void U32(uint32_t value) {
    U16(value);
    U16(value >> 16);
  }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

uint32_t RowBytes(int width, int bits) { return ((static_cast<uint32_t>(width) * bits + 31) / 32) * 4; }

uint32_t ImageBytes(const Image& image) {
  return kInfoHeaderSize + kPaletteSize + (RowBytes(image.width, 4) + RowBytes(image.width, 1)) * image.height;
}

void WriteImage(Writer& out, const Picture& picture, const Image& image) {
  out.U32(kInfoHeaderSize);
  out.U32(image.width);
  out.U32(image.height * 2);  // the colour rows and the mask rows
  out.U16(1);                 // planes
  out.U16(4);                 // bits per pixel
  out.U32(0);                 // no compression
  out.U32((RowBytes(image.width, 4) + RowBytes(image.width, 1)) * image.height);
  out.U32(0);
  out.U32(0);
  out.U32(0);
  out.U32(0);

  for (size_t i = 0; i < kMaxColours; ++i) {
    Rgb rgb = i < picture.palette.size() ? picture.palette[i] : Rgb{};
    out.U8(rgb.blue);
    out.U8(rgb.green);
    out.U8(rgb.red);
    out.U8(0);
  }

  // See-through pixels carry colour 0 under a set mask bit, so that the screen shows through.
  for (int y = image.height - 1; y >= 0; --y) {
    uint32_t written = 0;
    for (int x = 0; x < image.width; x += 2) {
      const Pixel& left = image.at(x, y);
      uint32_t high = left.transparent ? 0 : left.index;
      uint32_t low = 0;
      if (x + 1 < image.width) {
        const Pixel& right = image.at(x + 1, y);
        low = right.transparent ? 0 : right.index;
      }
      out.U8((high << 4) | low);
      ++written;
    }
    for (; written < RowBytes(image.width, 4); ++written) out.U8(0);
  }

  for (int y = image.height - 1; y >= 0; --y) {
    uint32_t written = 0;
    for (int x = 0; x < image.width; x += 8) {
      uint32_t bits = 0;
      for (int bit = 0; bit < 8 && x + bit < image.width; ++bit) {
        if (image.at(x + bit, y).transparent) bits |= 0x80u >> bit;
      }
      out.U8(bits);
      ++written;
    }
    for (; written < RowBytes(image.width, 1); ++written) out.U8(0);
  }
}

}  // namespace

std::vector<uint8_t> EncodeIco(const Picture& picture) {
  Writer out;
  out.U16(0);  // reserved
  out.U16(1);  // an icon, not a cursor
  out.U16(static_cast<uint32_t>(picture.images.size()));

  uint32_t offset = kDirectorySize + kEntrySize * static_cast<uint32_t>(picture.images.size());
  for (const Image& image : picture.images) {
    out.U8(image.width == 256 ? 0 : image.width);  // 0 stands for 256
    out.U8(image.height == 256 ? 0 : image.height);
    out.U8(16);  // colours in the palette
    out.U8(0);
    out.U16(1);  // planes
    out.U16(4);  // bits per pixel
    out.U32(ImageBytes(image));
    out.U32(offset);
    offset += ImageBytes(image);
  }

  for (const Image& image : picture.images) WriteImage(out, picture, image);
  return out.Take();
}

}  // namespace iconpack
