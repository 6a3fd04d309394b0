#include "devices/camera/video_file.h"

#include <algorithm>
#include <vector>

#include "devices/camera/scaler.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace sim::camera {
namespace {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

struct InputDeleter {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecDeleter {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketDeleter {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

class Video final : public FrameSource {
 public:
  bool Open(const std::filesystem::path& path, const SourceOptions& options, std::string* error) {
    name_ = path.filename().string();
    once_ = options.once;
    if (!OpenInput(path, error) || !ReadTimes(error)) return false;
    // A camera of 480 lines or of 30 frames a second is an NTSC camera, anything else PAL.
    const AVStream* stream = input_->streams[stream_];
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    const bool ntscRate = rate.num > 0 && rate.den > 0 && av_q2d(rate) > 27.5 && av_q2d(rate) < 32.5;
    standard_ = options.standard.value_or(codec_->height == 480 || ntscRate ? Standard::Ntsc : Standard::Pal);
    // Decoding the first frame tells a broken file from a good one before anything is shown.
    if (!DecodeUpTo(0, error)) return false;
    return true;
  }

  std::string Describe() const override {
    return name_ + " (video, " + std::to_string(codec_->width) + " x " + std::to_string(codec_->height) + ", " +
           std::to_string(times_.size()) + " frames, " + std::to_string(lengthMs_) + " ms, " +
           StandardName(standard_) + (once_ ? ", played once)" : ", looping)");
  }
  Standard standard() const override { return standard_; }

  std::optional<uint64_t> FrameAt(uint64_t ms) override {
    if (once_ && ms >= lengthMs_) return std::nullopt;
    const uint64_t at = ms % lengthMs_;
    // The last frame that starts at or before `at`.
    auto next = std::upper_bound(times_.begin(), times_.end(), at);
    return next == times_.begin() ? 0 : static_cast<uint64_t>(next - times_.begin() - 1);
  }

  std::optional<uint64_t> EndsAfter() const override {
    if (!once_) return std::nullopt;
    return lengthMs_;
  }

  bool Draw(uint64_t frame, unit::gdi::Surface& out, std::string* error) override {
    if (!DecodeUpTo(frame, error)) return false;
    const AVFrame* standard = scaler_.ToFrame(*decoded_, standard_, error);
    return standard && scaler_.ToPin(*standard, out, error);
  }

 private:
  bool OpenInput(const std::filesystem::path& path, std::string* error) {
    AVFormatContext* raw = nullptr;
    // A file name is a file, whatever it looks like ("concat:...", "http:..."), and the file may
    // make the demuxer read other local files but nothing from the network.
    const std::string url = "file:" + std::filesystem::absolute(path).string();
    AVDictionary* settings = nullptr;
    av_dict_set(&settings, "protocol_whitelist", "file", 0);
    const int code = avformat_open_input(&raw, url.c_str(), nullptr, &settings);
    av_dict_free(&settings);
    if (code < 0) {
      *error = "not a picture or video that can be read: " + AvError(code);
      return false;
    }
    input_.reset(raw);
    if (int code = avformat_find_stream_info(input_.get(), nullptr); code < 0) {
      *error = "no streams found: " + AvError(code);
      return false;
    }
    const AVCodec* decoder = nullptr;
    stream_ = av_find_best_stream(input_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream_ < 0 || !decoder) {
      *error = stream_ == AVERROR_DECODER_NOT_FOUND ? "no decoder for its video" : "no video in the file";
      return false;
    }
    const AVCodecParameters* parameters = input_->streams[stream_]->codecpar;
    // A stream whose frames have no size is what the demuxers make of bytes that are no video.
    if (parameters->width <= 0 || parameters->height <= 0) {
      *error = "not a picture or video that can be read: its frames have no size";
      return false;
    }
    if (const std::string limit = LimitPassed(parameters->width, parameters->height); !limit.empty()) {
      *error = "the video's frames are " + std::to_string(parameters->width) + " x " +
               std::to_string(parameters->height) + "; " + limit;
      return false;
    }
    codec_.reset(avcodec_alloc_context3(decoder));
    if (!codec_ || avcodec_parameters_to_context(codec_.get(), parameters) < 0) {
      *error = "the decoder cannot be set up";
      return false;
    }
    // One thread: the same frames in the same order on every host, and one core's work.
    codec_->thread_count = 1;
    if (int code = avcodec_open2(codec_.get(), decoder, nullptr); code < 0) {
      *error = "the decoder cannot be opened: " + AvError(code);
      return false;
    }
    packet_.reset(av_packet_alloc());
    decoded_ = AllocFrame();
    if (!packet_ || !decoded_) {
      *error = "no memory for the decoder";
      return false;
    }
    return true;
  }

  // Reads every packet once (nothing is decoded) for the frames' presentation times in ms since
  // the first, then goes back to the start.
  bool ReadTimes(std::string* error) {
    const AVStream* stream = input_->streams[stream_];
    std::vector<int64_t> pts;
    int64_t lastDuration = 0;
    while (av_read_frame(input_.get(), packet_.get()) >= 0) {
      if (packet_->stream_index == stream_) {
        const int64_t at = packet_->pts != AV_NOPTS_VALUE ? packet_->pts : packet_->dts;
        pts.push_back(at);
        if (packet_->duration > 0) lastDuration = packet_->duration;
      }
      av_packet_unref(packet_.get());
      if (pts.size() > kMaxFrames) {
        *error = "the video has more than " + std::to_string(kMaxFrames) + " frames";
        return false;
      }
    }
    if (pts.empty()) {
      *error = "the video has no frames";
      return false;
    }
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    const bool timed = std::none_of(pts.begin(), pts.end(), [](int64_t p) { return p == AV_NOPTS_VALUE; });
    const AVRational ms{1, 1000};
    if (timed) {
      std::sort(pts.begin(), pts.end());
      first_ = pts.front();
      for (int64_t p : pts) times_.push_back(static_cast<uint64_t>(av_rescale_q(p - first_, stream->time_base, ms)));
      if (lastDuration <= 0 && pts.size() > 1) lastDuration = pts.back() - pts[pts.size() - 2];
      lengthMs_ = static_cast<uint64_t>(av_rescale_q(pts.back() - first_ + lastDuration, stream->time_base, ms));
    } else {
      // No times in the file: the frames follow each other at the stream's rate (25 a second
      // when it gives none).
      const double frameMs = rate.num > 0 && rate.den > 0 ? 1000.0 / av_q2d(rate) : 40.0;
      for (size_t i = 0; i < pts.size(); ++i) times_.push_back(static_cast<uint64_t>(i * frameMs));
      lengthMs_ = static_cast<uint64_t>(pts.size() * frameMs);
    }
    timedFrames_ = timed;
    // Every frame shows for at least a millisecond, so a pass always has a length.
    lengthMs_ = std::max<uint64_t>(lengthMs_, times_.back() + 1);
    return Rewind(error);
  }

  bool Rewind(std::string* error) {
    if (av_seek_frame(input_.get(), stream_, timedFrames_ ? first_ : 0, AVSEEK_FLAG_BACKWARD) < 0 &&
        avformat_seek_file(input_.get(), stream_, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE) < 0) {
      *error = "the video cannot be read from its start again";
      return false;
    }
    avcodec_flush_buffers(codec_.get());
    current_ = -1;
    draining_ = false;
    return true;
  }

  // Decodes forward (from the start when the frame lies behind) until `frame` is the decoded one.
  // A frame that the file lacks shows the last one decoded before it.
  bool DecodeUpTo(uint64_t frame, std::string* error) {
    const auto wanted = static_cast<int64_t>(frame);
    if (current_ == wanted) return true;
    if (current_ > wanted && !Rewind(error)) return false;
    const AVStream* stream = input_->streams[stream_];
    while (current_ < wanted) {
      int code = avcodec_receive_frame(codec_.get(), decoded_.get());
      if (code == 0) {
        if (decoded_->width > kMaxDimension || decoded_->height > kMaxDimension || decoded_->width <= 0 ||
            decoded_->height <= 0) {
          *error = "a frame of the video is " + std::to_string(decoded_->width) + " x " +
                   std::to_string(decoded_->height);
          return false;
        }
        int64_t index = current_ + 1;
        if (timedFrames_ && decoded_->best_effort_timestamp != AV_NOPTS_VALUE) {
          const auto at = static_cast<uint64_t>(
              std::max<int64_t>(0, av_rescale_q(decoded_->best_effort_timestamp - first_, stream->time_base, {1, 1000})));
          auto next = std::upper_bound(times_.begin(), times_.end(), at);
          index = std::max<int64_t>(current_ + 1, next - times_.begin() - 1);
        }
        current_ = index;
        continue;
      }
      if (code == AVERROR_EOF) {
        if (current_ < 0) {
          *error = "no frame of the video can be decoded";
          return false;
        }
        // The file ended before the frame: the last frame stays.
        current_ = wanted;
        return true;
      }
      if (code != AVERROR(EAGAIN)) {
        *error = "a frame cannot be decoded: " + AvError(code);
        return false;
      }
      if (draining_) continue;
      code = av_read_frame(input_.get(), packet_.get());
      if (code < 0) {
        draining_ = true;
        avcodec_send_packet(codec_.get(), nullptr);
        continue;
      }
      if (packet_->stream_index == stream_) {
        code = avcodec_send_packet(codec_.get(), packet_.get());
        // A broken packet is skipped as a decoder would; the frame before it stays.
        (void)code;
      }
      av_packet_unref(packet_.get());
    }
    return true;
  }

  std::string name_;
  bool once_ = false;
  Standard standard_ = Standard::Pal;
  std::unique_ptr<AVFormatContext, InputDeleter> input_;
  std::unique_ptr<AVCodecContext, CodecDeleter> codec_;
  std::unique_ptr<AVPacket, PacketDeleter> packet_;
  FramePtr decoded_;
  int stream_ = -1;
  std::vector<uint64_t> times_;  // presentation times in ms since the first frame, in order
  int64_t first_ = 0;            // the first presentation time, in the stream's time base
  bool timedFrames_ = true;
  uint64_t lengthMs_ = 1;
  int64_t current_ = -1;  // the frame in decoded_, -1 for none
  bool draining_ = false;
  Scaler scaler_;
};

}  // namespace

std::unique_ptr<FrameSource> OpenVideo(const std::filesystem::path& path, const SourceOptions& options,
                                       std::string* error) {
  // The libraries' own notes would mix with the unit's output; failures come back as messages.
  av_log_set_level(AV_LOG_QUIET);
  auto video = std::make_unique<Video>();
  if (!video->Open(path, options, error)) return nullptr;
  return video;
}

}  // namespace sim::camera
