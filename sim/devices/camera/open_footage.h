// Opening what the camera is to film: a file, or on real time a V4L2 camera.
#pragma once

#include <memory>
#include <string>

#include "devices/camera/footage.h"
#include "devices/camera/frame_source.h"
#include "kernel/clock_mode.h"

namespace sim::camera {

// The source, or null with the reason (naming the path) when it cannot be shown; the test picture
// for an empty path. A V4L2 camera films in real time and is refused on virtual time.
std::shared_ptr<FrameSource> OpenFootage(const CameraFootage& footage, unit::ClockMode clock, std::string* error);

}  // namespace sim::camera
