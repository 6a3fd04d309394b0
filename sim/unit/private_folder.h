// The temporary folders that hold a unit's private copy of its image's storage.
//
// Each copy is a folder "storage" in a folder of its own ("unit-storage-XXXXXX" in the host's
// temporary folder) beside a lock file that its process holds locked (flock) for as long as it
// lives. The lock goes with the process however it ends, so a run that can take the lock knows
// that the owner has ended, and removes what it left: making a folder first removes the copies of
// processes that no longer exist, never one of a running process, whatever became of its process
// id. A copy goes before its lock and the lock before the folder, so that whatever a kill
// interrupts, what is left is a copy beside its lock or an empty folder, and the next run removes
// both. The folders of this process are known until they are removed, so that a front end ending
// on a signal can take them away first.
#pragma once

#include <filesystem>
#include <string>

namespace sim {

// A new empty folder, held by this process, or empty with the reason in `error`.
std::filesystem::path MakePrivateFolder(std::string* error);
// Removes a folder made by MakePrivateFolder with everything in it, and its lock.
void RemovePrivateFolder(const std::filesystem::path& folder);
// A file or folder that a signal removes too (a file being written), and no longer.
void RemoveOnSignal(const std::filesystem::path& path);
void KeepOnSignal(const std::filesystem::path& path);
// Removes the folders left by processes that have ended (their locks are free); the number
// removed.
size_t RemoveStalePrivateFolders(const std::filesystem::path& temp);

// From here on SIGINT, SIGTERM and SIGHUP remove this process's folders before they end it as they
// would have (a command that winds down takes the first SIGINT or SIGTERM itself: ending_signals.h). Call before any other thread starts (the signals are blocked in the calling thread,
// and so in every thread created after it, and taken by a thread of their own).
void RemovePrivateFoldersOnSignals();

// Work that a signal must not cut short (a save of the unit, which reads the storage copy): while
// a hold lives, a signal is only noted, and its end (the folders removed, the process ended) waits
// until the hold is let go. Once a signal has been noted no hold is given: `held()` is false, and
// the work is not to begin.
class SignalHold {
 public:
  SignalHold();
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;
  bool held() const { return held_; }

 private:
  bool held_ = false;
};

}  // namespace sim
