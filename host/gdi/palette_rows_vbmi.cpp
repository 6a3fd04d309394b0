// The AVX-512 VBMI loop: two rows of up to 32 pixels are two masked loads, six byte permutes and
// two masked stores, with no per-row tail and no per-pixel branch; longer rows go 64 pixels a step.
#include "gdi/palette_rows_paths.h"

#if UNIT_PIXEL_PATHS_X86
#include <immintrin.h>

#include <array>

namespace unit::gdi {
namespace {

#define UNIT_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// Byte 2i of a pixel word comes from byte i of the low bytes, byte 2i + 1 from byte i of the high
// bytes (indices 64 and up); the second table does the same for bytes 32 to 63.
constexpr std::array<uint8_t, 64> Interleave(int first) {
  std::array<uint8_t, 64> bytes{};
  for (int i = 0; i < 32; ++i) {
    bytes[2 * i] = static_cast<uint8_t>(first + i);
    bytes[2 * i + 1] = static_cast<uint8_t>(64 + first + i);
  }
  return bytes;
}
alignas(64) constexpr std::array<uint8_t, 64> kInterleaveLower = Interleave(0);
alignas(64) constexpr std::array<uint8_t, 64> kInterleaveUpper = Interleave(32);

// The table in eight registers: the low bytes of entries 0-127 and 128-255, then the high bytes.
struct VbmiTable {
  __m512i low0, low1, low2, low3, high0, high1, high2, high3;
  __m512i lower, upper;  // kInterleaveLower and kInterleaveUpper
  __m512i flips;
};

// 64 indices looked up at once. vpermi2b looks 64 indices up in 128 bytes held in two registers
// (bit 7 of an index is ignored), so each byte is looked up in both halves of the table and the
// index's top bit picks one.
struct VbmiBytes {
  __m512i low, high;
};
UNIT_VBMI inline VbmiBytes VbmiLookUp(const VbmiTable& t, __m512i index) {
  const __mmask64 top = _mm512_movepi8_mask(index);
  return {_mm512_mask_blend_epi8(top, _mm512_permutex2var_epi8(t.low0, index, t.low1),
                                 _mm512_permutex2var_epi8(t.low2, index, t.low3)),
          _mm512_mask_blend_epi8(top, _mm512_permutex2var_epi8(t.high0, index, t.high1),
                                 _mm512_permutex2var_epi8(t.high2, index, t.high3))};
}

// 32 pixels from bytes 0 to 31 (or, with t.upper, 32 to 63) of a lookup, stored under a mask.
UNIT_VBMI inline void VbmiStore(const VbmiTable& t, const VbmiBytes& bytes, __m512i interleave, uint16_t* target,
                                __mmask32 mask) {
  const __m512i words = _mm512_permutex2var_epi8(bytes.low, interleave, bytes.high);
  _mm512_mask_storeu_epi16(target, mask, _mm512_xor_si512(words, t.flips));
}

}  // namespace

// Masked loads and stores read and write only the rows' own pixels: a masked-off byte is never
// touched, even where its address lies outside the bitmap.
UNIT_VBMI void PaletteRowsVbmi(const PaletteTable16& table, uint16_t flip, const uint8_t* source,
                               ptrdiff_t sourceStep, uint8_t* target, ptrdiff_t targetStep, int width, int rows) {
  const VbmiTable t{_mm512_load_si512(table.low),
                    _mm512_load_si512(table.low + 64),
                    _mm512_load_si512(table.low + 128),
                    _mm512_load_si512(table.low + 192),
                    _mm512_load_si512(table.high),
                    _mm512_load_si512(table.high + 64),
                    _mm512_load_si512(table.high + 128),
                    _mm512_load_si512(table.high + 192),
                    _mm512_load_si512(kInterleaveLower.data()),
                    _mm512_load_si512(kInterleaveUpper.data()),
                    _mm512_set1_epi16(static_cast<short>(flip))};
  auto row = [&](int y) { return source + y * sourceStep; };
  auto out = [&](int y) { return reinterpret_cast<uint16_t*>(target + y * targetStep); };
  if (width <= 32) {
    // Short rows (a key is 31 pixels) two at a time: one row in each half of the index register.
    const __mmask64 mask = (uint64_t{1} << width) - 1;
    int y = 0;
    for (; y + 2 <= rows; y += 2) {
      __m512i index = _mm512_maskz_loadu_epi8(mask, row(y));
      // The second row's pixels land in bytes 32 and up: loaded from 32 bytes before the row,
      // under a mask that reads only the row itself.
      const auto before = reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(row(y + 1)) - 32);
      index = _mm512_mask_loadu_epi8(index, mask << 32, before);
      const VbmiBytes bytes = VbmiLookUp(t, index);
      VbmiStore(t, bytes, t.lower, out(y), static_cast<__mmask32>(mask));
      VbmiStore(t, bytes, t.upper, out(y + 1), static_cast<__mmask32>(mask));
    }
    if (y < rows) VbmiStore(t, VbmiLookUp(t, _mm512_maskz_loadu_epi8(mask, row(y))), t.lower, out(y),
                            static_cast<__mmask32>(mask));
    return;
  }
  // Longer rows 64 pixels a step, the last step masked.
  for (int y = 0; y < rows; ++y) {
    const uint8_t* s = row(y);
    uint16_t* d = out(y);
    for (int x = 0; x < width; x += 64) {
      const int n = width - x < 64 ? width - x : 64;
      const __mmask64 mask = n == 64 ? ~__mmask64{0} : (uint64_t{1} << n) - 1;
      const VbmiBytes bytes = VbmiLookUp(t, _mm512_maskz_loadu_epi8(mask, s + x));
      VbmiStore(t, bytes, t.lower, d + x, static_cast<__mmask32>(mask));
      if (n > 32) VbmiStore(t, bytes, t.upper, d + x + 32, static_cast<__mmask32>(mask >> 32));
    }
  }
}

#undef UNIT_VBMI

}  // namespace unit::gdi
#endif
