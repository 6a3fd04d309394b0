// The platform's binary resource formats, built from what the script names (loader/resource_format.h
// describes each). A malformed input file throws FormatError with a plain reason; the parser adds
// the place in the script.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace unitrc {

struct FormatError {
  std::string message;
};

using Bytes = std::vector<uint8_t>;

// A .bmp file as a packed DIB: the file header dropped, and the bits moved up to follow the colour
// table when the file leaves a gap between them (the packed form has none).
Bytes PackBitmap(std::string_view file);

struct IconImage {
  uint8_t width = 0, height = 0, colours = 0;
  uint16_t planes = 0, bitCount = 0;
  Bytes data;
};
std::vector<IconImage> ReadIconFile(std::string_view file);
// RT_GROUP_ICON for images given the RT_ICON ids firstId, firstId + 1, ...
Bytes IconGroup(const std::vector<IconImage>& images, uint16_t firstId);

// RT_STRING block: 16 strings, absent ones empty.
Bytes StringBlock(const std::array<std::u16string, 16>& strings);

struct Accelerator {
  uint16_t flags = 0;
  uint16_t key = 0;
  uint16_t command = 0;
};
Bytes AcceleratorTable(const std::vector<Accelerator>& entries);

}  // namespace unitrc
