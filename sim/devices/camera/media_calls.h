// The camera's side of the media module (devices/media_module.h): the calls the module gives, and
// the module's own functions behind them. The rest of the simulator calls OpenFile, OpenV4l2 and
// LiveCamera (frame_source.h, live_camera.h), which load the module and go through this table.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "devices/camera/frame_source.h"
#include "devices/camera/live_camera.h"

namespace sim::camera {

struct MediaCalls {
  std::unique_ptr<FrameSource> (*openFile)(const std::filesystem::path& path, const SourceOptions& options,
                                           std::string* error);
  std::unique_ptr<Capture> (*openV4l2)(const std::filesystem::path& path, Standard standard, std::string* error);
  std::shared_ptr<LiveSource> (*liveCamera)(std::unique_ptr<Capture> capture, std::string name, Standard standard);
};

// The module's entry that gives the table.
inline constexpr const char* kMediaCallsEntry = "unitsim_camera_calls";
extern "C" const MediaCalls* unitsim_camera_calls();

// Inside the module: what the calls of the table are.
std::unique_ptr<FrameSource> OpenPictureOrVideo(const std::filesystem::path& path, const SourceOptions& options,
                                                std::string* error);
std::unique_ptr<Capture> OpenV4l2Capture(const std::filesystem::path& path, Standard standard, std::string* error);
std::shared_ptr<LiveSource> MakeLiveCamera(std::unique_ptr<Capture> capture, std::string name, Standard standard);

}  // namespace sim::camera
