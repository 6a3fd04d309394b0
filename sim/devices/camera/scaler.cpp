/*
 * Scales pictures in two steps with libswscale: ToFrame stretches one to the decoder's frame in
 * its own pixel format, and ToPin converts that to RGB565 at the surface's size. Contexts and
 * target frames are kept between calls and renewed when a size or format changes. They are not
 * locked, so calls on one Scaler must not overlap.
 */
#include "devices/camera/scaler.h"

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace sim::camera {

// av_frame_free also nulls the pointer it is given the address of; here that is just the
// parameter.
void FrameDeleter::operator()(AVFrame* frame) const { av_frame_free(&frame); }

FramePtr AllocFrame() { return FramePtr(av_frame_alloc()); }

FramePtr PaddedRgbFrame(const uint8_t* rgb, int width, int height) {
  FramePtr frame = AllocFrame();
  if (!frame) return nullptr;
  frame->width = width;
  frame->height = height;
  frame->format = AV_PIX_FMT_RGB24;
  // The buffer is laid out from width, height and format, so these must be set first; 0 lets the
  // library choose the alignment.
  if (av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
  av_image_copy_plane(frame->data[0], frame->linesize[0], rgb, width * 3, width * 3, height);
  return frame;
}

// The local static sets the log level once, with the first Scaler; the level holds for the whole
// process.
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
      // A frame without a buffer must not stay: its size and format would match on the next call,
      // and scaling would write to planes that do not exist.
      frame_.reset();
      *error = "no memory for the decoder's frame";
      return nullptr;
    }
  }
  // Returns the same context while the parameters match, otherwise frees it and makes another, so
  // the result must replace the old pointer.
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
  if (!pin_ || pin_->width != out.width() || pin_->height != out.height()) {
    pin_ = AllocFrame();
    if (pin_) {
      pin_->width = out.width();
      pin_->height = out.height();
      pin_->format = AV_PIX_FMT_RGB565;
    }
    if (!pin_ || av_frame_get_buffer(pin_.get(), 0) < 0) {
      pin_.reset();
      *error = "no memory for the pin's picture";
      return false;
    }
  }
  sws_scale(toPin_, frame.data, frame.linesize, 0, frame.height, pin_->data, pin_->linesize);
  // Rows in pin_ may be padded, so each is copied by itself and without the padding: a width of
  // 101 copies 202 bytes.
  for (int y = 0; y < out.height(); ++y)
    std::memcpy(out.row(y), pin_->data[0] + static_cast<ptrdiff_t>(y) * pin_->linesize[0],
                static_cast<size_t>(out.width()) * 2);
  return true;
}

}  // namespace sim::camera
