// The unit's storage: a folder of the host (the unit image) seen through the device's paths.
//
// Paths are absolute from the image's root ("\APP\Options.txt"); the platform has no current
// directory, so a path without a leading separator is taken from the root too. Backslashes and
// forward slashes both separate components, and each component is matched against the host
// folder's entries without regard to case, as the device's file system does. Nothing outside the
// root can be reached:
//   - "." and ".." components, drive letters ("C:") and NUL characters fail with
//     ERROR_PATH_NOT_FOUND: no such path exists on the device;
//   - an entry that is a symbolic link is followed only when its real path stays inside the root,
//     otherwise (and when it dangles) the entry fails with ERROR_ACCESS_DENIED;
//   - a host path such as "/etc/passwd" is simply a path under the root ("\etc\passwd").
// Wildcards and the other characters the device refuses in names give ERROR_INVALID_NAME.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "kernel/kernel.h"

namespace unit {

class Storage final : public Service {
 public:
  explicit Storage(Kernel&) {}

  // Serves the unit's storage from `hostFolder`; false when it is not an existing folder. Until a
  // root is set the unit has no storage and every path fails with ERROR_PATH_NOT_FOUND. Changes
  // that the unit makes are written straight to the folder.
  bool SetRoot(const std::filesystem::path& hostFolder);
  const std::filesystem::path& root() const { return root_; }

  struct Resolved {
    uint32_t error = 0;          // a platform error code when the path cannot be used
    std::filesystem::path host;  // the entry's real host path, or where a new entry would go
    bool exists = false;
    bool directory = false;
  };
  // Where a unit path leads. A missing last component is not an error (it may be created); a
  // missing folder before it is (ERROR_PATH_NOT_FOUND).
  Resolved Resolve(std::u16string_view path) const;
  // Whether an entry of a folder of the storage may be used: false for a symbolic link that leads
  // outside the root or nowhere.
  bool Reaches(const std::filesystem::path& entry) const;

 private:
  bool Inside(const std::filesystem::path& real) const;
  std::filesystem::path root_;  // canonical
};

// The platform error for a failed host file operation.
uint32_t ErrorFromErrno(int error);

}  // namespace unit
