// What the camera shows: a frame source. The decoder on the board gives a PAL (720 x 576) or NTSC
// (720 x 480) frame; the multimedia device scales it into the pin's rectangle and turns and mirrors
// it as the pin asks. A source answers which of its frames shows at a given time since the
// picture was found and draws that frame into a rectangle of any size, so that a run on virtual
// time always shows the same frame at the same unit time.
//
// Sources: the built-in test picture, still pictures (PNG, JPEG), video files, and a live V4L2
// camera on real time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "gdi/surface.h"

namespace sim::camera {

enum class Standard { Pal, Ntsc };
inline constexpr int kFrameWidth = 720;
constexpr int FrameHeight(Standard standard) { return standard == Standard::Pal ? 576 : 480; }
constexpr const char* StandardName(Standard standard) {
  return standard == Standard::Pal ? "PAL 720 x 576" : "NTSC 720 x 480";
}

// Limits that keep a hostile or broken file from taking the host's memory or time.
inline constexpr int kMaxDimension = 8192;               // pixels on either side
inline constexpr uint64_t kMaxPixels = 40ull * 1000 * 1000;  // of one picture
inline constexpr size_t kMaxFrames = 250000;             // of a video, about 2 h 45 min at 25 fps

// The limit a picture of `width` x `height` goes past, as a user is told it ("at most 8192 on a
// side", "at most 40 million pixels"); empty when it is within them.
inline std::string LimitPassed(uint64_t width, uint64_t height, uint64_t maxPixels = kMaxPixels) {
  if (width > kMaxDimension || height > kMaxDimension) return "at most " + std::to_string(kMaxDimension) + " on a side";
  if (width * height <= maxPixels) return {};
  if (maxPixels % 1000000 == 0) return "at most " + std::to_string(maxPixels / 1000000) + " million pixels";
  return "at most " + std::to_string(maxPixels) + " pixels";
}

class FrameSource {
 public:
  virtual ~FrameSource() = default;

  // One line for the user: the file and what it holds.
  virtual std::string Describe() const = 0;
  virtual Standard standard() const = 0;
  // The number of the frame that shows `ms` after the picture was found; none when the source
  // has ended (a video played once). Numbers of different frames differ.
  virtual std::optional<uint64_t> FrameAt(uint64_t ms) = 0;
  // How long after the picture was found a source played once ends; none for one that never does.
  virtual std::optional<uint64_t> EndsAfter() const { return std::nullopt; }
  // Draws frame `frame` (a number FrameAt gave) scaled to fill `out`, whose size is the pin's
  // rectangle. False, with the reason, when the frame cannot be decoded.
  virtual bool Draw(uint64_t frame, unit::gdi::Surface& out, std::string* error) = 0;
};

struct SourceOptions {
  std::optional<Standard> standard;  // none: as the source suggests
  bool once = false;                 // a video ends as a lost picture rather than starting over
};

// The built-in test picture: drawn anew at every size, so it stays sharp.
std::unique_ptr<FrameSource> TestPictureSource();

// A picture or video file, recognised by its contents. Null, with a message that says what is
// wrong, when it cannot be opened or its first frame cannot be decoded.
std::unique_ptr<FrameSource> OpenFile(const std::filesystem::path& path, const SourceOptions& options,
                                      std::string* error);

}  // namespace sim::camera
