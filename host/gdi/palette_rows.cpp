#include "gdi/palette_rows.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gdi/palette_rows_paths.h"

namespace unit::gdi {

void PaletteRowsPortable(const PaletteTable16& table, uint16_t flip, const uint8_t* source, ptrdiff_t sourceStep,
                         uint8_t* target, ptrdiff_t targetStep, int width, int rows) {
  // The table is never written through the target, which lets the loop keep its reads in flight.
  const uint16_t* __restrict lut = table.values;
  const uint64_t flips = flip * uint64_t{0x0001000100010001};
  for (int y = 0; y < rows; ++y) {
    const uint8_t* s = source + y * sourceStep;
    uint16_t* t = reinterpret_cast<uint16_t*>(target + y * targetStep);
    // Four pixels a step, read and written as whole words: with a store per pixel the next
    // pixel's read waits on the store whenever source and target addresses look alike to the
    // processor, which rows of a bitmap and a window often do.
    int x = 0;
    for (; x + 4 <= width; x += 4) {
      uint32_t q;
      std::memcpy(&q, s + x, 4);
      const uint64_t v = uint64_t{lut[q & 0xFF]} | (uint64_t{lut[(q >> 8) & 0xFF]} << 16) |
                         (uint64_t{lut[(q >> 16) & 0xFF]} << 32) | (uint64_t{lut[q >> 24]} << 48);
      const uint64_t out = v ^ flips;
      std::memcpy(t + x, &out, 8);
    }
    for (; x < width; ++x) t[x] = static_cast<uint16_t>(lut[s[x]] ^ flip);
  }
}

namespace {

#if UNIT_PIXEL_PATHS_X86
PaletteRowsFn Sse2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse2") ? PaletteRowsSse2 : nullptr;
}
PaletteRowsFn Avx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? PaletteRowsAvx2 : nullptr;
}
PaletteRowsFn Vbmi() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                 __builtin_cpu_supports("avx512vbmi")
             ? PaletteRowsVbmi
             : nullptr;
}
#else
PaletteRowsFn Sse2() { return nullptr; }
PaletteRowsFn Avx2() { return nullptr; }
PaletteRowsFn Vbmi() { return nullptr; }
#endif

const std::array<PixelPathInfo, 4>& Paths() {
  static const std::array<PixelPathInfo, 4> paths = {{
      {PixelPath::kPortable, "portable", "nothing", PaletteRowsPortable},
      {PixelPath::kSse2, "sse2", "SSE2 (x86-64)", Sse2()},
      {PixelPath::kAvx2, "avx2", "AVX2 (x86-64)", Avx2()},
      {PixelPath::kAvx512Vbmi, "avx512vbmi", "AVX-512 VBMI (x86-64)", Vbmi()},
  }};
  return paths;
}

// The fastest path the processor has, or the one UNIT_PIXEL_PATH names; a name that is no path, or
// a path this processor lacks, stops the program before it draws anything otherwise than asked.
// Without VBMI the portable loop is the fastest: over a key's rows AVX2's gathers and SSE2's
// assembled words both take longer than its four lookups a word (see docs/performance.md).
const PixelPathInfo& Chosen() {
  const char* name = std::getenv("UNIT_PIXEL_PATH");
  if (!name || !*name) {
    const PixelPathInfo& vbmi = Paths()[static_cast<size_t>(PixelPath::kAvx512Vbmi)];
    return vbmi.rows ? vbmi : Paths()[static_cast<size_t>(PixelPath::kPortable)];
  }
  const PixelPathInfo* path = FindPixelPath(name);
  if (!path) {
    std::fprintf(stderr, "unit: UNIT_PIXEL_PATH=%s is not a pixel path; the paths are", name);
    for (const PixelPathInfo& each : Paths()) std::fprintf(stderr, " %s", each.name);
    std::fprintf(stderr, "\n");
    std::exit(2);
  }
  if (!path->rows) {
    std::fprintf(stderr, "unit: UNIT_PIXEL_PATH=%s needs %s, which this processor lacks; it has", name,
                 path->needs);
    for (const PixelPathInfo& each : Paths())
      if (each.rows) std::fprintf(stderr, " %s", each.name);
    std::fprintf(stderr, "\n");
    std::exit(2);
  }
  return *path;
}

struct Current {
  std::atomic<PaletteRowsFn> rows;
  std::atomic<PixelPath> path;
};
Current& TheCurrent() {
  static Current current = [] {
    const PixelPathInfo& chosen = Chosen();
    return Current{chosen.rows, chosen.path};
  }();
  return current;
}

// Chosen as the library loads, so that a refused UNIT_PIXEL_PATH stops a program at its start.
[[maybe_unused]] const bool g_chosen = (TheCurrent(), true);

}  // namespace

std::span<const PixelPathInfo> PixelPaths() { return Paths(); }

const PixelPathInfo* FindPixelPath(const char* name) {
  for (const PixelPathInfo& path : Paths())
    if (std::strcmp(path.name, name) == 0) return &path;
  return nullptr;
}

PixelPath CurrentPixelPath() { return TheCurrent().path.load(std::memory_order_relaxed); }

bool UsePixelPath(PixelPath path) {
  const PaletteRowsFn rows = Paths()[static_cast<size_t>(path)].rows;
  if (!rows) return false;
  TheCurrent().rows.store(rows, std::memory_order_relaxed);
  TheCurrent().path.store(path, std::memory_order_relaxed);
  return true;
}

void PaletteRows(const PaletteTable16& table, uint16_t flip, const uint8_t* source, ptrdiff_t sourceStep,
                 uint8_t* target, ptrdiff_t targetStep, int width, int rows) {
  TheCurrent().rows.load(std::memory_order_relaxed)(table, flip, source, sourceStep, target, targetStep, width, rows);
}

}  // namespace unit::gdi
