// The other video programs of the unit, as a scenario names them: the rows of the unit's peer list
// (programs/peers/peer_list.h) in the front end's terms.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "programs/peers/peer_list.h"

namespace unitsim {

struct PeerInfo {
  std::string_view name;        // video-player
  std::u16string_view program;  // videoplayer.exe
  std::u16string_view windowClass;
  std::u16string_view title;
  std::u16string_view tag;      // the bracketed tag of its debug lines
  std::string_view described;   // the video player
  std::string_view button;      // video player: the words of the window's button
};

// In the order of the list, which is that of the window's buttons and keys (1, 2, 3).
std::span<const PeerInfo> Peers();
const PeerInfo* PeerByName(std::string_view name);
const PeerInfo* PeerByProgram(std::u16string_view program);  // any case
std::string PeerNames();  // "video-player, mobile-tv, mobile-data"

// The peers' words of one kind in the order of the list: PeerWordList(PeerWords::Key, "/") is
// "1/2/3" (the window's keys).
enum class PeerWords;
std::string PeerWordList(PeerWords words, std::string_view separator = ", ");

// Lists of the peers' words as characters built when compiling, for the constant texts of the
// statement table and the helps: PeerList<PeerWords::Name, '`'>("start ...: ", "") is
// "start ...: `video-player`, `mobile-tv`, `mobile-data`".
enum class PeerWords { Name, Described, Button, Key };

namespace peer_text {
#define UNITSIM_PEER_WORDS(name, module, tag, windowClass, title, directDraw, described, button) \
  {std::string_view(name), std::string_view(described), std::string_view(button)},
struct Words {
  std::string_view name, described, button;
};
inline constexpr Words kRows[] = {UNIT_PEERS(UNITSIM_PEER_WORDS)};
#undef UNITSIM_PEER_WORDS

constexpr std::string_view Of(PeerWords words, size_t index) {
  constexpr std::string_view kDigits = "123456789";
  switch (words) {
    case PeerWords::Name:
      return kRows[index].name;
    case PeerWords::Described:
      return kRows[index].described;
    case PeerWords::Button:
      return kRows[index].button;
    case PeerWords::Key:
      return kDigits.substr(index, 1);
  }
  return {};
}

constexpr size_t Length(PeerWords words, char quote) {
  size_t length = 0;
  for (size_t i = 0; i < std::size(kRows); ++i) length += (i ? 2 : 0) + Of(words, i).size() + (quote ? 2 : 0);
  return length;
}
}  // namespace peer_text

inline constexpr size_t kPeerCount = std::size(peer_text::kRows);
static_assert(kPeerCount <= 9, "the window has a key 1..9 for each peer");

template <PeerWords Words, char Quote = 0, size_t P, size_t S>
constexpr std::array<char, P + S - 1 + peer_text::Length(Words, Quote)> PeerList(const char (&prefix)[P],
                                                                                const char (&suffix)[S]) {
  std::array<char, P + S - 1 + peer_text::Length(Words, Quote)> out{};
  size_t at = 0;
  for (size_t i = 0; i + 1 < P; ++i) out[at++] = prefix[i];
  for (size_t i = 0; i < kPeerCount; ++i) {
    if (i) {
      out[at++] = ',';
      out[at++] = ' ';
    }
    if (Quote) out[at++] = Quote;
    for (char c : peer_text::Of(Words, i)) out[at++] = c;
    if (Quote) out[at++] = Quote;
  }
  for (size_t i = 0; i < S; ++i) out[at++] = suffix[i];  // with its terminating zero
  return out;
}

}  // namespace unitsim
