// Path resolution of the unit's storage.
#include "files/storage.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "kernel/text.h"
#include "wince.h"

namespace fs = std::filesystem;

namespace unit {

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// Characters the device's file system refuses in a name.
bool IsReservedChar(char16_t c) {
  return c < 0x20 || c == u'*' || c == u'?' || c == u'<' || c == u'>' || c == u'|' || c == u'"';
}

// The entry of `folder` that a unit name denotes: the one of exactly that name if there is one,
// otherwise the first (in byte order of the host names, so that the choice is always the same)
// whose name matches without regard to case. Empty when none does.
fs::path FindEntry(const fs::path& folder, std::u16string_view name) {
  std::error_code ec;
  fs::path exact = folder / ToUtf8(name);
  if (fs::symlink_status(exact, ec).type() != fs::file_type::not_found && !ec) return exact;
  std::vector<fs::path> matches;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (EqualsNoCase(ToUtf16(it->path().filename().string()), name)) matches.push_back(it->path());
  if (matches.empty()) return {};
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

bool Storage::SetRoot(const fs::path& hostFolder) {
  std::error_code ec;
  fs::path real = fs::canonical(hostFolder, ec);
  if (ec || !fs::is_directory(real, ec)) return false;
  root_ = real;
  return true;
}

bool Storage::Inside(const fs::path& real) const {
  auto [rootEnd, realEnd] = std::mismatch(root_.begin(), root_.end(), real.begin(), real.end());
  return rootEnd == root_.end();
}

bool Storage::Reaches(const fs::path& entry) const {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(entry, ec))) return true;
  fs::path real = fs::canonical(entry, ec);
  return !ec && Inside(real);
}

Storage::Resolved Storage::Resolve(std::u16string_view path) const {
  Resolved result;
  if (root_.empty()) {
    result.error = ERROR_PATH_NOT_FOUND;
    return result;
  }

  std::vector<std::u16string_view> components;
  for (size_t start = 0; start <= path.size();) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (end > start) components.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  for (std::u16string_view component : components) {
    if (component == u"." || component == u".." || component.find(u'\0') != component.npos ||
        component.find(u':') != component.npos) {
      result.error = ERROR_PATH_NOT_FOUND;
      return result;
    }
    if (std::any_of(component.begin(), component.end(), IsReservedChar)) {
      result.error = ERROR_INVALID_NAME;
      return result;
    }
  }

  std::error_code ec;
  fs::path current = root_;
  for (size_t i = 0; i < components.size(); ++i) {
    bool last = i + 1 == components.size();
    if (!fs::is_directory(current, ec)) {
      result.error = ERROR_PATH_NOT_FOUND;
      return result;
    }
    fs::path entry = FindEntry(current, components[i]);
    if (entry.empty()) {
      if (!last) {
        result.error = ERROR_PATH_NOT_FOUND;
        return result;
      }
      result.host = current / ToUtf8(components[i]);
      return result;
    }
    if (fs::is_symlink(fs::symlink_status(entry, ec))) {
      fs::path real = fs::canonical(entry, ec);
      if (ec || !Inside(real)) {
        result.error = ERROR_ACCESS_DENIED;
        return result;
      }
      entry = real;
    }
    current = entry;
  }
  result.host = current;
  result.exists = true;
  result.directory = fs::is_directory(current, ec);
  return result;
}

uint32_t ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    default:
      return ERROR_GEN_FAILURE;
  }
}

}  // namespace unit
