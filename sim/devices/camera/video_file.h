// Video files through libavformat and libavcodec: the frames follow the time since the picture was
// found, by their presentation times, starting over at the end or ending there.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "devices/camera/frame_source.h"

namespace sim::camera {

// Null, with the reason, when the file holds no video that can be decoded (its first frame is
// decoded here), or holds more than kMaxFrames frames or frames past kMaxDimension.
std::unique_ptr<FrameSource> OpenVideo(const std::filesystem::path& path, const SourceOptions& options,
                                       std::string* error);

}  // namespace sim::camera
