// Shared objects of the simulator's own that a program loads only when it first needs what they
// hold, so that a command which needs none of it maps none of the libraries behind them: the
// debug-information reader of crash reports, the checks' regular expressions, the camera's media,
// the interactive window. An installed program finds them beside the private host library
// (PREFIX/lib/unitsim/host), a program of the build tree where the build put each one.
#pragma once

#include <string>

namespace unit {

struct HostModule {
  const char* file;   // the file's name, "unitsim_media.so"
  const char* built;  // its path in the build tree
  const char* what;   // for messages: "the media module"
};

// The module's entry `symbol`, the module loaded on the first call and kept until the process ends;
// null, with a message that names the module's file and the loader's reason, when it cannot be
// loaded or lacks the entry.
void* HostModuleEntry(const HostModule& module, const char* symbol, std::string* error);

}  // namespace unit
