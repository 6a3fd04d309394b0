// Where a unit finds a program, and the report of one it does not.
#include "targets/program_folders.h"

#include <filesystem>

#include "kernel/text.h"
#include "loader/loader.h"
#include "unit/module_folders.h"

namespace unitsim {

std::string LocateProgram(const std::u16string& program, const std::vector<std::string>& folders) {
  return unit::Loader::LocateIn(folders, program, u".exe");
}

std::string ProgramNotFound(const std::u16string& program, const std::vector<std::string>& folders) {
  std::vector<std::string> shown;
  for (const auto& folder : folders) shown.push_back(std::filesystem::absolute(folder).lexically_normal().string());
  return "cannot start " + unit::ToUtf8(program) + ": it is in none of the folders searched (" +
         sim::ListFolders(shown) + "); add the folder that holds its module file with --modules DIR or " +
         "UNIT_MODULE_PATH (unitsim modules lists what each folder holds)";
}

}  // namespace unitsim
