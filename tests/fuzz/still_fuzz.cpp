// Still pictures for the camera, from any bytes: PNG and JPEG files are decoded with their limits,
// and whatever is accepted goes the camera's way, into the decoder's frame and into pins of a few
// sizes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "devices/camera/still_picture.h"

using namespace sim::camera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  // Large but valid pictures add nothing to what a small one exercises.
  auto picture = DecodeStill(std::span<const uint8_t>(data, size), &error, 1u << 20);
  if (!picture) return 0;
  if (picture->rgb.size() != static_cast<size_t>(picture->width) * picture->height * 3) __builtin_trap();
  SourceOptions options;
  options.standard = size % 2 ? Standard::Pal : Standard::Ntsc;
  auto source = StillSource(std::move(*picture), "fuzz", options);
  for (auto [width, height] : {std::pair{64, 40}, std::pair{1, 1}, std::pair{40, 64}}) {
    unit::gdi::Surface pin(width, height);
    if (!source->Draw(0, pin, &error)) return 0;
  }
  return 0;
}
