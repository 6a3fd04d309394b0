// Still pictures: PNG through libpng, JPEG through libjpeg-turbo, decoded from the file's bytes
// into 8-bit RGB. The picture is the same at every moment since it was found.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "devices/camera/frame_source.h"

namespace sim::camera {

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // rows of width * 3 bytes, top row first
};

bool IsPng(std::span<const uint8_t> bytes);
bool IsJpeg(std::span<const uint8_t> bytes);

// The picture, or none with the reason. Pictures past kMaxDimension or `maxPixels` are refused
// before anything is allocated for them; transparent pixels are shown on black.
std::optional<RgbPicture> DecodeStill(std::span<const uint8_t> bytes, std::string* error,
                                      uint64_t maxPixels = kMaxPixels);

// A source that shows `picture`; `name` is what Describe gives.
std::unique_ptr<FrameSource> StillSource(RgbPicture picture, std::string name, const SourceOptions& options);

}  // namespace sim::camera
