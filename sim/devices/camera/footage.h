// What the camera is to film, as a user names it: a picture or video file of the host, or a V4L2
// camera ("/dev/video0"); the built-in test picture when the path is empty. Plain data, so that
// the front end can describe a unit without the decoders' headers.
#pragma once

#include <filesystem>

namespace sim {

struct CameraFootage {
  std::filesystem::path path;
  enum class Standard { FromSource, Pal, Ntsc } standard = Standard::FromSource;
  bool once = false;  // a video ends as a lost picture rather than starting over
  friend bool operator==(const CameraFootage&, const CameraFootage&) = default;
};

}  // namespace sim
