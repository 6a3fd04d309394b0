// Window messages by the names a scenario sends them with and a trace shows them by.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace unitsim {

// A message by name ("WM_CLOSE", "POWERKEY_DETECT"), optionally with an offset ("WM_USER+1").
std::optional<uint32_t> MessageByName(std::string_view name);

// The name of a message number for people to read: "WM_PAINT", "WM_CAMERA_SIGNAL", "WM_USER+9".
std::string MessageName(uint32_t number);

}  // namespace unitsim
