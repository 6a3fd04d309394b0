#include "footage.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <png.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace footage {
namespace {

std::vector<uint8_t> Paint(const Painter& paint, int frame, int width, int height) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgb c = paint(frame, x, y, width, height);
      uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = c.r, p[1] = c.g, p[2] = c.b;
    }
  return rgb;
}

std::string AvError(const char* what, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return std::string(what) + ": " + text;
}

}  // namespace

Rgb Marked(int frame, int x, int y, int width, int height) {
  return Rgb{static_cast<uint8_t>(x >= width / 2 ? 255 : 0),
             static_cast<uint8_t>(kGreenStep * (frame % kGreenLevels)),
             static_cast<uint8_t>(y >= height / 2 ? 255 : 0)};
}

Rgb Scene(int frame, int x, int y, int width, int height) {
  const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
  const double horizon = 0.38;
  auto grain = [](int a, int b) {
    uint32_t h = static_cast<uint32_t>(a) * 374761393u + static_cast<uint32_t>(b) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<int>((h >> 24) & 31) - 16;
  };
  auto clamp = [](int c) { return static_cast<uint8_t>(c < 0 ? 0 : c > 255 ? 255 : c); };
  // A parking sign on the left, so that a turn or a mirror shows at once: a blue plate with a
  // white P on a grey pole.
  if (u >= 0.10 && u < 0.24 && v >= 0.12 && v < 0.32) {
    const double pu = (u - 0.10) / 0.14, pv = (v - 0.12) / 0.20;
    const bool stem = pu >= 0.30 && pu < 0.44 && pv >= 0.18 && pv < 0.84;
    const bool bowl = pu >= 0.30 && pu < 0.72 && pv >= 0.18 && pv < 0.56 &&
                      !(pu >= 0.44 && pu < 0.58 && pv >= 0.30 && pv < 0.44);
    return stem || bowl ? Rgb{250, 250, 250} : Rgb{20, 70, 170};
  }
  if (u >= 0.165 && u < 0.175 && v >= 0.32 && v < 0.62) return Rgb{150, 150, 150};
  if (v < horizon) {
    const int sky = static_cast<int>(v / horizon * 80);
    return Rgb{clamp(120 + sky), clamp(160 + sky), clamp(230)};
  }
  // The ground moves towards the camera as it backs up.
  const double depth = (v - horizon) / (1 - horizon);  // 0 at the horizon, 1 at the bottom
  const int row = static_cast<int>(40 / (depth + 0.05)) + frame * 3;
  int grey = 95 + grain(x / 2 + row * 7, row) + static_cast<int>(depth * 30);
  Rgb out{clamp(grey), clamp(grey), clamp(grey + 4)};
  // The space's side lines converge on the horizon.
  const double spread = 0.08 + 0.42 * depth;
  for (double side : {-1.0, 1.0}) {
    const double line = 0.5 + side * spread;
    if (std::abs(u - line) < 0.006 + 0.01 * depth) out = Rgb{230, 200, 40};
  }
  // A post at the back of the space, nearer with every frame.
  const double near = std::min(1.0, 0.15 + frame * 0.01);
  const double postTop = horizon + (1 - horizon) * near * 0.2, postBottom = horizon + (1 - horizon) * near * 0.7;
  const double postHalf = 0.01 + 0.05 * near;
  if (v >= postTop && v < postBottom && std::abs(u - 0.5) < postHalf) {
    const bool stripe = static_cast<int>((v - postTop) / (postBottom - postTop) * 6) % 2 == 0;
    out = stripe ? Rgb{210, 30, 30} : Rgb{240, 240, 240};
  }
  return out;
}

int FrameOfGreen(int green) { return (green + kGreenStep / 2) / kGreenStep; }

std::string WritePng(const std::filesystem::path& path, int width, int height, const Painter& paint) {
  const std::vector<uint8_t> rgb = Paint(paint, 0, width, height);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  const bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok ? "" : "cannot write " + path.string();
}

std::string WriteJpeg(const std::filesystem::path& path, int width, int height, const Painter& paint) {
  std::vector<uint8_t> rgb = Paint(paint, 0, width, height);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return "cannot write " + path.string();
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = &rgb[static_cast<size_t>(info.next_scanline) * width * 3];
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(file);
  return "";
}

std::string WriteVideo(const std::filesystem::path& path, int width, int height, int frames, int fps,
                       const Painter& paint, int quantiser) {
  AVFormatContext* output = nullptr;
  if (int code = avformat_alloc_output_context2(&output, nullptr, nullptr, path.c_str()); code < 0)
    return AvError("no container for this file name", code);
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> outputOwner(output, [](AVFormatContext* c) {
    if (c->pb) avio_closep(&c->pb);
    avformat_free_context(c);
  });
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!codec) return "no MPEG-4 encoder";
  AVStream* stream = avformat_new_stream(output, nullptr);
  AVCodecContext* encoder = avcodec_alloc_context3(codec);
  std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> encoderOwner(
      encoder, [](AVCodecContext* c) { avcodec_free_context(&c); });
  encoder->width = width;
  encoder->height = height;
  encoder->time_base = AVRational{1, fps};
  encoder->framerate = AVRational{fps, 1};
  encoder->pix_fmt = AV_PIX_FMT_YUV420P;
  encoder->gop_size = 4;
  encoder->max_b_frames = 0;
  encoder->thread_count = 1;
  encoder->qmin = encoder->qmax = quantiser;
  encoder->flags |= AV_CODEC_FLAG_QSCALE;
  encoder->global_quality = FF_QP2LAMBDA * quantiser;
  if (output->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (int code = avcodec_open2(encoder, codec, nullptr); code < 0) return AvError("the encoder", code);
  avcodec_parameters_from_context(stream->codecpar, encoder);
  stream->time_base = encoder->time_base;
  // The name is a file's, whatever it looks like ("concat:...").
  const std::string url = "file:" + std::filesystem::absolute(path).string();
  if (int code = avio_open(&output->pb, url.c_str(), AVIO_FLAG_WRITE); code < 0) return AvError("the file", code);
  if (int code = avformat_write_header(output, nullptr); code < 0) return AvError("the header", code);

  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  frame->width = width;
  frame->height = height;
  frame->format = AV_PIX_FMT_YUV420P;
  av_frame_get_buffer(frame, 0);
  SwsContext* toYuv = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                                     SWS_POINT, nullptr, nullptr, nullptr);
  std::string error;
  auto drain = [&]() {
    while (avcodec_receive_packet(encoder, packet) == 0) {
      av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(output, packet) < 0) error = "cannot write a packet";
    }
  };
  for (int n = 0; n < frames && error.empty(); ++n) {
    const std::vector<uint8_t> rgb = Paint(paint, n, width, height);
    const uint8_t* planes[1] = {rgb.data()};
    const int strides[1] = {width * 3};
    av_frame_make_writable(frame);
    sws_scale(toYuv, planes, strides, 0, height, frame->data, frame->linesize);
    frame->pts = n;
    if (avcodec_send_frame(encoder, frame) < 0) error = "cannot encode a frame";
    drain();
  }
  avcodec_send_frame(encoder, nullptr);
  drain();
  if (error.empty() && av_write_trailer(output) < 0) error = "cannot finish the file";
  sws_freeContext(toYuv);
  av_packet_free(&packet);
  av_frame_free(&frame);
  return error;
}

std::filesystem::path Folder(const std::string& name) {
  const char* base = std::getenv("TEST_TMPDIR");
  // Test programs run side by side, one test each: every process has a folder of its own.
  std::filesystem::path folder =
      std::filesystem::path(base ? base : FOOTAGE_TMPDIR) / (name + "-" + std::to_string(::getpid()));
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  return folder;
}

}  // namespace footage
