// What a unit module carries for the loader: its name, its kind and its exports by ordinal. The build
// generates these tables for every module (cmake/UnitModule.cmake).
#pragma once

#include <stdint.h>

extern "C" {

struct unit_export {
  uint16_t ordinal;
  const char* name;  // null ends the list
};

enum { UNIT_MODULE_PROGRAM = 1, UNIT_MODULE_DLL = 2 };

struct unit_module_info {
  const char16_t* name;  // "Backeye.exe"
  int kind;
  const unit_export* exports;
};

}  // extern "C"
