// The camera path of Backeye on the unit: from the camera driver's picture event to CAMERA_PIN_RUN
// in the multimedia device, with no other video program running, in host time. The path makes no
// wait of its own then, so it must also take no unit time.
#include <benchmark/benchmark.h>

#include <chrono>

#include "unit/unit.h"

namespace {

void BM_PictureEventToPinRun(benchmark::State& state) {
  sim::UnitOptions options;
  options.inputPanel = false;
  sim::Unit unit(options);
  unit.Start(u"Backeye.exe");
  sim::mdk::Device& device = *unit.multimedia();
  std::chrono::steady_clock::time_point ran;
  bool reached = false;
  device.SetObserver([&](const sim::mdk::Request& r) {
    if (r["Channel"] == 0 && r["CtrlCode"] == sim::mdk::kRun) {
      ran = std::chrono::steady_clock::now();
      reached = true;
    }
  });
  uint64_t unitMs = 0;
  for (auto _ : state) {
    reached = false;
    const uint64_t before = unit.Now();
    const auto start = std::chrono::steady_clock::now();
    unit.camera().PictureFound();
    unit.RunUntilIdle();
    if (!reached) {
      state.SkipWithError("the picture did not reach CAMERA_PIN_RUN");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(ran - start).count());
    unitMs += unit.Now() - before;
    unit.camera().PictureLost();
    unit.RunUntilIdle();
  }
  state.counters["unit_ms"] = benchmark::Counter(static_cast<double>(unitMs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PictureEventToPinRun)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
