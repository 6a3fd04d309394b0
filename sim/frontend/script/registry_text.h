// Registry values of a script's set-up as .reg text, which the unit loads over its image's
// registry while it boots.
#pragma once

#include <optional>
#include <string>

#include "script/script.h"

namespace unitsim {

// Appends the value (or its deletion, for none) to `text`, starting the text with the .reg header
// when it is empty. False, with the reason, for what a .reg line cannot carry (a line break).
bool AppendRegText(std::string& text, const RegistryPath& path, const std::optional<RegistryValue>& value,
                   std::string* error);

// Why the value cannot be set while the unit boots (what the unit's registry would refuse in the
// set-up's .reg text: a key name over 255 characters, a line break), or empty.
std::string SetUpRegistryProblem(const RegistryPath& path, const std::optional<RegistryValue>& value);

}  // namespace unitsim
