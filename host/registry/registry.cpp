#include "registry/registry.h"

#include <fstream>
#include <iterator>

#include "files/whole_file.h"
#include "kernel/text.h"
#include "wince/errors.h"

namespace unit {

namespace {

// The predefined roots are fixed values outside the handle table (0x80000000 and up, which the
// table never hands out), in the order of registry::Root.
constexpr HandleValue kFirstRoot = 0x80000000;

}  // namespace

std::optional<registry::RegError> Registry::Load(const std::filesystem::path& path) {
  // A FIFO or a device would never end; an image larger than any device's registry is a mistake.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return registry::RegError{path.string(), 0, 0, "not a file"};
  if (std::filesystem::file_size(path, ec) > kMaxImageBytes)
    return registry::RegError{path.string(), 0, 0,
                              "larger than " + std::to_string(kMaxImageBytes >> 20) + " MB, more than a device holds"};
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return registry::RegError{path.string(), 0, 0, "the file cannot be opened"};
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return registry::RegError{path.string(), 0, 0, "the file cannot be read"};
  return LoadText(bytes, path.string());
}

std::optional<registry::RegError> Registry::LoadText(std::string_view bytes, std::string_view fileName) {
  return registry::LoadInto(tree_, bytes, fileName);
}

std::optional<registry::RegError> Registry::Save(const std::filesystem::path& path) const {
  std::string text;
  if (auto error = registry::WriteImage(tree_, text)) {
    error->file = path.string();
    return error;
  }
  if (std::string error = WriteWhole(path, text); !error.empty()) return registry::RegError{path.string(), 0, 0, error};
  return std::nullopt;
}

bool Registry::IsPredefined(const void* hkey) {
  const HandleValue value = ToValue(hkey);
  return value >= kFirstRoot && value < kFirstRoot + registry::kRootCount;
}

uint32_t Registry::Resolve(const void* hkey, std::shared_ptr<registry::Key>& key) const {
  if (IsPredefined(hkey)) {
    key = tree_.RootNode(static_cast<registry::Root>(ToValue(hkey) - kFirstRoot));
    return ERROR_SUCCESS;
  }
  auto object = ResolveHandle(hkey, ObjectType::RegistryKey);
  if (!object) return ERROR_INVALID_HANDLE;
  key = std::static_pointer_cast<RegistryKeyObject>(object)->key();
  return key->deleted() ? ERROR_KEY_DELETED : ERROR_SUCCESS;
}

uint32_t Registry::Walk(std::shared_ptr<registry::Key>& key, const char16_t* subKey, bool create, bool* created) {
  if (created) *created = false;
  // A leading or doubled backslash names no key; the platform calls that a bad path.
  auto parts = registry::SplitKeyPath(View(subKey));
  if (!parts) return ERROR_BAD_PATHNAME;
  for (auto part : *parts)
    if (part.size() > registry::kMaxKeyNameLength) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<registry::Key> node = key;
  for (auto part : *parts) {
    if (create) {
      node = node->AddSubkey(part, created);
    } else {
      node = node->FindSubkey(part);
      if (!node) return ERROR_FILE_NOT_FOUND;
    }
  }
  key = std::move(node);
  return ERROR_SUCCESS;
}

}  // namespace unit
