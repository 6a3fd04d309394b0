// What unitrc writes: the C++ source that holds a script's resources, and the depfile that names
// every file the script read.
#pragma once

#include <string>
#include <vector>

#include "rcreader.h"

namespace unitrc {

// Deterministic: the same script gives the same bytes. scriptName appears in a comment only.
std::string WriteSource(const Script& script, const std::string& scriptName);

// A Makefile rule "target: files", as ninja and make read depfiles.
std::string WriteDepfile(const std::string& target, const std::vector<std::string>& files);

}  // namespace unitrc
