// A picture or video file for the camera, recognised by its first bytes.
#include <fstream>
#include <vector>

#include "devices/camera/media_calls.h"
#include "devices/camera/still_picture.h"
#include "devices/camera/video_file.h"

namespace sim::camera {
namespace {

// Still pictures are read whole; anything larger than this is not one.
constexpr std::streamoff kMaxStillBytes = 256 << 20;

}  // namespace

std::unique_ptr<FrameSource> OpenPictureOrVideo(const std::filesystem::path& path, const SourceOptions& options,
                                                std::string* error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    *error = std::filesystem::exists(path, ec) ? "not a file" : "no such file";
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot be read";
    return nullptr;
  }
  uint8_t head[8] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  const std::span<const uint8_t> start(head, static_cast<size_t>(in.gcount()));
  if (IsPng(start) || IsJpeg(start)) {
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size > kMaxStillBytes) {
      *error = "the picture file is larger than " + std::to_string(kMaxStillBytes >> 20) + " MiB";
      return nullptr;
    }
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    if (in.gcount() != size) {
      *error = "cannot be read";
      return nullptr;
    }
    auto picture = DecodeStill(bytes, error);
    if (!picture) return nullptr;
    return StillSource(std::move(*picture), path.filename().string(), options);
  }
  return OpenVideo(path, options, error);
}

}  // namespace sim::camera
