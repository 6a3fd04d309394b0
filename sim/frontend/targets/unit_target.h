// The scenario runner's target bound to a booted `sim::Unit`: actions become the board's actions,
// platform calls of the attached shell thread and the window manager's host calls; observations
// read the kernel's log, the device traces, the windows and the screen.
#pragma once

#include <memory>
#include <string>

#include "targets/target.h"

namespace unitsim {

// Boots a unit from `options` on the calling host thread, which stays attached to it as the shell.
// Null, with the reason, when the image cannot be booted.
std::unique_ptr<Target> BootUnit(const sim::UnitOptions& options, sim::BootFault* fault);

}  // namespace unitsim
