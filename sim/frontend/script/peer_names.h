// The other video programs of the unit, as a scenario names them.
#pragma once

#include <string>
#include <string_view>

namespace unitsim {

struct PeerInfo {
  std::string_view name;        // video-player
  std::u16string_view program;  // videoplayer.exe
  std::u16string_view windowClass;
  std::u16string_view title;
  std::u16string_view tag;  // the bracketed tag of its debug lines
};

const PeerInfo* PeerByName(std::string_view name);
std::string PeerNames();  // "video-player, mobile-tv, mobile-data"

}  // namespace unitsim
