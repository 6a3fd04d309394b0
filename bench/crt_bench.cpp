// MultiByteToWideChar of a large text in a single-byte code page (1252), beside the same bytes
// converted by glibc iconv in one call and by a plain loop over a 256-entry table.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "wince.h"

namespace {

// Each benchmark converts the same text of this many bytes, 16,777,216, built before its timed
// loop into a buffer with one 16-bit unit per byte. Throughput counts input bytes, so the three
// rates compare directly.
constexpr size_t kBytes = 16 << 20;

std::string Text() {
  std::string text(kBytes, 0);
  // Printable ASCII and Latin-1 letters: characters every converter takes.
  for (size_t i = 0; i < text.size(); ++i) {
    // The modulus is 191, a prime that does not divide 7919, so any 191 consecutive bytes hold
    // each character once. For i = 1, k is 88 and gives 0x78; for i = 2, k is 176 and gives 0xF1.
    const unsigned k = static_cast<unsigned>(i * 7919 % (0x5F + 0x60));
    text[i] = static_cast<char>(k < 0x5F ? 0x20 + k : 0xA0 + (k - 0x5F));
  }
  return text;
}

void BM_MultiByteToWideChar1252(benchmark::State& state) {
  unit::Kernel kernel;
  // Declared after the kernel, so it is destroyed before it.
  unit::Attachment self(kernel, u"bench.exe");
  const std::string text = Text();
  std::vector<WCHAR> wide(text.size());
  for (auto _ : state) {
    const int n = MultiByteToWideChar(1252, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                      static_cast<int>(wide.size()));
    if (n != static_cast<int>(text.size())) state.SkipWithError("conversion failed");
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_MultiByteToWideChar1252)->Unit(benchmark::kMillisecond);

void BM_PlainIconv1252(benchmark::State& state) {
  const std::string text = Text();
  std::vector<char16_t> wide(text.size());
  iconv_t cd = iconv_open("UTF-16LE", "CP1252");
  for (auto _ : state) {
    // iconv advances both pointers and lowers both counts, so each pass sets them anew.
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size(), outLeft = wide.size() * 2;
    char* out = reinterpret_cast<char*>(wide.data());
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) state.SkipWithError("iconv failed");
    benchmark::ClobberMemory();
  }
  iconv_close(cd);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PlainIconv1252)->Unit(benchmark::kMillisecond);

void BM_PlainTableLoop(benchmark::State& state) {
  const std::string text = Text();
  std::vector<char16_t> wide(text.size());
  char16_t table[256];
  // Identity suffices because Text() leaves out 0x80 to 0x9F, where 1252 departs from Latin-1.
  for (int i = 0; i < 256; ++i) table[i] = static_cast<char16_t>(i);
  for (auto _ : state) {
    // Without the cast, a signed char such as 0xE9 would index at -23.
    for (size_t i = 0; i < text.size(); ++i) wide[i] = table[static_cast<uint8_t>(text[i])];
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PlainTableLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
