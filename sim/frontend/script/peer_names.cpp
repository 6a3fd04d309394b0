// The other video programs of the unit by the names a script gives them.
#include "script/peer_names.h"

#include "script/no_case.h"

namespace unitsim {

namespace {

constexpr PeerInfo kPeers[] = {
    {"video-player", u"videoplayer.exe", u"VIDEO_QUINTAR", u"Video Player", u"VIDEO_QUINTAR"},
    {"mobile-tv", u"mobiletv.exe", u"MERIDOX", u"Mobile TV", u"MERIDOX"},
    {"mobile-data", u"mobiledata.exe", u"TolvaneWindow", u"TOLVANE", u"TOLVANE"},
};

}  // namespace

const PeerInfo* PeerByName(std::string_view name) {
  for (const auto& peer : kPeers)
    if (SameNoCase(peer.name, name)) return &peer;
  return nullptr;
}

std::string PeerNames() {
  std::string out;
  for (const auto& peer : kPeers) {
    if (!out.empty()) out += ", ";
    out += peer.name;
  }
  return out;
}

}  // namespace unitsim
