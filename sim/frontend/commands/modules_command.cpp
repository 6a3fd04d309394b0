// `unitsim modules`: the folders a unit looks for programs and libraries in, and what they hold.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>

#include "commands/commands.h"
#include "unit/module_folders.h"

namespace unitsim {

namespace {

const char* FromText(sim::ModuleFolder::From from) {
  switch (from) {
    case sim::ModuleFolder::From::Environment:
      return "UNIT_MODULE_PATH";
    case sim::ModuleFolder::From::Option:
      return "--modules";
    case sim::ModuleFolder::From::Unit:
      return "the unit's own";
  }
  return "";
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

int ModulesCommand(const CommandLine& line) {
  // The first folder that holds a name is the one the loader takes it from.
  std::map<std::string, std::string> firstFolder;
  std::string out = "folders searched for programs and libraries, in order:\n";
  for (const auto& folder : sim::ModuleFolders(line.modules)) {
    const std::string path = std::filesystem::absolute(folder.path).lexically_normal().string();
    const sim::FolderModules found = sim::ModulesIn(folder.path);
    out += "\n" + path + "  (" + FromText(folder.from) + ")\n";
    if (!found.exists) {
      out += "  no such folder\n";
      continue;
    }
    auto list = [&](const char* what, const std::vector<std::string>& names) {
      if (names.empty()) return;
      out += std::string("  ") + what + ":\n";
      for (const auto& name : names) {
        auto [it, first] = firstFolder.emplace(Lower(name), path);
        out += "    " + name + (first ? "" : "  (hidden by the one in " + it->second + ")") + "\n";
      }
    };
    list("programs", found.programs);
    list("libraries", found.libraries);
    if (found.programs.empty() && found.libraries.empty()) out += "  no programs or libraries\n";
  }
  std::fputs(out.c_str(), stdout);
  return 0;
}

}  // namespace unitsim
