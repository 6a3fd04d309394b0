#include "unit/private_folder.h"

#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#include "files/whole_file.h"

namespace fs = std::filesystem;

namespace sim {

namespace {

constexpr std::string_view kPrefix = "unit-storage-";

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

// The folders and files of this process that a signal removes.
std::set<fs::path>& Live() {
  static std::set<fs::path> live;
  return live;
}

// The process id in a folder's name, or 0 when the name is not one of ours.
pid_t OwnerOf(const std::string& name) {
  if (!name.starts_with(kPrefix)) return 0;
  const char* digits = name.data() + kPrefix.size();
  const char* end = name.data() + name.size();
  long pid = 0;
  auto [stop, error] = std::from_chars(digits, end, pid);
  if (error != std::errc() || stop == digits || stop == end || *stop != '-' || pid <= 0) return 0;
  return static_cast<pid_t>(pid);
}

bool Running(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

fs::path TempFolder() {
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  return ec ? fs::path("/tmp") : temp;
}

}  // namespace

fs::path MakePrivateFolder(std::string* error) {
  const fs::path temp = TempFolder();
  RemoveStalePrivateFolders(temp);
  std::string pattern = (temp / (std::string(kPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) {
    *error = "cannot make a folder in " + temp.string() + ": " + std::strerror(errno);
    return {};
  }
  RemoveOnSignal(pattern);
  return pattern;
}

void RemovePrivateFolder(const fs::path& folder) {
  std::error_code ec;
  fs::remove_all(folder, ec);
  KeepOnSignal(folder);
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
    const pid_t owner = OwnerOf(it->path().filename().string());
    if (owner == 0 || owner == ::getpid() || Running(owner)) continue;
    std::error_code status;
    if (!fs::is_directory(fs::symlink_status(it->path(), status))) continue;
    std::error_code gone;
    fs::remove_all(it->path(), gone);
    if (!gone) ++removed;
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
    std::thread([signals] {
      int number = 0;
      if (sigwait(&signals, &number) != 0) return;
      {
        std::lock_guard guard(Lock());
        for (const fs::path& folder : Live()) {
          // The unit may still be writing into it: try again until it is gone.
          std::error_code ec;
          for (int attempt = 0; attempt < 5 && fs::exists(folder, ec); ++attempt) fs::remove_all(folder, ec);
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

}  // namespace sim
