// The roots of the registry by the names a script gives them.
#include "script/registry_roots.h"

#include "script/no_case.h"

namespace unitsim {

namespace {

struct NamedRoot {
  std::string_view name;
  RegistryRoot root;
};
constexpr NamedRoot kRoots[] = {
    {"HKEY_LOCAL_MACHINE", RegistryRoot::LocalMachine},
    {"HKLM", RegistryRoot::LocalMachine},
    {"HKEY_CURRENT_USER", RegistryRoot::CurrentUser},
    {"HKCU", RegistryRoot::CurrentUser},
    {"HKEY_CLASSES_ROOT", RegistryRoot::ClassesRoot},
    {"HKCR", RegistryRoot::ClassesRoot},
    {"HKEY_USERS", RegistryRoot::Users},
    {"HKU", RegistryRoot::Users},
};

}  // namespace

std::optional<RegistryRoot> RegistryRootByName(std::string_view name) {
  for (const auto& root : kRoots)
    if (SameNoCase(root.name, name)) return root.root;
  return std::nullopt;
}

std::string_view RegistryRootName(RegistryRoot root) {
  for (const auto& named : kRoots)
    if (named.root == root) return named.name;
  return "?";
}

}  // namespace unitsim
