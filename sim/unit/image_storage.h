// The copy of an image's storage/ folder that a unit is served from.
//
// Only what the device could hold is copied: folders and regular files. A symbolic link is kept as a
// link when it is relative and leads to something inside the storage (it then leads to the same
// entry of the copy, and is never followed while copying); a link that leads out, or nowhere, and
// every special file (a FIFO, a device, a socket) is refused by its name. So is a storage larger
// than a device's: more than kMaxStorageEntries entries or kMaxStorageBytes of files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace sim {

inline constexpr size_t kMaxStorageEntries = 100000;
inline constexpr uint64_t kMaxStorageBytes = uint64_t{1} << 30;

// The image's own entries, registry.reg and storage/, held to the rule of the storage's links: a
// relative link that stays inside the image is followed, one that leads out (or is absolute) or
// nowhere is refused by its name. An error text, or empty.
std::string CheckImageEntries(const std::filesystem::path& image);

// Copies the folder `from` into the existing empty folder `to`. An error text that names the entry
// (as `name` followed by its path inside `from`), or empty.
std::string CopyImageStorage(const std::filesystem::path& from, const std::filesystem::path& to,
                             const std::string& name);

}  // namespace sim
