// File times between the host's nanoseconds since 1970 and the platform's 100-nanosecond
// intervals since 1601.
#include "files/file_times.h"

#include <cerrno>

#include "files/storage.h"

namespace unit {
namespace {

constexpr int64_t kFrom1601To1970 = 116444736000000000;  // in 100-nanosecond intervals

}  // namespace

FileTime FileTimeOf(const struct stat& st) {
  int64_t intervals = static_cast<int64_t>(st.st_mtim.tv_sec) * 10000000 + st.st_mtim.tv_nsec / 100;
  return static_cast<FileTime>(intervals + kFrom1601To1970);
}

uint32_t SetFileTimeOf(int fd, FileTime time) {
  int64_t since1970 = static_cast<int64_t>(time) - kFrom1601To1970;
  int64_t seconds = since1970 / 10000000;
  int64_t rest = since1970 % 10000000;
  if (rest < 0) {
    rest += 10000000;
    --seconds;
  }
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds);
  times[0].tv_nsec = times[1].tv_nsec = static_cast<long>(rest * 100);
  if (::futimens(fd, times) != 0) return ErrorFromErrno(errno);
  return 0;
}

uint32_t StampWithClock(int fd) { return SetFileTimeOf(fd, TheKernel().Get<UnitClock>().Now()); }

}  // namespace unit
