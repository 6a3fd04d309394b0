// The checks' regular expressions over the longest line they look at (4096 characters): an
// expression that a backtracking matcher takes exponential time over, beside an ordinary one.
#include <benchmark/benchmark.h>

#include <string>

#include "script/pattern.h"

namespace {

void Search(benchmark::State& state, const char16_t* expression) {
  std::string error;
  const auto pattern = unitsim::Pattern::Compile(expression, false, &error);
  if (!pattern) {
    state.SkipWithError(error.c_str());
    return;
  }
  // A log line with no Z in it: every way of cutting it is a way to fail.
  std::u16string line = u"[Backeye] ";
  while (line.size() < 4096) line += u"CAMERA Signal Change ";
  line.resize(4096);
  for (auto _ : state) benchmark::DoNotOptimize(pattern->Search(line));
}

BENCHMARK_CAPTURE(Search, NestedPlus, u"(.+)+Z")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Search, AlternativesStarred, u"(.|.)*Z")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Search, NestedStars, u"((.*)*)*Z")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Search, Ordinary, u"Has\\s+Signal")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
