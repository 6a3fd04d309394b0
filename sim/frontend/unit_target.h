// The scenario runner's target bound to a booted `sim::Unit`: actions become the board's actions,
// platform calls of the attached shell thread and the window manager's host calls; observations
// read the kernel's log, the device traces, the windows and the screen.
#pragma once

#include <memory>
#include <string>

#include "devices/camera/frame_source.h"

#include "target.h"

namespace sim {
class Unit;
}

namespace unitsim {

// Boots a unit from `image` on the calling host thread, which stays attached to it as the shell.
// Null, with the reason, when the image cannot be booted.
std::unique_ptr<Target> BootUnit(const BootImage& image, std::string* error);

// Opens what the camera is to film: a file, or on real time a V4L2 camera. Null with the reason
// (naming the path) when it cannot be shown; the test picture for an empty path.
std::shared_ptr<sim::camera::FrameSource> OpenFootage(const Footage& footage, unit::ClockMode clock,
                                                      std::string* error);

// The unit behind a target made by BootUnit (the interactive window draws its screen).
sim::Unit* UnitOf(Target& target);

}  // namespace unitsim
