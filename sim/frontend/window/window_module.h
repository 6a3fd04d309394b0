// The window module (unitsim_window.so): `unitsim interactive`, the SDL window around the unit's
// screen. Only that command loads it (main.cpp), so that every other command maps neither SDL nor
// the X11, Wayland and sound libraries SDL brings. The module takes everything else from the
// program, which exports its symbols to it (sim/frontend/CMakeLists.txt).
#pragma once

#include "commands/command_line.h"

namespace unitsim {

// The command itself (interactive.cpp).
int WindowCommand(const CommandLine& line);

inline constexpr char kWindowEntry[] = "unitsim_window_main";

}  // namespace unitsim

// The module's entry: WindowCommand.
extern "C" int unitsim_window_main(const unitsim::CommandLine& line);
