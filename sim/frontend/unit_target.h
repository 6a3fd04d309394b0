// The scenario runner's target bound to a booted `sim::Unit`: actions become the board's actions,
// platform calls of the attached shell thread and the window manager's host calls; observations
// read the kernel's log, the device traces, the windows and the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "target.h"

namespace sim {
class Unit;
}

namespace unitsim {

// Boots a unit from `image` on the calling host thread, which stays attached to it as the shell.
// Null, with the reason, when the image cannot be booted.
std::unique_ptr<Target> BootUnit(const BootImage& image, std::string* error);

// The unit behind a target made by BootUnit (the interactive window draws its screen).
sim::Unit* UnitOf(Target& target);

// Calls `watch` whenever the unit has run, and at least every `stepMs` of unit time while it runs
// (a GIF of a run takes its frames so). The unit runs the same either way: on virtual time a run
// cut into steps is the run in one piece. Does nothing for a target BootUnit did not make.
void WatchScreen(Target& target, std::function<void()> watch, uint64_t stepMs);

}  // namespace unitsim
