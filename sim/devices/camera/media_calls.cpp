// The camera's calls that reach the media module, loaded on the first of them.
#include "devices/camera/media_calls.h"

#include <stdexcept>

#include "devices/media_module.h"

namespace sim::camera {
namespace {

const MediaCalls* Calls(std::string* error) {
  void* entry = MediaEntry(kMediaCallsEntry, error);
  return entry ? reinterpret_cast<decltype(&unitsim_camera_calls)>(entry)() : nullptr;
}

}  // namespace

std::unique_ptr<FrameSource> OpenFile(const std::filesystem::path& path, const SourceOptions& options,
                                      std::string* error) {
  const MediaCalls* calls = Calls(error);
  return calls ? calls->openFile(path, options, error) : nullptr;
}

std::unique_ptr<Capture> OpenV4l2(const std::filesystem::path& path, Standard standard, std::string* error) {
  const MediaCalls* calls = Calls(error);
  return calls ? calls->openV4l2(path, standard, error) : nullptr;
}

std::shared_ptr<LiveSource> LiveCamera(std::unique_ptr<Capture> capture, std::string name, Standard standard) {
  std::string error;
  const MediaCalls* calls = Calls(&error);
  if (!calls) throw std::runtime_error(error);
  return calls->liveCamera(std::move(capture), std::move(name), standard);
}

bool IsVideoDevice(const std::filesystem::path& path) {
  std::error_code ec;
  return path.string().starts_with("/dev/video") || std::filesystem::is_character_file(path, ec);
}

}  // namespace sim::camera
