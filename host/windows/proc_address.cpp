// Window procedures given as 32-bit LONGs. On the platform a LONG holds a procedure's address;
// on the unit's 64-bit host it holds only the address's low half. A program that subclasses with
// SetWindowLongW(GWL_WNDPROC, (LONG)MyProc) names a procedure of its own module, so the address
// is found again where that module's code lies; a value that fits no code of the caller's module
// is refused.
#include <link.h>

#include <cstdint>

#include "windows/core.h"

namespace unit::windows {
namespace {

struct Search {
  uintptr_t caller = 0;  // an address in the calling module's code
  uint32_t low = 0;      // the procedure address's low half
  uintptr_t found = 0;
};

bool Holds(const dl_phdr_info& module, uintptr_t address) {
  for (int i = 0; i < module.dlpi_phnum; ++i) {
    const auto& segment = module.dlpi_phdr[i];
    const uintptr_t start = module.dlpi_addr + segment.p_vaddr;
    if (segment.p_type == PT_LOAD && address >= start && address - start < segment.p_memsz) return true;
  }
  return false;
}

int VisitModule(dl_phdr_info* module, size_t, void* data) {
  auto* search = static_cast<Search*>(data);
  if (!Holds(*module, search->caller)) return 0;
  for (int i = 0; i < module->dlpi_phnum; ++i) {
    const auto& segment = module->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X) || segment.p_memsz == 0) continue;
    const uintptr_t start = module->dlpi_addr + segment.p_vaddr;
    const uintptr_t end = start + segment.p_memsz;
    // The segment may cross a 4 GiB boundary: the address lies in one of the two halves.
    for (uintptr_t high : {start >> 32, (end - 1) >> 32}) {
      const uintptr_t candidate = (high << 32) | search->low;
      if (candidate >= start && candidate < end) {
        search->found = candidate;
        return 1;
      }
    }
  }
  return 1;
}

}  // namespace

WNDPROC ProcFromLong(LONG value, const void* caller) {
  if (WNDPROC proc = Manager().ProcFromToken(value)) return proc;
  if (!caller) return nullptr;
  Search search{reinterpret_cast<uintptr_t>(caller), static_cast<uint32_t>(value), 0};
  dl_iterate_phdr(VisitModule, &search);
  return reinterpret_cast<WNDPROC>(search.found);
}

}  // namespace unit::windows
