// `unitsim modules`: the folders a unit looks for programs and libraries in, and what they hold;
// and the report of a program that is in none of them.
#pragma once

#include <string>
#include <vector>

#include "options.h"

namespace unitsim {

int ModulesCommand(const CommandLine& line);

// "cannot start NAME: it is in none of the folders searched (...)" with how to add one.
std::string ProgramNotFound(const std::u16string& program, const std::vector<std::string>& folders);

// The module file NAME.exe.so of a program in `folders` (the loader's search), or empty.
std::string LocateProgram(const std::u16string& program, const std::vector<std::string>& folders);

}  // namespace unitsim
