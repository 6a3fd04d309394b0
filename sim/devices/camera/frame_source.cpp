#include "devices/camera/frame_source.h"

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

}  // namespace

std::unique_ptr<FrameSource> TestPictureSource() { return std::make_unique<TestPicture>(); }

}  // namespace sim::camera
