// Where a unit finds a program (the folders of its modules, as `unitsim modules` lists them) and
// the report of a program that is in none of them.
#pragma once

#include <string>
#include <vector>

namespace unitsim {

// "cannot start NAME: it is in none of the folders searched (...)" with how to add one.
std::string ProgramNotFound(const std::u16string& program, const std::vector<std::string>& folders);

// The module file NAME.exe.so of a program in `folders` (the loader's search), or empty.
std::string LocateProgram(const std::u16string& program, const std::vector<std::string>& folders);

}  // namespace unitsim
