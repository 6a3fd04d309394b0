// The module folders of a unit and what they hold.
#include "unit/module_folders.h"

#include <algorithm>

#include "loader/loader.h"
#include "unit/parts.h"

namespace sim {

namespace fs = std::filesystem;

std::vector<ModuleFolder> ModuleFolders(const std::vector<fs::path>& user) {
  std::vector<ModuleFolder> folders;
  auto add = [&](const fs::path& path, ModuleFolder::From from) {
    for (const auto& folder : folders)
      if (folder.path == path) return;
    folders.push_back({path, from});
  };
  for (const auto& path : unit::Loader::EnvironmentDirectories()) add(path, ModuleFolder::From::Environment);
  for (const auto& path : user) add(path, ModuleFolder::From::Option);
  add(TheParts().modules, ModuleFolder::From::Unit);
  return folders;
}

FolderModules ModulesIn(const fs::path& folder) {
  FolderModules found;
  std::error_code error;
  found.exists = fs::is_directory(folder, error);
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string file = entry.path().filename().string();
    if (!file.ends_with(".so")) continue;
    const std::string name = file.substr(0, file.size() - 3);
    auto extension = [&](const char* ext) {
      const std::string e = ext;
      return name.size() > e.size() && std::equal(e.rbegin(), e.rend(), name.rbegin(), [](char a, char b) {
               return a == static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
             });
    };
    if (extension(".exe"))
      found.programs.push_back(name);
    else if (extension(".dll"))
      found.libraries.push_back(name);
  }
  std::sort(found.programs.begin(), found.programs.end());
  std::sort(found.libraries.begin(), found.libraries.end());
  return found;
}

std::string ListFolders(const std::vector<std::string>& folders) {
  std::string out;
  for (size_t i = 0; i < folders.size(); ++i) {
    if (i > 0) out += i + 1 == folders.size() ? " and " : ", ";
    out += folders[i];
  }
  return out;
}

}  // namespace sim
