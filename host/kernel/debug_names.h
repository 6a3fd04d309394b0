// What the debug-information module (unithost_symbols.so, host/symbols/) tells of code addresses:
// the function, file and line of each, read with elfutils' libdw from the DWARF of every object the
// process maps. Crash reports load it when they name their frames (backtrace.h), so that a process
// that never crashes maps neither libdw nor the libraries behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace unit {

struct DebugName {
  std::string symbol;  // as the object names it (mangled); empty when unknown
  std::string file;    // empty without debug information
  int line = 0;
};

// The module's entry, "unit_debug_names": fills names[i] for pcs[i].
using DebugNamesFn = void (*)(const uintptr_t* pcs, size_t count, DebugName* names);
inline constexpr char kDebugNamesEntry[] = "unit_debug_names";

}  // namespace unit
