// The unit's loader: programs and DLLs are host shared objects (built by cmake/UnitModule.cmake) and
// every process gets its own copy of each module it loads, so that module statics are per process as
// on the device.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "loader/module_format.h"

namespace unit {

// One module loaded into one process.
class Module final : public Object {
 public:
  Module(std::u16string name, std::string hostPath, void* library, int fd);
  ~Module() override;

  const std::u16string& moduleName() const { return name_; }
  const unit_module_info* info() const { return info_; }
  // The module's resource table (see loader/resource_format.h), or null when it has none.
  const void* resources() const { return resources_; }
  void* Symbol(const char* name) const;
  void* handle() const { return handle_; }  // the HINSTANCE value

 private:
  friend class Loader;
  std::u16string name_;
  std::string hostPath_;
  void* library_;
  int fd_;
  const unit_module_info* info_ = nullptr;
  const void* resources_ = nullptr;
  void* handle_ = nullptr;
  int loadCount_ = 0;
};

// The modules of one process, kept in its extensions; they are unloaded when the process ends.
struct ProcessModules {
  std::vector<std::shared_ptr<Module>> modules;  // the program first
  std::shared_ptr<Module> Find(std::u16string_view name) const;
};

class Loader final : public Service {
 public:
  explicit Loader(Kernel& kernel);

  // Folders where module files ("Backeye.exe.so") are looked for, in order: those of
  // UNIT_MODULE_PATH (colon-separated) first, then those added.
  static std::vector<std::string> EnvironmentDirectories();
  void AddModuleDirectory(std::string directory);
  const std::vector<std::string>& moduleDirectories() const { return directories_; }
  // The host file of a module name such as "Backeye.exe", "\Windows\Backeye.exe" or "digipad", or empty.
  std::string Locate(std::u16string_view name, std::u16string_view defaultExtension) const;
  // The same search in the given folders.
  static std::string LocateIn(const std::vector<std::string>& directories, std::u16string_view name,
                              std::u16string_view defaultExtension);

  // Starts a program in a new process: WinMain(hInstance, NULL, command line, SW_SHOW) on its
  // primary thread at priority 251; when WinMain returns the process ends with its result. Null with
  // a platform error code in `error` when the program cannot be loaded.
  std::shared_ptr<Process> Launch(std::u16string_view name, std::u16string commandLine, uint32_t* error = nullptr,
                                  std::shared_ptr<Thread>* primary = nullptr);

  // Loads a DLL into the calling process (counted), running DllMain(DLL_PROCESS_ATTACH) on the
  // calling thread the first time.
  std::shared_ptr<Module> LoadLibrary(std::u16string_view name, uint32_t* error);
  bool FreeLibrary(Module& module);

  static std::shared_ptr<Module> FromHandle(const void* hModule);

 private:
  std::shared_ptr<Module> Map(Process& process, std::u16string_view name, std::u16string_view extension,
                              uint32_t* error);
  Kernel& kernel_;
  std::vector<std::string> directories_;
};

}  // namespace unit
