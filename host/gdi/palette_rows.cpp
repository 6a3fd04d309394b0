#include "gdi/palette_rows.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#define UNIT_PALETTE_ROWS_VBMI 1
#endif

namespace unit::gdi {

void PaletteRowsPortable(const PaletteTable16& table, uint16_t flip, const uint8_t* source, ptrdiff_t sourceStep,
                         uint8_t* target, ptrdiff_t targetStep, int width, int rows) {
  // A local copy with the flip applied: the loop then reads a table that nothing it writes can
  // touch, and does one lookup per pixel (which measured faster than combining pixels into
  // words on these short rows).
  uint16_t lut[256];
  for (int i = 0; i < 256; ++i) lut[i] = table.values[i] ^ flip;
  for (int y = 0; y < rows; ++y) {
    const uint8_t* s = source + y * sourceStep;
    uint16_t* t = reinterpret_cast<uint16_t*>(target + y * targetStep);
    for (int x = 0; x < width; ++x) t[x] = lut[s[x]];
  }
}

#if UNIT_PALETTE_ROWS_VBMI
namespace {

#define UNIT_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// Byte 2i of a pixel word comes from byte i of the first register, byte 2i + 1 from byte i of the
// second (indices 64 and up).
alignas(64) constexpr auto kInterleave = [] {
  std::array<uint8_t, 64> bytes{};
  for (int i = 0; i < 32; ++i) {
    bytes[2 * i] = static_cast<uint8_t>(i);
    bytes[2 * i + 1] = static_cast<uint8_t>(64 + i);
  }
  return bytes;
}();

// The table in eight registers: the low bytes of entries 0-127 and 128-255, then the high bytes.
struct VbmiTable {
  __m512i low0, low1, low2, low3, high0, high1, high2, high3;
  __m512i interleave;  // byte 2i from the low bytes' i, byte 2i + 1 from the high bytes' i
  __m512i flips;
};

// 32 pixels. vpermi2b looks 64 indices up in 128 bytes held in two registers (bit 7 of an index
// is ignored), so each byte is looked up in both halves of the table and the index's top bit
// picks one; a last permute lays the low and high bytes out as pixels. The mask limits the load
// to the row's own pixels and the store to as many; the upper 32 bytes of the index register stay
// zero and their results are not used.
UNIT_VBMI inline void VbmiStep(const VbmiTable& t, const uint8_t* source, uint16_t* target, __mmask32 mask) {
  const __m512i index = _mm512_maskz_loadu_epi8(mask, source);
  const __mmask64 upper = _mm512_movepi8_mask(index);
  const __m512i low = _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(t.low0, index, t.low1),
                                             _mm512_permutex2var_epi8(t.low2, index, t.low3));
  const __m512i high = _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(t.high0, index, t.high1),
                                              _mm512_permutex2var_epi8(t.high2, index, t.high3));
  const __m512i words = _mm512_permutex2var_epi8(low, t.interleave, high);
  _mm512_mask_storeu_epi16(target, mask, _mm512_xor_si512(words, t.flips));
}

UNIT_VBMI void PaletteRowsVbmi(const PaletteTable16& table, uint16_t flip, const uint8_t* source,
                               ptrdiff_t sourceStep, uint8_t* target, ptrdiff_t targetStep, int width, int rows) {
  const VbmiTable t{_mm512_load_si512(table.low),        _mm512_load_si512(table.low + 64),
                    _mm512_load_si512(table.low + 128),  _mm512_load_si512(table.low + 192),
                    _mm512_load_si512(table.high),       _mm512_load_si512(table.high + 64),
                    _mm512_load_si512(table.high + 128), _mm512_load_si512(table.high + 192),
                    _mm512_load_si512(kInterleave.data()),      _mm512_set1_epi16(static_cast<short>(flip))};
  const int full = width / 32;
  const __mmask32 last = static_cast<__mmask32>((uint64_t{1} << (width % 32)) - 1);
  for (int y = 0; y < rows; ++y) {
    const uint8_t* s = source + y * sourceStep;
    uint16_t* d = reinterpret_cast<uint16_t*>(target + y * targetStep);
    for (int i = 0; i < full; ++i) VbmiStep(t, s + 32 * i, d + 32 * i, ~__mmask32{0});
    if (last) VbmiStep(t, s + 32 * full, d + 32 * full, last);
  }
}

#undef UNIT_VBMI

}  // namespace

PaletteRowsFn PaletteRowsVector() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vbmi"))
    return PaletteRowsVbmi;
  return nullptr;
}
#else
PaletteRowsFn PaletteRowsVector() { return nullptr; }
#endif

void PaletteRows(const PaletteTable16& table, uint16_t flip, const uint8_t* source, ptrdiff_t sourceStep,
                 uint8_t* target, ptrdiff_t targetStep, int width, int rows) {
  static const PaletteRowsFn chosen = [] {
    const PaletteRowsFn vector = PaletteRowsVector();
    return vector ? vector : PaletteRowsPortable;
  }();
  chosen(table, flip, source, sourceStep, target, targetStep, width, rows);
}

}  // namespace unit::gdi
