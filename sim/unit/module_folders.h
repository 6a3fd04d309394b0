// The folders a unit looks for programs and libraries in, in the order the loader searches them,
// and the modules each holds: for `unitsim modules` and for the report of a program not found.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sim {

struct ModuleFolder {
  enum class From { Environment, Option, Unit };
  std::filesystem::path path;
  From from;
};

// UNIT_MODULE_PATH's folders, then `user` (UnitOptions::modules), then the unit's own modules.
std::vector<ModuleFolder> ModuleFolders(const std::vector<std::filesystem::path>& user);

// The unit names of the modules in a folder ("Ticker.exe", "Digipad.dll"), sorted; each file is
// NAME.so.
struct FolderModules {
  bool exists = false;
  std::vector<std::string> programs;
  std::vector<std::string> libraries;
};
FolderModules ModulesIn(const std::filesystem::path& folder);

// "A, B and C": the folders as a sentence names them.
std::string ListFolders(const std::vector<std::string>& folders);

}  // namespace sim
