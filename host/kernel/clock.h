// The unit's calendar clock: the date and time it started at, plus unit time since boot, shifted by
// whatever SetSystemTime or SetLocalTime made of it. Its zone is Coordinated Universal Time, without
// daylight saving, so that a script's dates read the same on every host.
#pragma once

#include <cstdint>
#include <optional>

#include "kernel.h"

namespace unit {

// 100-nanosecond intervals since 1601-01-01 (the platform's FILETIME).
using FileTime = uint64_t;

// The calendar fields of a FILETIME, as SYSTEMTIME holds them.
struct CivilTime {
  int year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};

// Whether the fields name a real moment from 1601 to 30827, as SystemTimeToFileTime asks.
std::optional<FileTime> ToFileTime(const CivilTime& civil);
// A FILETIME's fields; none at or past 2^63, which the platform refuses.
std::optional<CivilTime> ToCivil(FileTime time);

class UnitClock : public Service {
 public:
  // 2027-01-01 00:00:00: a unit whose script names no date starts there.
  static const FileTime kDefaultStart;

  explicit UnitClock(Kernel& kernel) : kernel_(kernel), start_(kernel.options().clockStart.value_or(kDefaultStart)) {}

  FileTime Now() const;
  // From now on the clock reads `time`, and runs on with unit time.
  void Set(FileTime time);

 private:
  Kernel& kernel_;
  FileTime start_;
  int64_t shift_ = 0;
};

}  // namespace unit
