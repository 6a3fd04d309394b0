// Open files of the unit's storage.
#include "files/file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/file_times.h"
#include "files/storage.h"
#include "wince/errors.h"

namespace unit {

File::~File() { ::close(fd_); }

uint32_t File::Read(void* buffer, uint32_t size, uint32_t* done) {
  *done = 0;
  if (!read_) return ERROR_ACCESS_DENIED;
  if (!buffer && size) return ERROR_INVALID_PARAMETER;
  auto* bytes = static_cast<char*>(buffer);
  while (*done < size) {
    ssize_t n = ::pread(fd_, bytes + *done, size - *done, static_cast<off_t>(position_));
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrorFromErrno(errno);
    }
    if (n == 0) break;
    *done += static_cast<uint32_t>(n);
    position_ += static_cast<uint64_t>(n);
  }
  return 0;
}

uint32_t File::Write(const void* buffer, uint32_t size, uint32_t* done) {
  *done = 0;
  if (!write_) return ERROR_ACCESS_DENIED;
  if (!buffer && size) return ERROR_INVALID_PARAMETER;
  const auto* bytes = static_cast<const char*>(buffer);
  while (*done < size) {
    ssize_t n = ::pwrite(fd_, bytes + *done, size - *done, static_cast<off_t>(position_));
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrorFromErrno(errno);
    }
    *done += static_cast<uint32_t>(n);
    position_ += static_cast<uint64_t>(n);
  }
  // A write is a change: the file takes the unit's time.
  return size ? StampWithClock(fd_) : 0;
}

uint32_t File::IoControl(uint32_t, void*, uint32_t, void*, uint32_t, uint32_t*) { return ERROR_NOT_SUPPORTED; }

uint32_t File::Size(uint64_t* size) const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return ErrorFromErrno(errno);
  *size = static_cast<uint64_t>(st.st_size);
  return 0;
}

uint32_t File::SetEnd() {
  if (::ftruncate(fd_, static_cast<off_t>(position_)) != 0) return ErrorFromErrno(errno);
  return StampWithClock(fd_);
}

uint32_t File::Time(FileTime* time) const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return ErrorFromErrno(errno);
  *time = FileTimeOf(st);
  return 0;
}

uint32_t File::SetTime(FileTime time) { return SetFileTimeOf(fd_, time); }

}  // namespace unit
