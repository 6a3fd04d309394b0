// The screen's composition: N full-screen windows stacked, composed when nothing changed, when
// the uppermost was redrawn all over, and when one key's cell of it was; beside a plain copy of
// one full frame. And a screenshot (composition and PNG file) of a real screen, beside the same
// frame written with libpng's default settings, as screenshots were written before.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gdi/compositor.h"
#include "gdi/png.h"
#include "gdi/screen.h"
#include "kernel/kernel.h"

namespace {

using unit::gdi::ScreenWindow;
using unit::gdi::Surface;

constexpr int kWidth = 800, kHeight = 480;

struct Stack {
  unit::Kernel kernel;
  unit::gdi::Screen& screen = kernel.Get<unit::gdi::Screen>();
  std::vector<ScreenWindow> windows;
  std::shared_ptr<Surface> top;

  explicit Stack(int count) {
    for (int i = 0; i < count; ++i) {
      auto surface = std::make_shared<Surface>(kWidth, kHeight);
      surface->Fill(static_cast<uint16_t>(0x0841 * (i + 1)));
      ScreenWindow w;
      w.surface = surface;
      w.rect = RECT{0, 0, kWidth, kHeight};
      windows.push_back(w);
      if (i == 0) top = surface;
    }
    screen.SetWindowSource([this] { return windows; });
    screen.Compose();
  }
  ~Stack() { screen.SetWindowSource(nullptr); }
};

void BM_ComposeUnchanged(benchmark::State& state) {
  Stack stack(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(stack.screen.Compose().pixels());
}

void BM_ComposeTopRedrawn(benchmark::State& state) {
  Stack stack(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    stack.top->Damage(stack.top->bounds());
    benchmark::DoNotOptimize(stack.screen.Compose().pixels());
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 2);
}

void BM_ComposeKeyRedrawn(benchmark::State& state) {
  Stack stack(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    stack.top->Damage(RECT{34, 382, 65, 414});
    benchmark::DoNotOptimize(stack.screen.Compose().pixels());
  }
}

// The reference: one full frame copied, what composing a single window all over must do at least.
void BM_PlainFrameCopy(benchmark::State& state) {
  std::vector<uint16_t> from(kWidth * kHeight, 0x1234), to(kWidth * kHeight);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size() * 2);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 2);
}

BENCHMARK(BM_ComposeUnchanged)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_ComposeTopRedrawn)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_ComposeKeyRedrawn)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_PlainFrameCopy);

// A screen as the simulator shows it: the viewer's window with the keyboard docked over it.
std::shared_ptr<Surface> RealScreen() {
  auto picture = unit::gdi::ReadPng(UNIT_SOURCE_DIR "/docs/images/unitsim-keyboard.png");
  return std::make_shared<Surface>(picture ? std::move(*picture) : Surface(kWidth, kHeight));
}

std::string ShotPath(const char* name) {
  std::filesystem::create_directories(UNIT_BENCH_TMPDIR);
  return std::string(UNIT_BENCH_TMPDIR "/") + name;
}

// Everything recomposed (the window redrawn all over) and written as a PNG file.
void BM_ComposeAndScreenshot(benchmark::State& state) {
  Stack stack(1);
  auto picture = RealScreen();
  stack.windows[0].surface = picture;
  const std::string path = ShotPath("screen_bench.png");
  for (auto _ : state) {
    picture->Damage(picture->bounds());
    if (!stack.screen.SavePng(path)) state.SkipWithError("cannot write the screenshot");
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_ComposeAndScreenshot)->Unit(benchmark::kMillisecond);

// The reference: the frame composed the old way (every window, a copy of the frame) and written
// with libpng's simplified call at its default settings.
void BM_OldComposeAndScreenshot(benchmark::State& state) {
  auto picture = RealScreen();
  std::vector<ScreenWindow> windows(1);
  windows[0].surface = picture;
  windows[0].rect = RECT{0, 0, kWidth, kHeight};
  const std::string path = ShotPath("screen_bench_reference.png");
  std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  for (auto _ : state) {
    Surface plane(kWidth, kHeight);
    unit::gdi::ComposeWindows(plane, POINT{0, 0}, windows, plane.bounds());
    const Surface frame = plane;
    uint8_t* out = rgb.data();
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const uint16_t p = frame.row(y)[x];
        *out++ = static_cast<uint8_t>((p >> 11) << 3 | (p >> 13));
        *out++ = static_cast<uint8_t>(((p >> 5) & 63) << 2 | ((p >> 9) & 3));
        *out++ = static_cast<uint8_t>((p & 31) << 3 | ((p >> 2) & 7));
      }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGB;
    png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
    png_image_free(&image);
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_OldComposeAndScreenshot)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
