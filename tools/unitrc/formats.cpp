// The platform's binary resource formats.
#include "formats.h"

namespace unitrc {
namespace {

// Converts bitmap and icon files, string blocks and accelerator lists to the little-endian layouts
// of binary resources. Get16 and Get32 index without a bounds check, so PackBitmap and
// ReadIconFile compare sizes before they read a field. Malformed input leaves through Bad, which
// throws FormatError. Icons take two steps: ReadIconFile splits a file into images, and IconGroup
// writes the directory that refers to them by id.
uint16_t Get16(std::string_view data, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(data[at]) | static_cast<uint8_t>(data[at + 1]) << 8);
}

uint32_t Get32(std::string_view data, size_t at) {
  return static_cast<uint32_t>(Get16(data, at)) | static_cast<uint32_t>(Get16(data, at + 2)) << 16;
}

// Keeps the low 16 bits and writes the low byte first: 0x1234 becomes 34 12.
void Put16(Bytes& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(Bytes& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

[[noreturn]] void Bad(std::string message) { throw FormatError{std::move(message)}; }

}  // namespace

Bytes PackBitmap(std::string_view file) {
  constexpr size_t kFileHeader = 14;
  // 14 + 12 bytes cover the file header and the smallest DIB header, so the 12-byte branch below
  // needs no size check of its own.
  if (file.size() < kFileHeader + 12 || file.substr(0, 2) != "BM") Bad("not a bitmap file");
  uint32_t bitsAt = Get32(file, 10);
  std::string_view dib = file.substr(kFileHeader);
  uint32_t headerSize = Get32(dib, 0);
  uint64_t colourBytes = 0;
  int64_t width, height;
  unsigned planes, bitCount, compression = 0;
  // The 12-byte header has unsigned 16-bit sizes and no palette count: the table is full, with
  // three bytes an entry, so 4 bits a pixel means 16 * 3 = 48 bytes.
  if (headerSize == 12) {
    width = Get16(dib, 4);
    height = Get16(dib, 6);
    planes = Get16(dib, 8);
    bitCount = Get16(dib, 10);
    if (bitCount <= 8) colourBytes = (uint64_t{1} << bitCount) * 3;
  } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 || headerSize == 124) {
    if (dib.size() < headerSize) Bad("bitmap file is truncated");
    // Read as signed because a negative height marks an image stored top row first.
    width = static_cast<int32_t>(Get32(dib, 4));
    height = static_cast<int32_t>(Get32(dib, 8));
    planes = Get16(dib, 12);
    bitCount = Get16(dib, 14);
    compression = Get32(dib, 16);
    uint32_t used = Get32(dib, 32);
    if (bitCount <= 8 && used > (1u << bitCount)) Bad("bitmap has more palette entries than its bit depth allows");
    if (bitCount > 8 && used > 0x10000) Bad("bitmap has an oversized colour table");
    // A count of 0 means a full palette up to 8 bits a pixel and none above: 8 bits gives 256 * 4
    // = 1024 bytes, 24 bits gives 0.
    colourBytes = uint64_t{used ? used : (bitCount <= 8 ? 1u << bitCount : 0)} * 4;
    // The longer headers hold the masks within themselves, so only the 40-byte one has them
    // following.
    if (compression == 3 && headerSize == 40) colourBytes += 12;  // the three masks of BI_BITFIELDS
  } else {
    Bad("bitmap header of unknown size " + std::to_string(headerSize));
  }
  if (width <= 0 || height == 0 || height == INT32_MIN) Bad("bitmap has no pixels");
  if (planes != 1) Bad("bitmap must have one plane");
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    Bad("bitmap has an unsupported bit depth of " + std::to_string(bitCount));
  if (compression > 3) Bad("bitmap compression " + std::to_string(compression) + " is not supported");

  uint64_t packedBitsAt = kFileHeader + headerSize + colourBytes;
  if (packedBitsAt > file.size()) Bad("bitmap file is truncated");
  if (bitsAt < packedBitsAt) Bad("bitmap bits overlap its header or colour table");
  if (bitsAt > file.size()) Bad("bitmap file is truncated");
  if (compression == 0 || compression == 3) {
    // Rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 * 4 = 32
    // bytes. With both sizes below 2^31 the product under it stays within 64 bits. Compressed bits
    // skip this test, as their size does not follow from the dimensions.
    uint64_t stride = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
    uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
    if (stride * rows > file.size() - bitsAt) Bad("bitmap file is truncated");
  }
  // Two copies close the gap: header and colour table first, then everything from bitsAt to the
  // end of the file.
  Bytes packed(file.begin() + kFileHeader, file.begin() + static_cast<std::ptrdiff_t>(packedBitsAt));
  packed.insert(packed.end(), file.begin() + bitsAt, file.end());
  return packed;
}

std::vector<IconImage> ReadIconFile(std::string_view file) {
  if (file.size() < 6 || Get16(file, 0) != 0 || Get16(file, 2) != 1) Bad("not an icon file");
  size_t count = Get16(file, 4);
  if (count == 0) Bad("icon file holds no image");
  if (file.size() < 6 + count * 16) Bad("icon file is truncated");
  std::vector<IconImage> images;
  for (size_t i = 0; i < count; ++i) {
    size_t at = 6 + i * 16;
    IconImage image;
    // By the format's convention a width or height of 0 stands for 256; the byte is passed on
    // unchanged.
    image.width = static_cast<uint8_t>(file[at]);
    image.height = static_cast<uint8_t>(file[at + 1]);
    image.colours = static_cast<uint8_t>(file[at + 2]);
    image.planes = Get16(file, at + 4);
    image.bitCount = Get16(file, at + 6);
    uint32_t size = Get32(file, at + 8);
    uint32_t offset = Get32(file, at + 12);
    // size is compared with what is left after offset, because offset + size could wrap in 32
    // bits.
    if (size == 0 || offset > file.size() || size > file.size() - offset)
      Bad("icon image " + std::to_string(i + 1) + " lies outside the file");
    std::string_view data = file.substr(offset, size);
    // Many icon files leave planes and bit count 0 in the directory; the image header has them.
    bool isDib = data.size() >= 40 && Get32(data, 0) >= 40 && Get32(data, 0) <= data.size();
    if (isDib && image.planes == 0) image.planes = Get16(data, 12);
    if (isDib && image.bitCount == 0) image.bitCount = Get16(data, 14);
    // A PNG image keeps the directory's planes and bit count even when they are 0.
    if (!isDib && data.substr(0, 8) != "\x89PNG\r\n\x1A\n") Bad("icon image " + std::to_string(i + 1) + " is neither a DIB nor a PNG");
    image.data.assign(data.begin(), data.end());
    images.push_back(std::move(image));
  }
  return images;
}

// Entries are 14 bytes against the file's 16: a 16-bit id replaces the 32-bit offset. With firstId
// 5, three images get 5, 6 and 7, so the caller must number the RT_ICON resources in the same
// order.
Bytes IconGroup(const std::vector<IconImage>& images, uint16_t firstId) {
  Bytes out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(images.size()));
  for (size_t i = 0; i < images.size(); ++i) {
    const IconImage& image = images[i];
    out.push_back(image.width);
    out.push_back(image.height);
    out.push_back(image.colours);
    out.push_back(0);
    Put16(out, image.planes);
    Put16(out, image.bitCount);
    Put32(out, static_cast<uint32_t>(image.data.size()));
    Put16(out, static_cast<uint32_t>(firstId + i));
  }
  return out;
}

// Each string is its length in UTF-16 units, then the units, with no terminator. An absent one
// still takes its two length bytes, since a string is found by its place in the block.
Bytes StringBlock(const std::array<std::u16string, 16>& strings) {
  Bytes out;
  for (const std::u16string& text : strings) {
    Put16(out, static_cast<uint32_t>(text.size()));
    for (char16_t unit : text) Put16(out, unit);
  }
  return out;
}

Bytes AcceleratorTable(const std::vector<Accelerator>& entries) {
  Bytes out;
  for (size_t i = 0; i < entries.size(); ++i) {
    // 0x80 marks the last entry, which is how a reader finds the end of the table; an empty list
    // yields no bytes at all.
    Put16(out, entries[i].flags | (i + 1 == entries.size() ? 0x80 : 0));
    Put16(out, entries[i].key);
    Put16(out, entries[i].command);
    Put16(out, 0);
  }
  return out;
}

}  // namespace unitrc
