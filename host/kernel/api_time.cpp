// Exported calls: the calendar clock, FILETIME and SYSTEMTIME, the time zone and the performance
// counter.
#include "clock.h"
#include "kernel.h"
#include "wince.h"

using namespace unit;

namespace {

// The unit has no counter finer than its clock, so the counter is the tick count, as the
// platform's default is when the board brings none.
constexpr LONGLONG kPerformanceFrequency = 1000;

FileTime FromFiletime(const FILETIME& time) {
  return (static_cast<FileTime>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME ToFiletime(FileTime time) {
  return FILETIME{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
}

SYSTEMTIME ToSystemTime(const CivilTime& c) {
  return SYSTEMTIME{static_cast<WORD>(c.year),   static_cast<WORD>(c.month),  static_cast<WORD>(c.dayOfWeek),
                    static_cast<WORD>(c.day),    static_cast<WORD>(c.hour),   static_cast<WORD>(c.minute),
                    static_cast<WORD>(c.second), static_cast<WORD>(c.milliseconds)};
}

std::optional<FileTime> FromSystemTime(const SYSTEMTIME& s) {
  return ToFileTime({s.wYear, s.wMonth, s.wDayOfWeek, s.wDay, s.wHour, s.wMinute, s.wSecond, s.wMilliseconds});
}

void ReadClock(LPSYSTEMTIME time) {
  if (!time) {
    SetError(ERROR_INVALID_PARAMETER);
    return;
  }
  *time = ToSystemTime(*ToCivil(TheKernel().Get<UnitClock>().Now()));
}

BOOL SetClock(const SYSTEMTIME* time) {
  std::optional<FileTime> value = time ? FromSystemTime(*time) : std::nullopt;
  if (!value) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  TheKernel().Get<UnitClock>().Set(*value);
  return TRUE;
}

// The zone is UTC, so local and system times are one.
BOOL SameFileTime(const FILETIME* from, LPFILETIME to) {
  if (!from || !to) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *to = *from;
  return TRUE;
}

void CopyName(WCHAR (&to)[32], const char* name) {
  size_t i = 0;
  for (; name[i] && i + 1 < 32; ++i) to[i] = static_cast<WCHAR>(name[i]);
  to[i] = 0;
}

}  // namespace

extern "C" {

void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime) {
  UNIT_CALL("GetSystemTime");
  ReadClock(lpSystemTime);
}

void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime) {
  UNIT_CALL("GetLocalTime");
  ReadClock(lpSystemTime);
}

BOOL WINAPI SetSystemTime(const SYSTEMTIME* lpSystemTime) {
  UNIT_CALL("SetSystemTime");
  return SetClock(lpSystemTime);
}

BOOL WINAPI SetLocalTime(const SYSTEMTIME* lpSystemTime) {
  UNIT_CALL("SetLocalTime");
  return SetClock(lpSystemTime);
}

BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime) {
  UNIT_CALL("SystemTimeToFileTime");
  std::optional<FileTime> value = lpSystemTime ? FromSystemTime(*lpSystemTime) : std::nullopt;
  if (!value || !lpFileTime) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpFileTime = ToFiletime(*value);
  return TRUE;
}

BOOL WINAPI FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
  UNIT_CALL("FileTimeToSystemTime");
  std::optional<CivilTime> civil = lpFileTime ? ToCivil(FromFiletime(*lpFileTime)) : std::nullopt;
  if (!civil || !lpSystemTime) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpSystemTime = ToSystemTime(*civil);
  return TRUE;
}

BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime) {
  UNIT_CALL("FileTimeToLocalFileTime");
  return SameFileTime(lpFileTime, lpLocalFileTime);
}

BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime) {
  UNIT_CALL("LocalFileTimeToFileTime");
  return SameFileTime(lpLocalFileTime, lpFileTime);
}

LONG WINAPI CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2) {
  UNIT_CALL("CompareFileTime");
  if (!lpFileTime1 || !lpFileTime2) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const FileTime a = FromFiletime(*lpFileTime1), b = FromFiletime(*lpFileTime2);
  return a < b ? -1 : a > b ? 1 : 0;
}

DWORD WINAPI GetTimeZoneInformation(LPTIME_ZONE_INFORMATION lpTimeZoneInformation) {
  UNIT_CALL("GetTimeZoneInformation");
  if (!lpTimeZoneInformation) {
    SetError(ERROR_INVALID_PARAMETER);
    return TIME_ZONE_ID_INVALID;
  }
  *lpTimeZoneInformation = TIME_ZONE_INFORMATION{};
  CopyName(lpTimeZoneInformation->StandardName, "Coordinated Universal Time");
  CopyName(lpTimeZoneInformation->DaylightName, "Coordinated Universal Time");
  return TIME_ZONE_ID_UNKNOWN;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount) {
  UNIT_CALL("QueryPerformanceCounter");
  if (!lpPerformanceCount) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  lpPerformanceCount->QuadPart = static_cast<LONGLONG>(TheKernel().Now());
  return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency) {
  UNIT_CALL("QueryPerformanceFrequency");
  if (!lpFrequency) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  lpFrequency->QuadPart = kPerformanceFrequency;
  return TRUE;
}

}  // extern "C"
