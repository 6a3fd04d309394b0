// A video of the unit's screen (`--video FILE`), written through FFmpeg's libraries: H.264 in an
// MP4 or Matroska file, VP9 in WebM. Its frames follow the unit's clock at kVideoRate a second:
// frame n shows the screen as it was at n / kVideoRate seconds of unit time after the start, so a
// video of a session on real time and one of its replay on virtual time play alike.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "targets/target.h"

namespace unitsim {

inline constexpr int kVideoRate = 25;

// The writer is FFmpeg's, in the media module (devices/media_module.h), loaded by the first Open.
class VideoWriter {
 public:
  // Null, with the reason, when the file cannot be written or no encoder for it is there.
  static std::unique_ptr<VideoWriter> Open(const std::filesystem::path& file, std::string* error);
  virtual ~VideoWriter() = default;

  // The screen at unit time `time`: the frames due before it show the screen offered before.
  virtual void Offer(const Pixels& screen, uint64_t time) = 0;
  // The last frames, and the file finished; false, with the reason, when it could not be written.
  virtual bool Close(const Pixels& screen, uint64_t time, std::string* error) = 0;

  virtual size_t frames() const = 0;
};

// The module's entry that opens a writer.
inline constexpr const char* kVideoWriterEntry = "unitsim_open_video_writer";
using OpenVideoWriterCall = VideoWriter* (*)(const std::filesystem::path& file, std::string* error);

}  // namespace unitsim
