#include "devices/camera/live_camera.h"

#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <sys/select.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "devices/camera/media_calls.h"
#include "devices/camera/scaler.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace sim::camera {
namespace {

class V4l2 final : public Capture {
 public:
  ~V4l2() override {
    if (fd_ >= 0) v4l2_close(fd_);
  }

  bool Open(const std::filesystem::path& path, Standard standard, std::string* error) {
    fd_ = v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK);
    if (fd_ < 0) {
      *error = errno == ENOENT ? "no such video device" : std::string("cannot be opened: ") + std::strerror(errno);
      return false;
    }
    v4l2_capability capability{};
    if (v4l2_ioctl(fd_, VIDIOC_QUERYCAP, &capability) < 0) {
      *error = "not a V4L2 device";
      return false;
    }
    const uint32_t caps = capability.capabilities & V4L2_CAP_DEVICE_CAPS ? capability.device_caps
                                                                         : capability.capabilities;
    if (!(caps & V4L2_CAP_VIDEO_CAPTURE)) {
      *error = "not a video capture device";
      return false;
    }
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = kFrameWidth;
    format.fmt.pix.height = static_cast<uint32_t>(FrameHeight(standard));
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
    format.fmt.pix.field = V4L2_FIELD_ANY;
    if (v4l2_ioctl(fd_, VIDIOC_S_FMT, &format) < 0 || format.fmt.pix.pixelformat != V4L2_PIX_FMT_RGB24) {
      *error = "the device gives no frames that can be converted to RGB";
      return false;
    }
    width_ = static_cast<int>(format.fmt.pix.width);
    height_ = static_cast<int>(format.fmt.pix.height);
    stride_ = format.fmt.pix.bytesperline ? format.fmt.pix.bytesperline : format.fmt.pix.width * 3;
    if (width_ <= 0 || height_ <= 0 || width_ > kMaxDimension || height_ > kMaxDimension || stride_ < width_ * 3u) {
      *error = "the device gives frames of " + std::to_string(width_) + " x " + std::to_string(height_);
      return false;
    }
    buffer_.resize(std::max<size_t>(format.fmt.pix.sizeimage, static_cast<size_t>(stride_) * height_));
    return true;
  }

  bool Next(RgbPicture& frame, std::string* error) override {
    while (!stopped_) {
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(fd_, &readable);
      timeval wait{0, 200 * 1000};  // so that Stop is seen
      const int ready = select(fd_ + 1, &readable, nullptr, nullptr, &wait);
      if (ready < 0 && errno != EINTR) {
        *error = std::string("the camera is gone: ") + std::strerror(errno);
        return false;
      }
      if (ready <= 0) continue;
      const ssize_t got = v4l2_read(fd_, buffer_.data(), buffer_.size());
      if (got < 0) {
        if (errno == EAGAIN || errno == EINTR) continue;
        *error = std::string("the camera is gone: ") + std::strerror(errno);
        return false;
      }
      if (static_cast<size_t>(got) < static_cast<size_t>(stride_) * (height_ - 1) + width_ * 3u) continue;
      frame.width = width_;
      frame.height = height_;
      frame.rgb.resize(static_cast<size_t>(width_) * height_ * 3);
      for (int y = 0; y < height_; ++y)
        std::memcpy(frame.rgb.data() + static_cast<size_t>(y) * width_ * 3,
                    buffer_.data() + static_cast<size_t>(y) * stride_, static_cast<size_t>(width_) * 3);
      return true;
    }
    *error = "stopped";
    return false;
  }

  void Stop() override { stopped_ = true; }

 private:
  int fd_ = -1;
  int width_ = 0;
  int height_ = 0;
  uint32_t stride_ = 0;
  std::vector<uint8_t> buffer_;
  std::atomic<bool> stopped_{false};
};

class Live final : public LiveSource {
 public:
  Live(std::unique_ptr<Capture> capture, std::string name, Standard standard)
      : capture_(std::move(capture)), name_(std::move(name)), standard_(standard) {
    reader_ = std::thread([this] { Read(); });
  }
  ~Live() override {
    capture_->Stop();
    reader_.join();
  }

  std::string Describe() const override {
    std::lock_guard lock(mutex_);
    return name_ + " (live camera, " + StandardName(standard_) + (error_.empty() ? ")" : "; " + error_ + ")");
  }
  Standard standard() const override { return standard_; }
  State state() override {
    std::lock_guard lock(mutex_);
    return state_;
  }
  std::optional<uint64_t> FrameAt(uint64_t) override {
    std::lock_guard lock(mutex_);
    return frames_;
  }

  bool Draw(uint64_t, unit::gdi::Surface& out, std::string* error) override {
    {
      std::lock_guard lock(mutex_);
      if (latest_.rgb.empty()) {
        out.Fill(0);
        return true;
      }
      shown_ = latest_;
    }
    auto frame = PaddedRgbFrame(shown_.rgb.data(), shown_.width, shown_.height);
    if (!frame) {
      *error = "no memory for the frame";
      return false;
    }
    const AVFrame* standard = scaler_.ToFrame(*frame, standard_, error);
    return standard && scaler_.ToPin(*standard, out, error);
  }

 private:
  void Read() {
    RgbPicture frame;
    std::string error;
    while (capture_->Next(frame, &error)) {
      std::lock_guard lock(mutex_);
      std::swap(latest_, frame);
      ++frames_;
      state_ = State::Picture;
    }
    std::lock_guard lock(mutex_);
    error_ = error;
    state_ = State::Lost;
  }

  std::unique_ptr<Capture> capture_;
  std::string name_;
  Standard standard_;
  mutable std::mutex mutex_;
  RgbPicture latest_;  // guarded by mutex_, as are the three below
  uint64_t frames_ = 0;
  State state_ = State::Waiting;
  std::string error_;
  RgbPicture shown_;  // the unit's side only
  Scaler scaler_;
  std::thread reader_;
};

}  // namespace

std::unique_ptr<Capture> OpenV4l2Capture(const std::filesystem::path& path, Standard standard, std::string* error) {
  auto camera = std::make_unique<V4l2>();
  if (!camera->Open(path, standard, error)) return nullptr;
  return camera;
}

std::shared_ptr<LiveSource> MakeLiveCamera(std::unique_ptr<Capture> capture, std::string name, Standard standard) {
  return std::make_shared<Live>(std::move(capture), std::move(name), standard);
}

}  // namespace sim::camera
