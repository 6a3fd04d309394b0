// What a user changed on a unit, kept across runs as a device keeps it: a state folder holds the
// registry and the storage of the last clean shutdown as an image of its own (DIR/unit, with
// registry.reg and storage/), and a unit boots from it instead of its image when it is there. The
// image a unit booted from is never written.
//
// A save is whole or not at all: the new image is made beside the old one and the two are then
// exchanged in one rename, so that a save that is interrupted leaves the previous one in place.
#pragma once

#include <filesystem>
#include <string>

namespace sim {

class Unit;

// The saved image in `state`, or empty when the folder holds none.
std::filesystem::path SavedImage(const std::filesystem::path& state);

// Saves the unit's registry and storage in `state` (made when missing). An error text, or empty.
std::string SaveState(Unit& unit, const std::filesystem::path& state);

}  // namespace sim
