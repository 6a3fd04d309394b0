#include "files/whole_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "files/fault_point.h"

namespace fs = std::filesystem;

namespace unit {

namespace {

constexpr std::string_view kPart = ".part-";

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::set<fs::path>& Unfinished() {
  static std::set<fs::path> unfinished;
  return unfinished;
}

bool SameFile(int fd, const fs::path& path) {
  struct stat held {}, named {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// ".NAME.part-XXXXXX", as mkstemp makes them from the pattern below, and nothing else.
bool IsTemporaryName(const std::string& name) {
  const size_t part = name.rfind(kPart);
  if (!name.starts_with(".") || part == std::string::npos || part < 2) return false;
  const std::string_view suffix = std::string_view(name).substr(part + kPart.size());
  return suffix.size() == 6 &&
         std::all_of(suffix.begin(), suffix.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// Removes the temporaries of `folder` whose writers have ended: a writer holds its temporary
// locked (flock) from when it makes it until it is renamed or removed, and the lock goes with the
// process however it ends.
void RemoveEndedWrites(const fs::path& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!IsTemporaryName(it->path().filename().string())) continue;
    const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        SameFile(fd, it->path()))
      ::unlink(it->path().c_str());
    ::close(fd);
  }
}

// A new temporary beside `path`, locked; -1 with errno set when none can be made.
int MakeTemporary(const fs::path& folder, const fs::path& path, fs::path* temporary) {
  for (;;) {
    std::string pattern = (folder / ("." + path.filename().string() + std::string(kPart) + "XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return -1;
    // A cleaner that took it before the lock did has removed it: make another.
    if (::flock(fd, LOCK_EX) == 0 && SameFile(fd, pattern)) {
      ::fchmod(fd, 0644);
      *temporary = pattern;
      return fd;
    }
    ::close(fd);
  }
}

}  // namespace

void RemoveUnfinishedFiles() {
  std::lock_guard guard(Lock());
  std::error_code ec;
  for (const fs::path& path : Unfinished()) fs::remove(path, ec);
}

std::string WriteWhole(const fs::path& path, const std::function<bool(const fs::path& temporary)>& write) {
  std::error_code ec;
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  fs::create_directories(folder, ec);
  if (ec) return "cannot make the folder " + folder.string() + ": " + ec.message();
  if (fs::is_directory(path, ec)) return "cannot write " + path.string() + ": it is a folder";
  RemoveEndedWrites(folder);
  fs::path temporary;
  const int fd = MakeTemporary(folder, path, &temporary);
  if (fd < 0) return "cannot write " + path.string() + ": " + std::strerror(errno);
  {
    std::lock_guard guard(Lock());
    Unfinished().insert(temporary);
  }
  std::string error;
  if (!write(temporary)) {
    error = "cannot write " + path.string();
  } else if (FaultPoint("write.renaming")) {
    error = "cannot write " + path.string() + ": " + std::strerror(errno);
  } else {
    fs::rename(temporary, path, ec);
    if (ec) error = "cannot write " + path.string() + ": " + ec.message();
  }
  std::lock_guard guard(Lock());
  if (!error.empty()) fs::remove(temporary, ec);
  Unfinished().erase(temporary);
  ::close(fd);
  return error;
}

std::string WriteWhole(const fs::path& path, std::string_view bytes) {
  return WriteWhole(path, [&](const fs::path& temporary) {
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
  });
}

}  // namespace unit
