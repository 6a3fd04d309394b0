// The times of the storage's entries. An entry keeps one time, its host file's modification time,
// which the unit sets from its own clock whenever it creates or writes a file: the creation, last
// access and last write times that the platform's calls give are all that time.
#pragma once

#include <sys/stat.h>

#include "kernel/clock.h"

namespace unit {

FileTime FileTimeOf(const struct stat& st);
// Sets the host file's time to `time`; 0 or a platform error code.
uint32_t SetFileTimeOf(int fd, FileTime time);
// Sets it to the unit's clock now.
uint32_t StampWithClock(int fd);

}  // namespace unit
