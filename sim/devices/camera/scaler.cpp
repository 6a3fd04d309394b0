#include "devices/camera/scaler.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace sim::camera {

void FrameDeleter::operator()(AVFrame* frame) const { av_frame_free(&frame); }

FramePtr AllocFrame() { return FramePtr(av_frame_alloc()); }

Scaler::Scaler() {
  // The libraries' own notes would mix with the unit's output; failures are reported by the callers.
  static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
  (void)quiet;
}

Scaler::~Scaler() {
  sws_freeContext(toFrame_);
  sws_freeContext(toPin_);
}

const AVFrame* Scaler::ToFrame(const AVFrame& picture, Standard standard, std::string* error) {
  const int height = FrameHeight(standard);
  if (picture.width == kFrameWidth && picture.height == height) return &picture;
  const auto format = static_cast<AVPixelFormat>(picture.format);
  if (!frame_ || frame_->height != height || frame_->format != picture.format) {
    frame_ = AllocFrame();
    if (frame_) {
      frame_->width = kFrameWidth;
      frame_->height = height;
      frame_->format = picture.format;
    }
    if (!frame_ || av_frame_get_buffer(frame_.get(), 0) < 0) {
      frame_.reset();
      *error = "no memory for the decoder's frame";
      return nullptr;
    }
  }
  toFrame_ = sws_getCachedContext(toFrame_, picture.width, picture.height, format, kFrameWidth, height, format,
                                  SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!toFrame_) {
    *error = "cannot scale pictures of this pixel format";
    return nullptr;
  }
  sws_scale(toFrame_, picture.data, picture.linesize, 0, picture.height, frame_->data, frame_->linesize);
  return frame_.get();
}

bool Scaler::ToPin(const AVFrame& frame, unit::gdi::Surface& out, std::string* error) {
  if (out.empty()) return true;
  toPin_ = sws_getCachedContext(toPin_, frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
                                out.width(), out.height(), AV_PIX_FMT_RGB565, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
  if (!toPin_) {
    *error = "cannot scale the frame to " + std::to_string(out.width()) + " x " + std::to_string(out.height());
    return false;
  }
  uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(out.pixels()), nullptr, nullptr, nullptr};
  int strides[4] = {out.stride() * 2, 0, 0, 0};
  sws_scale(toPin_, frame.data, frame.linesize, 0, frame.height, planes, strides);
  return true;
}

}  // namespace sim::camera
