// The SSE2 loop: SSE2 has no byte shuffle to look values up with, so each pixel is still one read
// of the table, but eight pixels are read and written at a time, and a row's last eight pixels
// are written by one step that overlaps the one before instead of a tail loop.
#include "gdi/palette_rows_paths.h"

#if UNIT_PIXEL_PATHS_X86
#include <emmintrin.h>

#include <cstring>

namespace unit::gdi {
namespace {

inline __m128i Eight(const uint16_t* __restrict lut, const uint8_t* s) {
  uint64_t q;
  std::memcpy(&q, s, 8);
  const uint64_t lo = uint64_t{lut[q & 0xFF]} | (uint64_t{lut[(q >> 8) & 0xFF]} << 16) |
                      (uint64_t{lut[(q >> 16) & 0xFF]} << 32) | (uint64_t{lut[(q >> 24) & 0xFF]} << 48);
  const uint64_t hi = uint64_t{lut[(q >> 32) & 0xFF]} | (uint64_t{lut[(q >> 40) & 0xFF]} << 16) |
                      (uint64_t{lut[(q >> 48) & 0xFF]} << 32) | (uint64_t{lut[q >> 56]} << 48);
  return _mm_set_epi64x(static_cast<long long>(hi), static_cast<long long>(lo));
}

}  // namespace

void PaletteRowsSse2(const PaletteTable16& table, uint16_t flip, const uint8_t* source, ptrdiff_t sourceStep,
                     uint8_t* target, ptrdiff_t targetStep, int width, int rows) {
  if (width < 8) return PaletteRowsPortable(table, flip, source, sourceStep, target, targetStep, width, rows);
  const uint16_t* __restrict lut = table.values;
  const __m128i flips = _mm_set1_epi16(static_cast<short>(flip));
  for (int y = 0; y < rows; ++y) {
    const uint8_t* s = source + y * sourceStep;
    uint8_t* t = target + y * targetStep;
    for (int x = 0;; x += 8) {
      // The last step ends at the row's end; it writes again what the step before wrote.
      if (x > width - 8) x = width - 8;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(t + 2 * x), _mm_xor_si128(Eight(lut, s + x), flips));
      if (x == width - 8) break;
    }
  }
}

}  // namespace unit::gdi
#endif
