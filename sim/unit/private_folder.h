// The temporary folders that hold a unit's private copy of its image's storage.
//
// Each folder is named after the process that owns it ("unit-storage-<pid>-XXXXXX" in the host's
// temporary folder), so that what a killed process left behind can be told from the copies of
// running ones: making a folder first removes those of processes that no longer exist. The folders
// of this process are known until they are removed, so that a front end ending on a signal can
// take them away first.
#pragma once

#include <filesystem>
#include <string>

namespace sim {

// A new empty folder, or empty with the reason in `error`.
std::filesystem::path MakePrivateFolder(std::string* error);
// Removes a folder made by MakePrivateFolder with everything in it.
void RemovePrivateFolder(const std::filesystem::path& folder);
// A file or folder that a signal removes too (a file being written), and no longer.
void RemoveOnSignal(const std::filesystem::path& path);
void KeepOnSignal(const std::filesystem::path& path);
// Removes the folders left by processes that have ended; the number removed.
size_t RemoveStalePrivateFolders(const std::filesystem::path& temp);

// From here on SIGINT, SIGTERM and SIGHUP remove this process's folders before they end it as they
// would have. Call before any other thread starts (the signals are blocked in the calling thread,
// and so in every thread created after it, and taken by a thread of their own).
void RemovePrivateFoldersOnSignals();

}  // namespace sim
