// Exported calls: processes, DLLs and modules.
#include "kernel/kernel.h"
#include "kernel/text.h"
#include "loader/loader.h"
#include "wince.h"

using namespace unit;

extern "C" {

BOOL WINAPI CreateProcessW(LPCWSTR pszImageName, LPWSTR pszCmdLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                           BOOL, DWORD, LPVOID, LPCWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION pProcInfo) {
  UNIT_CALL("CreateProcessW");
  if (!pszImageName || !*pszImageName) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uint32_t error = 0;
  std::shared_ptr<Thread> primary;
  auto process = TheKernel().Get<Loader>().Launch(View(pszImageName), std::u16string(View(pszCmdLine)), &error,
                                                   &primary);
  if (!process) {
    SetError(error ? error : ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (pProcInfo) {
    pProcInfo->hProcess = MakeHandle(process);
    pProcInfo->hThread = MakeHandle(primary);
    pProcInfo->dwProcessId = process->id();
    pProcInfo->dwThreadId = primary->id();
  }
  return TRUE;
}

HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName) {
  UNIT_CALL("LoadLibraryW");
  if (!lpLibFileName || !*lpLibFileName) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  uint32_t error = 0;
  auto module = TheKernel().Get<Loader>().LoadLibrary(View(lpLibFileName), &error);
  if (!module) {
    SetError(error ? error : ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return static_cast<HMODULE>(module->handle());
}

BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
  UNIT_CALL("FreeLibrary");
  auto module = Resolve<Module>(hLibModule, ObjectType::Module);
  if (!module) return FALSE;
  return TheKernel().Get<Loader>().FreeLibrary(*module);
}

static FARPROC Lookup(HMODULE hModule, const char* name, bool byOrdinal, uint16_t ordinal) {
  auto module = Resolve<Module>(hModule, ObjectType::Module);
  if (!module) return nullptr;
  const unit_module_info* info = module->info();
  const char* symbol = nullptr;
  for (const unit_export* e = info ? info->exports : nullptr; e && e->name; ++e)
    if (byOrdinal ? e->ordinal == ordinal : std::string_view(e->name) == name) symbol = e->name;
  void* address = symbol ? module->Symbol(symbol) : nullptr;
  if (!address) {
    SetError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(address);
}

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  UNIT_CALL("GetProcAddress");
  if (IS_INTRESOURCE(lpProcName)) return Lookup(hModule, nullptr, true, (uint16_t)(UINT_PTR)lpProcName);
  return Lookup(hModule, lpProcName, false, 0);
}

FARPROC WINAPI GetProcAddressW(HMODULE hModule, LPCWSTR lpProcName) {
  UNIT_CALL("GetProcAddressW");
  if (IS_INTRESOURCE(lpProcName)) return Lookup(hModule, nullptr, true, (uint16_t)(UINT_PTR)lpProcName);
  std::string name = ToUtf8(View(lpProcName));
  return Lookup(hModule, name.c_str(), false, 0);
}

HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName) {
  UNIT_CALL("GetModuleHandleW");
  auto* modules = CurrentProcess()->extensions().Find<ProcessModules>();
  if (!modules || modules->modules.empty()) {
    SetError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  if (!lpModuleName) return static_cast<HMODULE>(modules->modules.front()->handle());
  std::u16string_view name = View(lpModuleName);
  size_t slash = name.find_last_of(u"\\/");
  if (slash != std::u16string_view::npos) name = name.substr(slash + 1);
  std::u16string wanted(name);
  if (wanted.find(u'.') == std::u16string::npos) wanted += u".dll";
  if (auto module = modules->Find(wanted)) return static_cast<HMODULE>(module->handle());
  SetError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  UNIT_CALL("GetModuleFileNameW");
  auto module = Loader::FromHandle(hModule);
  if (!module) return 0;
  if (!lpFilename || nSize == 0) {
    SetError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::u16string path = u"\\Windows\\" + module->moduleName();
  DWORD n = static_cast<DWORD>(std::min<size_t>(path.size(), nSize - 1));
  std::copy_n(path.data(), n, lpFilename);
  lpFilename[n] = 0;
  if (n < path.size()) SetError(ERROR_INSUFFICIENT_BUFFER);
  return n;
}

}  // extern "C"
