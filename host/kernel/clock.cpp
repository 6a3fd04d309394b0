// The unit's calendar clock and the proleptic Gregorian arithmetic behind SYSTEMTIME.
#include "clock.h"

namespace unit {

namespace {

constexpr FileTime kPerMillisecond = 10'000;
constexpr FileTime kPerDay = 86'400'000 * kPerMillisecond;
// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t kDays1601To1970 = 134'774;

bool IsLeap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int64_t year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

// Days since 1970-01-01 of a civil date, and back (H. Hinnant's algorithms).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

}  // namespace

std::optional<FileTime> ToFileTime(const CivilTime& c) {
  if (c.year < 1601 || c.year > 30827 || c.month < 1 || c.month > 12) return std::nullopt;
  if (c.day < 1 || c.day > DaysInMonth(c.year, c.month)) return std::nullopt;
  if (c.hour < 0 || c.hour > 23 || c.minute < 0 || c.minute > 59 || c.second < 0 || c.second > 59 ||
      c.milliseconds < 0 || c.milliseconds > 999)
    return std::nullopt;
  const int64_t days = DaysFromCivil(c.year, c.month, c.day) + kDays1601To1970;
  const int64_t ms = ((int64_t{c.hour} * 60 + c.minute) * 60 + c.second) * 1000 + c.milliseconds;
  return static_cast<FileTime>(days) * kPerDay + static_cast<FileTime>(ms) * kPerMillisecond;
}

std::optional<CivilTime> ToCivil(FileTime time) {
  if (time >> 63) return std::nullopt;
  const int64_t days = static_cast<int64_t>(time / kPerDay);
  int64_t ms = static_cast<int64_t>((time % kPerDay) / kPerMillisecond);
  CivilTime c{};
  int64_t year = 0;
  CivilFromDays(days - kDays1601To1970, year, c.month, c.day);
  c.year = static_cast<int>(year);
  c.dayOfWeek = static_cast<int>((days + 1) % 7);  // 1601-01-01 was a Monday
  c.milliseconds = static_cast<int>(ms % 1000);
  ms /= 1000;
  c.second = static_cast<int>(ms % 60);
  ms /= 60;
  c.minute = static_cast<int>(ms % 60);
  c.hour = static_cast<int>(ms / 60);
  return c;
}

const FileTime UnitClock::kDefaultStart = *ToFileTime({2027, 1, 0, 1, 0, 0, 0, 0});

FileTime UnitClock::Now() const {
  return static_cast<FileTime>(static_cast<int64_t>(start_ + kernel_.Now() * kPerMillisecond) + shift_);
}

void UnitClock::Set(FileTime time) { shift_ = static_cast<int64_t>(time) - static_cast<int64_t>(start_ + kernel_.Now() * kPerMillisecond); }

}  // namespace unit
