// The session's video: the screen's RGB565 frames turned into YUV 4:2:0 and encoded.
#include "commands/video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace unitsim {

namespace {

std::string AvError(const std::string& what, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return what + ": " + text;
}

class FfmpegWriter final : public VideoWriter {
 public:
  static std::unique_ptr<FfmpegWriter> Open(const std::filesystem::path& file, std::string* error);
  ~FfmpegWriter() override;

  void Offer(const Pixels& screen, uint64_t time) override;
  bool Close(const Pixels& screen, uint64_t time, std::string* error) override;
  size_t frames() const override { return frames_; }

 private:
  FfmpegWriter() = default;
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

struct FfmpegWriter::Codec {
  AVFormatContext* output = nullptr;
  AVCodecContext* encoder = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* toYuv = nullptr;
  bool headerWritten = false;
  bool fileOpen = false;
  ~Codec() {
    sws_freeContext(toYuv);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&encoder);
    if (output && fileOpen) avio_closep(&output->pb);
    avformat_free_context(output);
  }
};

std::unique_ptr<FfmpegWriter> FfmpegWriter::Open(const std::filesystem::path& file, std::string* error) {
  std::unique_ptr<FfmpegWriter> writer(new FfmpegWriter);
  writer->path_ = file;
  writer->codec_ = std::make_unique<Codec>();
  Codec& c = *writer->codec_;
  if (int code = avformat_alloc_output_context2(&c.output, nullptr, nullptr, file.c_str()); code < 0 || !c.output) {
    *error = AvError("--video " + file.string() + ": not a video file FFmpeg can write (.mp4, .mkv, .webm)", code);
    return nullptr;
  }
  const bool webm = file.extension() == ".webm";
  const AVCodec* codec = avcodec_find_encoder(webm ? AV_CODEC_ID_VP9 : AV_CODEC_ID_H264);
  if (!codec) {
    *error = std::string("--video ") + file.string() + ": FFmpeg's libraries have no " + (webm ? "VP9" : "H.264") +
             " encoder here";
    return nullptr;
  }
  // Written under a temporary name beside it, and renamed into place once it is whole.
  writer->part_ = file.parent_path() / ("." + file.filename().string() + ".part");
  if (int code = avio_open(&c.output->pb, writer->part_.c_str(), AVIO_FLAG_WRITE); code < 0) {
    *error = AvError("--video " + file.string(), code);
    return nullptr;
  }
  c.fileOpen = true;
  c.stream = avformat_new_stream(c.output, nullptr);
  c.encoder = avcodec_alloc_context3(codec);
  c.frame = av_frame_alloc();
  c.packet = av_packet_alloc();
  if (!c.stream || !c.encoder || !c.frame || !c.packet) {
    *error = "--video: out of memory";
    return nullptr;
  }
  return writer;
}

FfmpegWriter::~FfmpegWriter() {
  codec_.reset();
  if (!part_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(part_, ignored);
  }
}

void FfmpegWriter::Offer(const Pixels& screen, uint64_t time) {
  if (!error_.empty() || screen.width == 0) return;
  if (!started_) {
    Codec& c = *codec_;
    c.encoder->width = screen.width;
    c.encoder->height = screen.height;
    c.encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    c.encoder->time_base = AVRational{1, kVideoRate};
    c.encoder->framerate = AVRational{kVideoRate, 1};
    c.encoder->gop_size = 2 * kVideoRate;
    c.encoder->max_b_frames = 0;
    if (c.output->oformat->flags & AVFMT_GLOBALHEADER) c.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The screen changes little from frame to frame; a fast preset keeps up with a session on
    // real time.
    av_opt_set(c.encoder->priv_data, "preset", "veryfast", 0);
    av_opt_set(c.encoder->priv_data, "deadline", "realtime", 0);
    av_opt_set_int(c.encoder->priv_data, "cpu-used", 8, 0);
    if (int code = avcodec_open2(c.encoder, c.encoder->codec, nullptr); code < 0) {
      error_ = AvError("the encoder", code);
      return;
    }
    avcodec_parameters_from_context(c.stream->codecpar, c.encoder);
    c.stream->time_base = c.encoder->time_base;
    if (int code = avformat_write_header(c.output, nullptr); code < 0) {
      error_ = AvError("the file's header", code);
      return;
    }
    c.headerWritten = true;
    c.frame->format = AV_PIX_FMT_YUV420P;
    c.frame->width = screen.width;
    c.frame->height = screen.height;
    if (av_frame_get_buffer(c.frame, 0) < 0) {
      error_ = "out of memory";
      return;
    }
    c.toYuv = sws_getContext(screen.width, screen.height, AV_PIX_FMT_RGB565LE, screen.width, screen.height,
                             AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
    started_ = true;
    start_ = time;
    last_ = screen;
    return;
  }
  // The frames due up to now showed the screen as it was before this one.
  while (error_.empty() && start_ + frames_ * 1000 / kVideoRate < time) Encode(last_);
  last_ = screen;
}

void FfmpegWriter::Encode(const Pixels& screen) {
  Codec& c = *codec_;
  if (av_frame_make_writable(c.frame) < 0) {
    error_ = "out of memory";
    return;
  }
  const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(screen.rgb565.data())};
  const int strides[1] = {screen.width * 2};
  sws_scale(c.toYuv, planes, strides, 0, screen.height, c.frame->data, c.frame->linesize);
  c.frame->pts = static_cast<int64_t>(frames_);
  if (int code = avcodec_send_frame(c.encoder, c.frame); code < 0) {
    error_ = AvError("a frame", code);
    return;
  }
  ++frames_;
  Drain(false);
}

void FfmpegWriter::Drain(bool end) {
  Codec& c = *codec_;
  if (end) avcodec_send_frame(c.encoder, nullptr);
  while (avcodec_receive_packet(c.encoder, c.packet) == 0) {
    // Each frame lasts one frame's time; MP4 leaves out a last frame that has no length.
    c.packet->duration = 1;
    av_packet_rescale_ts(c.packet, c.encoder->time_base, c.stream->time_base);
    c.packet->stream_index = c.stream->index;
    if (int code = av_interleaved_write_frame(c.output, c.packet); code < 0 && error_.empty())
      error_ = AvError("writing the file", code);
  }
}

bool FfmpegWriter::Close(const Pixels& screen, uint64_t time, std::string* error) {
  Offer(screen, time);
  Codec& c = *codec_;
  if (started_ && error_.empty()) {
    Encode(last_);  // the screen the session ended on
    Drain(true);
  }
  if (c.headerWritten && av_write_trailer(c.output) < 0 && error_.empty()) error_ = "cannot finish the file";
  if (c.fileOpen) {
    avio_closep(&c.output->pb);
    c.fileOpen = false;
  }
  if (!started_ && error_.empty()) error_ = "no frame was offered";
  if (error_.empty()) {
    std::error_code failed;
    std::filesystem::rename(part_, path_, failed);
    if (failed) error_ = failed.message();
    else part_.clear();
  }
  if (!error_.empty()) {
    *error = "--video " + path_.string() + ": " + error_;
    return false;
  }
  return true;
}

}  // namespace

}  // namespace unitsim

extern "C" __attribute__((visibility("default"))) unitsim::VideoWriter* unitsim_open_video_writer(
    const std::filesystem::path& file, std::string* error) {
  return unitsim::FfmpegWriter::Open(file, error).release();
}
