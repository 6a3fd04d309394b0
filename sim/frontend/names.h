// The names a scenario uses for things of the unit: window messages, the peer programs, registry
// roots, colours and the fields of the traces. Tables, walked by the parser and the runner.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "script.h"

namespace unitsim {

// A message by name ("WM_CLOSE", "POWERKEY_DETECT"), optionally with an offset ("WM_USER+1").
std::optional<uint32_t> MessageByName(std::string_view name);
// The name of a message number for people to read: "WM_PAINT", "WM_CAMERA_SIGNAL", "WM_USER+9".
std::string MessageName(uint32_t number);

// The other video programs of the unit, as a scenario names them.
struct PeerInfo {
  std::string_view name;        // video-player
  std::u16string_view program;  // videoplayer.exe
  std::u16string_view windowClass;
  std::u16string_view title;
  std::u16string_view tag;  // the bracketed tag of its debug lines
};
const PeerInfo* PeerByName(std::string_view name);
std::string PeerNames();  // "video-player, mobile-tv, mobile-data"

// HKLM, HKEY_LOCAL_MACHINE, HKCU, ...
std::optional<RegistryRoot> RegistryRootByName(std::string_view name);
std::string_view RegistryRootName(RegistryRoot root);  // HKEY_LOCAL_MACHINE

// #RRGGBB or a few plain names (black, white, red, ...).
std::optional<Colour> ColourByName(std::string_view text);
std::string ColourText(Colour colour);  // #RRGGBB

}  // namespace unitsim
