// Colours as a script writes them: #RRGGBB or a plain name.
#include "script/colour_names.h"

#include <charconv>

#include "script/no_case.h"

namespace unitsim {

namespace {

struct NamedColour {
  std::string_view name;
  Colour colour;
};
constexpr NamedColour kColours[] = {
    {"black", {0, 0, 0}},  {"white", {255, 255, 255}}, {"red", {255, 0, 0}},      {"green", {0, 255, 0}},
    {"blue", {0, 0, 255}}, {"yellow", {255, 255, 0}},  {"gray", {128, 128, 128}}, {"grey", {128, 128, 128}},
};

}  // namespace

std::optional<Colour> ColourByName(std::string_view text) {
  if (text.size() == 7 && text[0] == '#') {
    auto channel = [&](size_t at) -> std::optional<uint8_t> {
      uint32_t value = 0;
      auto [end, error] = std::from_chars(text.data() + at, text.data() + at + 2, value, 16);
      if (error != std::errc() || end != text.data() + at + 2) return std::nullopt;
      return static_cast<uint8_t>(value);
    };
    auto r = channel(1), g = channel(3), b = channel(5);
    if (!r || !g || !b) return std::nullopt;
    return Colour{*r, *g, *b};
  }
  for (const auto& colour : kColours)
    if (SameNoCase(colour.name, text)) return colour.colour;
  return std::nullopt;
}

std::string ColourText(Colour colour) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "#";
  for (uint8_t channel : {colour.r, colour.g, colour.b}) {
    out.push_back(kHex[channel >> 4]);
    out.push_back(kHex[channel & 15]);
  }
  return out;
}

}  // namespace unitsim
