// Registry values of a script's set-up as .reg text, which the unit loads over its image's
// registry while it boots.
#pragma once

#include <optional>
#include <string>

#include "script.h"

namespace unitsim {

// Appends the value (or its deletion, for none) to `text`, starting the text with the .reg header
// when it is empty. False, with the reason, for what a .reg line cannot carry (a line break).
bool AppendRegText(std::string& text, const RegistryPath& path, const std::optional<RegistryValue>& value,
                   std::string* error);

}  // namespace unitsim
