// An animated GIF of the unit's screen (`--gif FILE`), written through giflib: a frame whenever the
// screen changes, at most `rate` frames per second of unit time, each shown for as long as the
// screen stayed so.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "targets/target.h"

namespace unitsim {

class GifWriter {
 public:
  // Null, with the reason, when the file cannot be written.
  static std::unique_ptr<GifWriter> Open(const std::filesystem::path& file, int rate, std::string* error);
  ~GifWriter();

  // The screen at unit time `time`: it becomes a frame when it differs from the last one and the
  // rate allows one.
  void Offer(const Pixels& screen, uint64_t time);
  // Writes the last frame and closes the file; false, with the reason, when it could not be written.
  bool Close(const Pixels& screen, uint64_t time, std::string* error);

  size_t frames() const { return frames_; }

 private:
  GifWriter() = default;
  bool Put(const Pixels& frame, uint64_t shownMs);

  struct File;
  std::unique_ptr<File> file_;
  std::filesystem::path path_;
  uint64_t intervalMs_ = 100;
  Pixels pending_;  // the last frame, written once its time on screen is known
  uint64_t pendingTime_ = 0;
  bool havePending_ = false;
  size_t frames_ = 0;
  std::string error_;
};

}  // namespace unitsim
