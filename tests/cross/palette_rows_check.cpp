// The palette rows on their own, with nothing but the C++ library, so that the check builds for a
// processor this machine is not (ARM64, run under an emulator) as well as for this one: every
// path the processor has gives the table's pixels within the rows only; every other path is
// refused. Prints each path's count and a closing "N passed, N failed".
#include <cstdint>
#include <cstdio>
#include <vector>

#include "gdi/palette_rows.h"

using namespace unit::gdi;

namespace {

int CheckPath(const PixelPathInfo& path, int& failed) {
  PaletteTable16 table;
  for (int i = 0; i < 256; ++i) table.Set(i, static_cast<uint16_t>((i * 0x9E37u + 0x1234u) & 0xFFFF));
  constexpr int kRows = 3, kSourceStride = 200, kTargetStride = 400;
  constexpr uint16_t kUntouched = 0xBEEF;
  std::vector<uint8_t> source(kSourceStride * kRows);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 37 + 11);
  int passed = 0;
  for (int width : {0, 1, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 150})
    for (bool bottomUp : {false, true})
      for (uint16_t flip : {uint16_t{0}, uint16_t{0xFFFF}}) {
        std::vector<uint16_t> target(kTargetStride / 2 * kRows, kUntouched);
        const uint8_t* first = source.data() + 5 + (bottomUp ? kSourceStride * (kRows - 1) : 0);
        const ptrdiff_t step = bottomUp ? -kSourceStride : kSourceStride;
        PaletteRows(table, flip, first, step, reinterpret_cast<uint8_t*>(target.data() + 7), kTargetStride, width,
                    kRows);
        std::vector<uint16_t> expected(target.size(), kUntouched);
        for (int y = 0; y < kRows; ++y)
          for (int x = 0; x < width; ++x)
            expected[y * kTargetStride / 2 + 7 + x] = table.values[first[y * step + x]] ^ flip;
        if (target == expected) {
          ++passed;
        } else {
          ++failed;
          std::printf("FAIL %s: %d pixels, %s, flip %04x\n", path.name, width, bottomUp ? "bottom-up" : "top-down",
                      flip);
        }
      }
  return passed;
}

}  // namespace

int main() {
  int passed = 0, failed = 0;
  for (const PixelPathInfo& path : PixelPaths()) {
    const PixelPath before = CurrentPixelPath();
    const bool used = UsePixelPath(path.path);
    if (used != (path.rows != nullptr)) {
      ++failed;
      std::printf("FAIL %s: %s\n", path.name, used ? "chosen though the processor lacks it" : "refused");
      continue;
    }
    if (!used) {
      ++passed;
      std::printf("%s: refused, this processor lacks %s\n", path.name, path.needs);
      continue;
    }
    const int ok = CheckPath(path, failed);
    std::printf("%s: %d row sets right\n", path.name, ok);
    passed += ok;
    UsePixelPath(before);
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
