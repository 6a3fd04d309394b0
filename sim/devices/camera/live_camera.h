// A camera that films in real time: a capture delivers frames one after another on a host thread
// of its own, and the camera shows the latest. Its first frame is the picture found; a capture
// that fails is the picture lost. V4L2 devices (libv4l2, which also converts their pixel formats)
// are one capture; tests give another.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "devices/camera/camera_driver.h"
#include "devices/camera/still_picture.h"

namespace sim::camera {

class Capture {
 public:
  virtual ~Capture() = default;
  // Waits for the next frame; false, with the reason, when the camera is gone. Stop (from another
  // thread) makes a waiting Next return false soon.
  virtual bool Next(RgbPicture& frame, std::string* error) = 0;
  virtual void Stop() = 0;
};

// The V4L2 device at `path` ("/dev/video0"), asked for 720-pixel RGB frames of the standard's
// height. Null, with a message for the user, when there is no such device or it cannot capture.
std::unique_ptr<Capture> OpenV4l2(const std::filesystem::path& path, Standard standard, std::string* error);

// True for paths that name a V4L2 device rather than a file.
bool IsVideoDevice(const std::filesystem::path& path);

std::shared_ptr<LiveSource> LiveCamera(std::unique_ptr<Capture> capture, std::string name, Standard standard);

}  // namespace sim::camera
