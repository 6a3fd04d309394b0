// A video of the unit's screen (`--video FILE`), written through FFmpeg's libraries: H.264 in an
// MP4 or Matroska file, VP9 in WebM. Its frames follow the unit's clock at kVideoRate a second:
// frame n shows the screen as it was at n / kVideoRate seconds of unit time after the start, so a
// video of a session on real time and one of its replay on virtual time play alike.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "target.h"

namespace unitsim {

inline constexpr int kVideoRate = 25;

class VideoWriter {
 public:
  // Null, with the reason, when the file cannot be written or no encoder for it is there.
  static std::unique_ptr<VideoWriter> Open(const std::filesystem::path& file, std::string* error);
  ~VideoWriter();

  // The screen at unit time `time`: the frames due before it show the screen offered before.
  void Offer(const Pixels& screen, uint64_t time);
  // The last frames, and the file finished; false, with the reason, when it could not be written.
  bool Close(const Pixels& screen, uint64_t time, std::string* error);

  size_t frames() const { return frames_; }

 private:
  VideoWriter() = default;
  void Encode(const Pixels& screen);
  void Drain(bool end);

  struct Codec;
  std::unique_ptr<Codec> codec_;
  std::filesystem::path path_;
  std::filesystem::path part_;  // the file as it is written
  Pixels last_;
  bool started_ = false;
  uint64_t start_ = 0;
  size_t frames_ = 0;
  std::string error_;
};

}  // namespace unitsim
