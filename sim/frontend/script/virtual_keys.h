// The names of the unit's virtual keys, as the scenario scripts, the status strip and the debug
// lines of `unitsim interactive` write them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace unitsim {

// "a", "7", "shift", "enter", "f5"; "0xNN" for keys without a name.
std::string VirtualKeyName(uint8_t vk);
// The key of a name VirtualKeyName gives, or of a number.
std::optional<uint8_t> VirtualKeyByName(const std::string& name);

}  // namespace unitsim
