#include "crt/casefold.h"

#include <cstdint>

namespace unit::crt {
namespace {

// Capitals and their distance to the small letter. A range with `alternate` set holds capitals
// only at every other position (first, first + 2, ...), each followed by its small letter.
struct CaseRange {
  char16_t first;
  char16_t last;
  int16_t delta;
  bool alternate;
};

constexpr CaseRange kCaseRanges[] = {
    {0x0041, 0x005A, 32, false},    // A-Z
    {0x00C0, 0x00D6, 32, false},    // À-Ö
    {0x00D8, 0x00DE, 32, false},    // Ø-Þ
    {0x0100, 0x012E, 1, true},      // Ā-Į
    {0x0130, 0x0130, -199, false},  // İ lower-cases to plain i
    {0x0132, 0x0136, 1, true},      // Ĳ-Ķ
    {0x0139, 0x0147, 1, true},      // Ĺ-Ň
    {0x014A, 0x0176, 1, true},      // Ŋ-Ŷ
    {0x0178, 0x0178, -121, false},  // Ÿ
    {0x0179, 0x017D, 1, true},      // Ź-Ž
    {0x0386, 0x0386, 38, false},    // Ά
    {0x0388, 0x038A, 37, false},    // Έ-Ί
    {0x038C, 0x038C, 64, false},    // Ό
    {0x038E, 0x038F, 63, false},    // Ύ-Ώ
    {0x0391, 0x03A1, 32, false},    // Α-Ρ
    {0x03A3, 0x03AB, 32, false},    // Σ-Ϋ
    {0x0400, 0x040F, 80, false},    // Ѐ-Џ
    {0x0410, 0x042F, 32, false},    // А-Я
    {0x0490, 0x0490, 1, false},     // Ґ
};

}  // namespace

char16_t FoldCase(char16_t c) {
  if (c < 0x41) return c;
  for (const CaseRange& range : kCaseRanges) {
    if (c < range.first) break;
    if (c > range.last) continue;
    if (range.alternate && (c - range.first) % 2 != 0) return c;
    return static_cast<char16_t>(c + range.delta);
  }
  return c;
}

}  // namespace unit::crt
