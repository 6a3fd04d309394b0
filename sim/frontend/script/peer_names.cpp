// The other video programs of the unit by the names a script gives them.
#include "script/peer_names.h"

#include "kernel/text.h"
#include "programs/peers/peer_list.h"
#include "script/no_case.h"

namespace unitsim {

namespace {

#define UNITSIM_PEER_ROW(name, module, tag, windowClass, title, directDraw, described, button) \
  {name, u"" module ".exe", u"" windowClass, u"" title, u"" tag, described, button},
constexpr PeerInfo kPeers[] = {UNIT_PEERS(UNITSIM_PEER_ROW)};
#undef UNITSIM_PEER_ROW

}  // namespace

std::span<const PeerInfo> Peers() { return kPeers; }

const PeerInfo* PeerByName(std::string_view name) {
  for (const auto& peer : kPeers)
    if (SameNoCase(peer.name, name)) return &peer;
  return nullptr;
}

const PeerInfo* PeerByProgram(std::u16string_view program) {
  for (const auto& peer : kPeers)
    if (unit::EqualsNoCase(peer.program, program)) return &peer;
  return nullptr;
}

std::string PeerNames() { return PeerWordList(PeerWords::Name); }

std::string PeerWordList(PeerWords words, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < kPeerCount; ++i) {
    if (i) out += separator;
    out += peer_text::Of(words, i);
  }
  return out;
}

}  // namespace unitsim
