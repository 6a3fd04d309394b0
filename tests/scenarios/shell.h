// Runs a command line as a user at a terminal would and keeps what it printed (standard error
// joined to the output) and its exit status, for the tests that drive unitsim as a program.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace unitsim {

struct ShellResult {
  int status = -1;  // the exit status, or -1 when the command did not exit by itself
  std::string output;
};

inline ShellResult Shell(const std::string& command) {
  ShellResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) result.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace unitsim
