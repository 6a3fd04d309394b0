/*
 * Picks the source for what the user named: the test picture, a live camera or a file. The opener
 * leaves its reason in why, and the path is put before it in error.
 */
#include "devices/camera/open_footage.h"

#include "devices/camera/live_camera.h"

namespace sim::camera {

std::shared_ptr<FrameSource> OpenFootage(const CameraFootage& footage, unit::ClockMode clock, std::string* error) {
  if (footage.path.empty()) return TestPictureSource();
  SourceOptions options;
  if (footage.standard != CameraFootage::Standard::FromSource)
    options.standard = footage.standard == CameraFootage::Standard::Pal ? Standard::Pal : Standard::Ntsc;
  options.once = footage.once;
  const std::string name = footage.path.string();
  std::string why;
  std::shared_ptr<FrameSource> source;
  if (IsVideoDevice(footage.path)) {
    if (clock != unit::ClockMode::Real) {
      *error = name + ": a V4L2 camera films in real time: use it in 'unitsim interactive' on real time";
      return nullptr;
    }
    // The size must be asked of a camera before it has given a frame to judge by, so PAL is used
    // unless the user chose.
    const Standard standard = options.standard.value_or(Standard::Pal);
    if (auto capture = OpenV4l2(footage.path, standard, &why)) source = LiveCamera(std::move(capture), name, standard);
  } else {
    source = OpenFile(footage.path, options, &why);
  }
  if (!source) *error = name + ": " + why;
  return source;
}

}  // namespace sim::camera
