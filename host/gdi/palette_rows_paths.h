// The processor-specific loops behind PaletteRows, each compiled for its own instruction set in a
// file of its own; only palette_rows.cpp calls them, after asking the processor.
#pragma once

#include "gdi/palette_rows.h"

namespace unit::gdi {

void PaletteRowsPortable(const PaletteTable16& table, uint16_t flip, const uint8_t* source, ptrdiff_t sourceStep,
                         uint8_t* target, ptrdiff_t targetStep, int width, int rows);

#if defined(__x86_64__)
#define UNIT_PIXEL_PATHS_X86 1
void PaletteRowsSse2(const PaletteTable16& table, uint16_t flip, const uint8_t* source, ptrdiff_t sourceStep,
                     uint8_t* target, ptrdiff_t targetStep, int width, int rows);
void PaletteRowsAvx2(const PaletteTable16& table, uint16_t flip, const uint8_t* source, ptrdiff_t sourceStep,
                     uint8_t* target, ptrdiff_t targetStep, int width, int rows);
void PaletteRowsVbmi(const PaletteTable16& table, uint16_t flip, const uint8_t* source, ptrdiff_t sourceStep,
                     uint8_t* target, ptrdiff_t targetStep, int width, int rows);
#endif

}  // namespace unit::gdi
