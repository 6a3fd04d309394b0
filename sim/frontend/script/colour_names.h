// Colours as a script writes them: #RRGGBB or a few plain names (black, white, red, ...).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "script/script.h"

namespace unitsim {

std::optional<Colour> ColourByName(std::string_view text);
std::string ColourText(Colour colour);  // #RRGGBB

}  // namespace unitsim
