#include "devices/media_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

namespace sim {
namespace {

namespace fs = std::filesystem;

fs::path ModuleFile() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    const fs::path installed = program.parent_path().parent_path() / "lib/unitsim/host/unitsim_media.so";
    if (fs::is_regular_file(installed, error)) return installed;
  }
  return UNIT_MEDIA_MODULE;
}

struct Loaded {
  void* handle = nullptr;
  std::string error;
};

// Loaded once and kept until the process ends: the sources it makes live as long as their users.
const Loaded& Module() {
  static Loaded loaded;
  static std::once_flag once;
  std::call_once(once, [] {
    const fs::path file = ModuleFile();
    loaded.handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!loaded.handle) {
      const char* why = dlerror();
      loaded.error = "the media module " + file.string() + " cannot be loaded: " + (why ? why : "no reason given");
    }
  });
  return loaded;
}

}  // namespace

void* MediaEntry(const char* symbol, std::string* error) {
  const Loaded& module = Module();
  if (!module.handle) {
    *error = module.error;
    return nullptr;
  }
  void* entry = dlsym(module.handle, symbol);
  if (!entry) *error = std::string("the media module has no entry ") + symbol;
  return entry;
}

}  // namespace sim
