// Loading the simulator's own modules when first needed (host_module.h).
#include "host_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>

namespace unit {
namespace {

namespace fs = std::filesystem;

// Beside this library, unless it is the build tree's: there each module is where the build put it.
fs::path ModuleFile(const HostModule& module) {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&HostModuleEntry), &info) && info.dli_fname) {
    const fs::path folder = fs::path(info.dli_fname).parent_path().lexically_normal();
    std::error_code error;
    if (!fs::equivalent(folder, UNIT_HOST_BUILD_DIR, error)) return folder / module.file;
  }
  return module.built;
}

struct Loaded {
  void* handle = nullptr;
  std::string error;
};

}  // namespace

void* HostModuleEntry(const HostModule& module, const char* symbol, std::string* error) {
  static std::mutex lock;
  static std::map<std::string, Loaded> loaded;
  std::lock_guard guard(lock);
  auto [it, first] = loaded.try_emplace(module.file);
  Loaded& entry = it->second;
  if (first) {
    const fs::path file = ModuleFile(module);
    // Kept until the process ends: what a module makes lives as long as its users.
    entry.handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!entry.handle) {
      // The loader's reason starts with the file's name, which the message has already given.
      const char* reason = ::dlerror();
      std::string why = reason ? reason : "";
      if (why.starts_with(file.string() + ": ")) why.erase(0, file.string().size() + 2);
      entry.error = std::string(module.what) + " " + file.string() + " cannot be loaded: " +
                    (why.empty() ? "no reason given" : why);
    }
  }
  if (!entry.handle) {
    *error = entry.error;
    return nullptr;
  }
  void* found = ::dlsym(entry.handle, symbol);
  if (!found) *error = std::string(module.what) + " has no entry " + symbol;
  return found;
}

}  // namespace unit
