// The AVX2 loop: sixteen pixels a step, their values gathered from the table eight at a time
// (each gather reads four bytes from a value's place; the low two are the value) and packed to
// 16 bits. A row's last sixteen pixels are one step that overlaps the one before, not a tail loop.
#include "gdi/palette_rows_paths.h"

#if UNIT_PIXEL_PATHS_X86
#include <immintrin.h>

namespace unit::gdi {

#define UNIT_AVX2 __attribute__((target("avx2")))

namespace {

UNIT_AVX2 inline __m256i Sixteen(const int* base, const uint8_t* s) {
  const __m128i indices = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const __m256i first = _mm256_i32gather_epi32(base, _mm256_cvtepu8_epi32(indices), 2);
  const __m256i second = _mm256_i32gather_epi32(base, _mm256_cvtepu8_epi32(_mm_srli_si128(indices, 8)), 2);
  const __m256i low16 = _mm256_set1_epi32(0xFFFF);
  // packus works within each 128-bit half; the permute puts the four quarters back in order.
  const __m256i packed = _mm256_packus_epi32(_mm256_and_si256(first, low16), _mm256_and_si256(second, low16));
  return _mm256_permute4x64_epi64(packed, 0xD8);
}

}  // namespace

UNIT_AVX2 void PaletteRowsAvx2(const PaletteTable16& table, uint16_t flip, const uint8_t* source,
                               ptrdiff_t sourceStep, uint8_t* target, ptrdiff_t targetStep, int width, int rows) {
  if (width < 16) return PaletteRowsSse2(table, flip, source, sourceStep, target, targetStep, width, rows);
  const int* base = reinterpret_cast<const int*>(table.values);
  const __m256i flips = _mm256_set1_epi16(static_cast<short>(flip));
  for (int y = 0; y < rows; ++y) {
    const uint8_t* s = source + y * sourceStep;
    uint8_t* t = target + y * targetStep;
    for (int x = 0;; x += 16) {
      if (x > width - 16) x = width - 16;
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(t + 2 * x), _mm256_xor_si256(Sixteen(base, s + x), flips));
      if (x == width - 16) break;
    }
  }
}

#undef UNIT_AVX2

}  // namespace unit::gdi
#endif
