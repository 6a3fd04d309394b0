// The unit's registry: one tree for the whole unit, as on the device, owned by a kernel service.
// The stand-in loads it from .reg images (the unit image, then whatever a test or scenario adds
// on top) and can save it back; the Reg* calls of api.cpp work on it through key handles.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "kernel/kernel.h"
#include "registry/regfile.h"
#include "registry/tree.h"

namespace unit {

// What an HKEY from the handle table refers to. It holds its node, so a key deleted while open
// is still there to be asked and answers ERROR_KEY_DELETED.
class RegistryKeyObject final : public Object {
 public:
  explicit RegistryKeyObject(std::shared_ptr<registry::Key> key)
      : Object(ObjectType::RegistryKey), key_(std::move(key)) {}
  const std::shared_ptr<registry::Key>& key() const { return key_; }

 private:
  std::shared_ptr<registry::Key> key_;
};

class Registry final : public Service {
 public:
  explicit Registry(Kernel& kernel) { (void)kernel; }
  static Registry& Of(Kernel& kernel) { return kernel.Get<Registry>(); }

  registry::Tree& Tree() { return tree_; }

  // Adds an image on top of what is loaded. A malformed image is refused as a whole and the
  // registry stays as it was; an unreadable file (or one that is not a regular file, or larger
  // than kMaxImageBytes) is reported with its name and no place.
  static constexpr uintmax_t kMaxImageBytes = uintmax_t{64} << 20;
  std::optional<registry::RegError> Load(const std::filesystem::path& path);
  std::optional<registry::RegError> LoadText(std::string_view bytes, std::string_view fileName);
  // Writes the whole registry as a version 5 image, whole or not at all.
  std::optional<registry::RegError> Save(const std::filesystem::path& path) const;

  // -- For the Reg* calls. Each returns ERROR_SUCCESS or the platform's error code.

  // HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE or HKEY_USERS.
  static bool IsPredefined(const void* hkey);
  // The key behind an HKEY: a predefined root or an open key of the calling process.
  uint32_t Resolve(const void* hkey, std::shared_ptr<registry::Key>& key) const;
  // Walks `subKey` (null or empty: the key itself) below `key`, creating what is missing when
  // `create` is set; `created` tells whether the last key was new.
  static uint32_t Walk(std::shared_ptr<registry::Key>& key, const char16_t* subKey, bool create,
                       bool* created = nullptr);

 private:
  registry::Tree tree_;
};

}  // namespace unit
