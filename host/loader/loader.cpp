// The loader: module files, per-process copies, program launch and DLL loading.
#include "loader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "kernel/scheduler.h"
#include "kernel/text.h"
#include "wince.h"

namespace unit {
namespace {

// A program's start (the module's tables, cmake/UnitModule.cmake), which calls its WinMain.
using StartFn = int (*)(HINSTANCE, char16_t*, int);
using DllMainFn = BOOL (*)(HANDLE, DWORD, LPVOID);

// "\Windows\Backeye.exe" → "Backeye.exe"; a name without extension gets the default one.
std::u16string BaseName(std::u16string_view name, std::u16string_view defaultExtension) {
  size_t slash = name.find_last_of(u"\\/");
  std::u16string base(slash == std::u16string_view::npos ? name : name.substr(slash + 1));
  if (base.find(u'.') == std::u16string::npos) base += defaultExtension;
  return base;
}

// A private copy of the module file, so that the host's dynamic loader maps it once more and the
// process gets its own statics.
int CopyToMemory(const std::string& path) {
  int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return -1;
  struct stat st {};
  if (::fstat(in, &st) != 0) {
    ::close(in);
    return -1;
  }
  int out = ::memfd_create(std::filesystem::path(path).filename().c_str(), MFD_CLOEXEC);
  if (out < 0) {
    ::close(in);
    return -1;
  }
  off_t offset = 0;
  while (offset < st.st_size) {
    ssize_t n = ::sendfile(out, in, &offset, static_cast<size_t>(st.st_size - offset));
    if (n <= 0) {
      ::close(in);
      ::close(out);
      return -1;
    }
  }
  ::close(in);
  return out;
}

}  // namespace

Module::Module(std::u16string name, std::string hostPath, void* library, int fd)
    : Object(ObjectType::Module), name_(std::move(name)), hostPath_(std::move(hostPath)), library_(library), fd_(fd) {}

Module::~Module() {
  if (library_) ::dlclose(library_);
  if (fd_ >= 0) ::close(fd_);
}

void* Module::Symbol(const char* name) const { return library_ ? ::dlsym(library_, name) : nullptr; }

std::shared_ptr<Module> ProcessModules::Find(std::u16string_view name) const {
  for (const auto& module : modules)
    if (EqualsNoCase(module->moduleName(), name)) return module;
  return nullptr;
}

std::vector<std::string> Loader::EnvironmentDirectories() {
  std::vector<std::string> directories;
  if (const char* path = std::getenv("UNIT_MODULE_PATH")) {
    std::string list = path;
    size_t start = 0;
    while (start <= list.size()) {
      size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      if (end > start) directories.push_back(list.substr(start, end - start));
      start = end + 1;
    }
  }
  return directories;
}

Loader::Loader(Kernel& kernel) : kernel_(kernel), directories_(EnvironmentDirectories()) {}

void Loader::AddModuleDirectory(std::string directory) {
  for (const auto& existing : directories_)
    if (existing == directory) return;
  directories_.push_back(std::move(directory));
}

std::string Loader::Locate(std::u16string_view name, std::u16string_view defaultExtension) const {
  return LocateIn(directories_, name, defaultExtension);
}

std::string Loader::LocateIn(const std::vector<std::string>& directories, std::u16string_view name,
                             std::u16string_view defaultExtension) {
  std::u16string base = BaseName(name, defaultExtension);
  for (const auto& directory : directories) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
      std::string file = entry.path().filename().string();
      if (file.size() > 3 && file.ends_with(".so") &&
          EqualsNoCase(ToUtf16(std::string_view(file).substr(0, file.size() - 3)), base))
        return entry.path().string();
    }
  }
  return {};
}

std::shared_ptr<Module> Loader::Map(Process& process, std::u16string_view name, std::u16string_view extension,
                                    uint32_t* error) {
  std::string path = Locate(name, extension);
  if (path.empty()) {
    if (error) *error = ERROR_MOD_NOT_FOUND;
    return nullptr;
  }
  int fd = CopyToMemory(path);
  if (fd < 0) {
    if (error) *error = ERROR_MOD_NOT_FOUND;
    return nullptr;
  }
  // The copy is named by the process id, not /proc/self: a debugger reads the path from the link
  // map to find the module's symbols, and /proc/self there is the debugger's own descriptor table
  // (where that number may be a pipe it would wait on for ever).
  std::string mapped = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd);
  void* library = ::dlopen(mapped.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "unit: cannot load %s: %s\n", path.c_str(), ::dlerror());
    ::close(fd);
    if (error) *error = ERROR_MOD_NOT_FOUND;
    return nullptr;
  }
  auto module = std::make_shared<Module>(BaseName(name, extension), path, library, fd);
  module->info_ = static_cast<const unit_module_info*>(module->Symbol("__unit_module"));
  if (module->info_ && module->info_->name) module->name_ = module->info_->name;
  module->resources_ = module->Symbol("__unit_resources");
  module->handle_ = ToHandle<void*>(kernel_.handles().Insert(module, &process));
  process.extensions().Get<ProcessModules>().modules.push_back(module);
  return module;
}

std::shared_ptr<Process> Loader::Launch(std::u16string_view name, std::u16string commandLine, uint32_t* error,
                                        std::shared_ptr<Thread>* primary) {
  auto process = kernel_.CreateProcess(BaseName(name, u".exe"));
  auto module = Map(*process, name, u".exe", error);
  auto start = module ? reinterpret_cast<StartFn>(module->Symbol("__unit_start")) : nullptr;
  if (!start || !module->Symbol("WinMain")) {
    if (module && error) *error = ERROR_BAD_EXE_FORMAT;
    kernel_.TerminateProcess(*process, 0);
    process->extensions().Clear();
    return nullptr;
  }
  HINSTANCE instance = static_cast<HINSTANCE>(module->handle());
  Process* raw = process.get();
  auto thread = kernel_.CreateThread(*process, u"", 251, [this, raw, start, instance, commandLine]() mutable {
    int code = start(instance, commandLine.data(), SW_SHOW);
    // Returning from WinMain ends the process, and with it the threads still running there.
    kernel_.TerminateProcess(*raw, static_cast<uint32_t>(code));
    return static_cast<uint32_t>(code);
  });
  if (primary) *primary = thread;
  return process;
}

std::shared_ptr<Module> Loader::LoadLibrary(std::u16string_view name, uint32_t* error) {
  Process& process = *CurrentProcess();
  auto& modules = process.extensions().Get<ProcessModules>();
  std::u16string base = BaseName(name, u".dll");
  if (auto loaded = modules.Find(base)) {
    ++loaded->loadCount_;
    return loaded;
  }
  auto module = Map(process, name, u".dll", error);
  if (!module) return nullptr;
  module->loadCount_ = 1;
  if (auto dllMain = reinterpret_cast<DllMainFn>(module->Symbol("DllMain"))) {
    if (!dllMain(module->handle(), DLL_PROCESS_ATTACH, nullptr)) {
      std::erase(modules.modules, module);
      kernel_.handles().Remove(ToValue(module->handle()));
      if (error) *error = ERROR_DLL_INIT_FAILED;
      return nullptr;
    }
  }
  return module;
}

bool Loader::FreeLibrary(Module& module) {
  if (module.info_ && module.info_->kind == UNIT_MODULE_PROGRAM) return true;
  if (--module.loadCount_ > 0) return true;
  if (auto dllMain = reinterpret_cast<DllMainFn>(module.Symbol("DllMain")))
    dllMain(module.handle(), DLL_PROCESS_DETACH, nullptr);
  auto keep = std::static_pointer_cast<Module>(module.shared_from_this());
  auto& modules = CurrentProcess()->extensions().Get<ProcessModules>();
  std::erase(modules.modules, keep);
  kernel_.handles().Remove(ToValue(module.handle()));
  return true;
}

std::shared_ptr<Module> Loader::FromHandle(const void* hModule) {
  if (!hModule) {
    auto* modules = CurrentProcess()->extensions().Find<ProcessModules>();
    if (modules && !modules->modules.empty()) return modules->modules.front();
    SetError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return Resolve<Module>(hModule, ObjectType::Module);
}

}  // namespace unit
