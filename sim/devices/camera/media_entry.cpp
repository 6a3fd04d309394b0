// The media module's camera entry: the table of its calls.
#include "devices/camera/media_calls.h"

extern "C" __attribute__((visibility("default"))) const sim::camera::MediaCalls* unitsim_camera_calls() {
  static const sim::camera::MediaCalls calls{&sim::camera::OpenPictureOrVideo, &sim::camera::OpenV4l2Capture,
                                             &sim::camera::MakeLiveCamera};
  return &calls;
}
