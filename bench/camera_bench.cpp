// The camera's way from a video file to the video plane for one 720 x 576 frame: decoding the next
// frame, scaling it into the pin's rectangle in RGB565 and turning it, as the multimedia device
// does for every new frame, beside the plain libswscale call that scales one decoded frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "devices/camera/frame_source.h"
#include "devices/mdk/test_picture.h"
#include "footage/footage.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int kFrames = 50;

const std::filesystem::path& Clip() {
  static const std::filesystem::path clip = [] {
    std::filesystem::path path = std::filesystem::path(CAMERA_BENCH_DIR) / "street-720x576.mkv";
    // About 4 Mbit/s, as a camera's recording of this size commonly is.
    const std::string error = footage::WriteVideo(path, 720, 576, kFrames, 25, footage::Scene, 6);
    if (!error.empty()) std::fprintf(stderr, "camera_bench: %s\n", error.c_str());
    return path;
  }();
  return clip;
}

void DecodeScaleTurn(benchmark::State& state, int width, int height, int turns, bool mirror) {
  std::string error;
  auto source = sim::camera::OpenFile(Clip(), {}, &error);
  if (!source) {
    state.SkipWithError(error.c_str());
    return;
  }
  unit::gdi::Surface pin(width, height);
  uint64_t frame = 0;
  for (auto _ : state) {
    // Frame by frame as the unit's time goes, starting over at the end as a looping source does.
    if (!source->Draw(frame, pin, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    unit::gdi::Surface plane = turns || mirror ? sim::mdk::Orient(pin, turns, mirror) : pin;
    benchmark::DoNotOptimize(plane.pixels());
    frame = (frame + 1) % kFrames;
  }
}

void BM_CameraFrameUpright(benchmark::State& state) { DecodeScaleTurn(state, 800, 480, 0, false); }
void BM_CameraFrameTurnedMirrored(benchmark::State& state) { DecodeScaleTurn(state, 480, 800, 1, true); }

// The reference: libswscale alone, one decoded 720 x 576 4:2:0 frame to 800 x 480 RGB565 with
// the filter the device uses.
void BM_PlainSwscale(benchmark::State& state) {
  AVFrame* frame = av_frame_alloc();
  frame->width = 720;
  frame->height = 576;
  frame->format = AV_PIX_FMT_YUV420P;
  av_frame_get_buffer(frame, 0);
  for (int plane = 0; plane < 3; ++plane)
    for (int y = 0; y < (plane ? 288 : 576); ++y)
      for (int x = 0; x < frame->linesize[plane]; ++x) frame->data[plane][y * frame->linesize[plane] + x] = (x * 7 + y * 3) & 255;
  SwsContext* scale = sws_getContext(720, 576, AV_PIX_FMT_YUV420P, 800, 480, AV_PIX_FMT_RGB565, SWS_FAST_BILINEAR, nullptr,
                                     nullptr, nullptr);
  unit::gdi::Surface out(800, 480);
  uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(out.pixels()), nullptr, nullptr, nullptr};
  int strides[4] = {800 * 2, 0, 0, 0};
  for (auto _ : state) {
    sws_scale(scale, frame->data, frame->linesize, 0, 576, planes, strides);
    benchmark::DoNotOptimize(out.pixels());
  }
  sws_freeContext(scale);
  av_frame_free(&frame);
}

BENCHMARK(BM_CameraFrameUpright)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CameraFrameTurnedMirrored)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSwscale)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
