#include "devices/camera/frame_source.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "devices/camera/still_picture.h"
#include "devices/camera/video_file.h"
#include "devices/mdk/test_picture.h"

namespace sim::camera {
namespace {

class TestPicture final : public FrameSource {
 public:
  std::string Describe() const override { return "the test picture"; }
  Standard standard() const override { return Standard::Pal; }
  std::optional<uint64_t> FrameAt(uint64_t) override { return 0; }
  bool Draw(uint64_t, unit::gdi::Surface& out, std::string*) override {
    out = mdk::TestPicture(out.width(), out.height());
    return true;
  }
};

// Still pictures are read whole; anything larger than this is not one.
constexpr std::streamoff kMaxStillBytes = 256 << 20;

}  // namespace

std::unique_ptr<FrameSource> TestPictureSource() { return std::make_unique<TestPicture>(); }

std::unique_ptr<FrameSource> OpenFile(const std::filesystem::path& path, const SourceOptions& options,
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
