#include "unit/private_folder.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "files/fault_point.h"
#include "files/whole_file.h"
#include "unit/ending_signals.h"

namespace fs = std::filesystem;

namespace sim {

namespace {

constexpr std::string_view kPrefix = "unit-storage-";
// The lock file beside the copy, and the name it is locked under before it is renamed into place.
constexpr const char* kLockName = "lock";
constexpr const char* kTakingName = ".lock-new";
constexpr const char* kStorageName = "storage";

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

// The folders and files of this process that a signal removes.
std::set<fs::path>& Live() {
  static std::set<fs::path> live;
  return live;
}

// The locks this process holds, by the copy they guard.
std::map<fs::path, int>& Held() {
  static std::map<fs::path, int> held;
  return held;
}

// What the signal thread and the holds share: whether a signal came, and how many holds live.
struct Holds {
  std::mutex lock;
  std::condition_variable released;
  bool signalled = false;
  int count = 0;
};

Holds& TheHolds() {
  static Holds holds;
  return holds;
}

// Removes the copy, then its lock, then the folder that held them. The caller holds the lock (or
// knows it free).
void RemoveCopy(const fs::path& outer) {
  std::error_code ec;
  fs::remove_all(outer / kStorageName, ec);
  unit::FaultPoint("copy.storage-removed");
  fs::remove(outer / kLockName, ec);
  fs::remove(outer / kTakingName, ec);
  unit::FaultPoint("copy.lock-removed");
  fs::remove_all(outer, ec);
}

fs::path TempFolder() {
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  return ec ? fs::path("/tmp") : temp;
}

}  // namespace

fs::path MakePrivateFolder(std::string* error) {
  const fs::path temp = TempFolder();
  RemoveStalePrivateFolders(temp);
  // A cleaner of another run may take the folder while it is still empty, or while its lock is not
  // yet held: then it is made again.
  for (int attempt = 0;; ++attempt) {
    std::string pattern = (temp / (std::string(kPrefix) + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
      *error = "cannot make a folder in " + temp.string() + ": " + std::strerror(errno);
      return {};
    }
    const fs::path outer = pattern;
    RemoveOnSignal(outer);
    int fd = -1;
    auto fail = [&](const std::string& what) {
      *error = what + ": " + std::strerror(errno);
      if (fd >= 0) ::close(fd);
      std::error_code ec;
      fs::remove_all(outer, ec);
      KeepOnSignal(outer);
      return fs::path();
    };
    // The lock is taken under another name and renamed into place, so that a lock file is there
    // only once it is held: a cleaner that finds it free knows its owner has ended.
    const fs::path taking = outer / kTakingName;
    fd = ::open(taking.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX) != 0) return fail("cannot lock " + taking.string());
    if (fd < 0 || ::rename(taking.c_str(), (outer / kLockName).c_str()) != 0) {
      if (errno == ENOENT && attempt < 10) {
        if (fd >= 0) ::close(fd);
        KeepOnSignal(outer);
        continue;
      }
      return fail("cannot lock " + outer.string());
    }
    const fs::path folder = outer / kStorageName;
    if (::mkdir(folder.c_str(), 0700) != 0) return fail("cannot make " + folder.string());
    std::lock_guard guard(Lock());
    Held()[folder] = fd;
    return folder;
  }
}

void RemovePrivateFolder(const fs::path& folder) {
  int fd = -1;
  {
    std::lock_guard guard(Lock());
    auto it = Held().find(folder);
    if (it == Held().end()) return;
    fd = it->second;
    Held().erase(it);
  }
  // The copy goes first and its lock after it: a free lock is never beside a copy in use, and no
  // copy is ever left without its lock.
  const fs::path outer = folder.parent_path();
  RemoveCopy(outer);
  KeepOnSignal(outer);
  ::close(fd);
}

void RemoveOnSignal(const fs::path& path) {
  std::lock_guard guard(Lock());
  Live().insert(path);
}

void KeepOnSignal(const fs::path& path) {
  std::lock_guard guard(Lock());
  Live().erase(path);
}

size_t RemoveStalePrivateFolders(const fs::path& temp) {
  size_t removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->path().filename().string().starts_with(kPrefix)) continue;
    std::error_code status;
    if (!fs::is_directory(fs::symlink_status(it->path(), status))) continue;
    // An empty folder is what a run left that ended as it made or removed its copy (or one being
    // made now, which then makes another).
    if (::rmdir(it->path().c_str()) == 0) {
      ++removed;
      continue;
    }
    // The lock, or the lock not yet renamed into place. Neither: none of ours. A lock file that is
    // not a plain file (a link, a FIFO) is not opened as one.
    for (const char* name : {kLockName, kTakingName}) {
      const int fd = ::open((it->path() / name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) continue;
      struct stat info {};
      if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Its owner has ended; the lock is kept while the folder goes, so no other cleaner works on it.
        RemoveCopy(it->path());
        if (!fs::exists(fs::symlink_status(it->path(), status))) ++removed;
      }
      ::close(fd);
      break;
    }
  }
  return removed;
}

void RemovePrivateFoldersOnSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    sigset_t signals;
    sigemptyset(&signals);
    for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, number);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    unit::WaitAtFaultPointsFor([](int number) { return TakenSignal() == number; });
    std::thread([signals] {
      int number = 0;
      do {
        if (sigwait(&signals, &number) != 0) return;
      } while (NoteEndingSignal(number));
      // The signal is noted, and what it ends waits for the work in hand: nothing a save still
      // reads or exchanges is taken from under it.
      Holds& holds = TheHolds();
      std::unique_lock wait(holds.lock);
      holds.signalled = true;
      holds.released.wait(wait, [&] { return holds.count == 0; });
      {
        std::lock_guard guard(Lock());
        for (const fs::path& folder : Live()) {
          // The unit may still be writing into it: try again until it is gone.
          std::error_code ec;
          for (int attempt = 0; attempt < 5 && fs::exists(folder, ec); ++attempt) RemoveCopy(folder);
        }
      }
      unit::RemoveUnfinishedFiles();
      // End the process as the signal would have.
      ::signal(number, SIG_DFL);
      sigset_t one;
      sigemptyset(&one);
      sigaddset(&one, number);
      pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
      ::raise(number);
      ::_exit(128 + number);
    }).detach();
  });
}

SignalHold::SignalHold() {
  Holds& holds = TheHolds();
  std::lock_guard guard(holds.lock);
  if (holds.signalled) return;
  ++holds.count;
  held_ = true;
}

SignalHold::~SignalHold() {
  if (!held_) return;
  Holds& holds = TheHolds();
  std::lock_guard guard(holds.lock);
  if (--holds.count == 0) holds.released.notify_all();
}

}  // namespace sim
