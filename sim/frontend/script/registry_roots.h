// The roots of the registry by the names a script writes: HKLM, HKEY_LOCAL_MACHINE, HKCU, ...
#pragma once

#include <optional>
#include <string_view>

#include "script/script.h"

namespace unitsim {

std::optional<RegistryRoot> RegistryRootByName(std::string_view name);
std::string_view RegistryRootName(RegistryRoot root);  // HKEY_LOCAL_MACHINE

}  // namespace unitsim
