#include "files/whole_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

namespace fs = std::filesystem;

namespace unit {

namespace {

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::set<fs::path>& Unfinished() {
  static std::set<fs::path> unfinished;
  return unfinished;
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
  std::string pattern = (folder / ("." + path.filename().string() + ".part-XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return "cannot write " + path.string() + ": " + std::strerror(errno);
  ::fchmod(fd, 0644);
  ::close(fd);
  const fs::path temporary = pattern;
  {
    std::lock_guard guard(Lock());
    Unfinished().insert(temporary);
  }
  std::string error;
  if (!write(temporary)) {
    error = "cannot write " + path.string();
  } else {
    fs::rename(temporary, path, ec);
    if (ec) error = "cannot write " + path.string() + ": " + ec.message();
  }
  std::lock_guard guard(Lock());
  if (!error.empty()) fs::remove(temporary, ec);
  Unfinished().erase(temporary);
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
