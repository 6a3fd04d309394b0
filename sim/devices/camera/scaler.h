// The way every decoded picture goes to the screen: into the decoder's frame (720 x 576 or
// 720 x 480, stretched as the analogue signal carries it), then into the pin's rectangle in the
// screen's RGB565, with libswscale.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "devices/camera/frame_source.h"
#include "gdi/surface.h"

extern "C" {
struct AVFrame;
struct SwsContext;
}

namespace sim::camera {

// An AVFrame owned by the caller's object.
struct FrameDeleter {
  void operator()(AVFrame* frame) const;
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
FramePtr AllocFrame();
// A copy of `rgb` (rows of width * 3 bytes) in a frame with libswscale's alignment and padding:
// its vector code reads whole blocks past the end of a row, and so past the end of a bare buffer.
FramePtr PaddedRgbFrame(const uint8_t* rgb, int width, int height);

class Scaler {
 public:
  Scaler();
  ~Scaler();
  Scaler(const Scaler&) = delete;
  Scaler& operator=(const Scaler&) = delete;

  // `picture` in the decoder's frame of `standard`: the picture itself when it has that size
  // already, otherwise a frame this scaler holds until the next call. Null, with the reason, when
  // the picture cannot be converted.
  const AVFrame* ToFrame(const AVFrame& picture, Standard standard, std::string* error);
  // Scales `frame` to fill `out`.
  bool ToPin(const AVFrame& frame, unit::gdi::Surface& out, std::string* error);

 private:
  SwsContext* toFrame_ = nullptr;
  SwsContext* toPin_ = nullptr;
  FramePtr frame_;
  FramePtr pin_;  // the pin's picture, padded as libswscale writes it, then copied into `out`
};

}  // namespace sim::camera
