// The debug-information module: names, files and lines of code addresses (kernel/debug_names.h).
#include <elfutils/libdwfl.h>
#include <link.h>

#include "kernel/debug_names.h"

namespace {

int ReportObject(dl_phdr_info* info, size_t, void* arg) {
  auto* dwfl = static_cast<Dwfl*>(arg);
  // The program itself has no name in the list; the vDSO has no file.
  std::string path = info->dlpi_name && *info->dlpi_name ? info->dlpi_name : "/proc/self/exe";
  if (path.starts_with("linux-vdso") || path.starts_with("linux-gate")) return 0;
  dwfl_report_elf(dwfl, path.c_str(), path.c_str(), -1, info->dlpi_addr, false);
  return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void unit_debug_names(const uintptr_t* pcs, size_t count,
                                                                         unit::DebugName* names) {
  static const Dwfl_Callbacks callbacks = {
      .find_elf = nullptr,
      .find_debuginfo = dwfl_standard_find_debuginfo,
      .section_address = dwfl_offline_section_address,
      .debuginfo_path = nullptr,
  };
  Dwfl* dwfl = dwfl_begin(&callbacks);
  if (!dwfl) return;
  // The objects mapped now, the unit's private module copies among them (opened by the /proc path
  // they were loaded from).
  dwfl_report_begin(dwfl);
  dl_iterate_phdr(ReportObject, dwfl);
  dwfl_report_end(dwfl, nullptr, nullptr);
  for (size_t i = 0; i < count; ++i) {
    Dwfl_Module* module = dwfl_addrmodule(dwfl, pcs[i]);
    if (!module) continue;
    if (const char* symbol = dwfl_module_addrname(module, pcs[i])) names[i].symbol = symbol;
    if (Dwfl_Line* line = dwfl_module_getsrc(module, pcs[i])) {
      int number = 0;
      if (const char* file = dwfl_lineinfo(line, nullptr, &number, nullptr, nullptr, nullptr)) {
        names[i].file = file;
        names[i].line = number;
      }
    }
  }
  dwfl_end(dwfl);
}
