// Fuzz target for the keyboard's language files. The input is stored as both the options file and
// the language list of a unit's storage, and the keyboard's file route reads them through the
// platform's file calls: any bytes give an answer, never a crash, a stray read or write, or a leak.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "digipad.h"
#include "files/storage.h"
#include "kernel/kernel.h"

// The module state that language.cpp works on; the rest of the keyboard is not linked in.
int g_cchText = 0;
WCHAR* g_pszText = nullptr;

namespace {

struct Unit {
  Unit() : kernel(), host(kernel, u"fuzz") {
    root = std::filesystem::temp_directory_path() / ("language_fuzz." + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "APP" / "LanguageTXT");
    kernel.Get<unit::Storage>().SetRoot(root);
  }
  ~Unit() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  unit::Kernel kernel;
  unit::Attachment host;
  std::filesystem::path root;
};

void Store(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Unit* unit = new Unit();  // one unit for the whole run; the storage folder is reused
  Store(unit->root / "APP" / "Options.txt", data, size);
  Store(unit->root / "APP" / "LanguageTXT" / "LANGUAGE.txt", data, size);

  BOOL russian = IM_IsRussianInFiles();
  if (russian != 0 && russian != 1) std::abort();
  // Every read frees its text again.
  if (g_pszText != nullptr || g_cchText != 0) std::abort();
  unit->kernel.log().Clear();
  return 0;
}
