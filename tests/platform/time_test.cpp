// Conformance of the calendar clock: SYSTEMTIME and FILETIME, their conversions, the time zone and
// the performance counter.
#include "harness.h"

namespace {

ULONGLONG Value(const FILETIME& time) { return ((ULONGLONG)time.dwHighDateTime << 32) | time.dwLowDateTime; }

FILETIME MakeFileTime(ULONGLONG value) {
  FILETIME time;
  time.dwLowDateTime = (DWORD)value;
  time.dwHighDateTime = (DWORD)(value >> 32);
  return time;
}

SYSTEMTIME Date(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0, WORD ms = 0) {
  SYSTEMTIME time = {year, month, 0, day, hour, minute, second, ms};
  return time;
}

}  // namespace

TEST_F(PlatformTest, SystemTimesAndFileTimesConvertBothWays) {
  struct Case {
    SYSTEMTIME date;
    ULONGLONG fileTime;
    WORD dayOfWeek;
  };
  const Case cases[] = {
      {Date(1601, 1, 1), 0, 1},                                  // the epoch, a Monday
      {Date(1970, 1, 1), 116444736000000000ULL, 4},              // the C runtime's epoch
      {Date(2000, 2, 29, 12, 34, 56, 789), 125963012967890000ULL, 2},  // a leap day of a leap century
      {Date(2027, 1, 4, 8, 0), 134435232000000000ULL, 1},
      {Date(30827, 12, 31, 23, 59, 59, 999), 9223149887999990000ULL, 5},
  };
  for (const Case& c : cases) {
    FILETIME fileTime = {};
    ASSERT_TRUE(SystemTimeToFileTime(&c.date, &fileTime)) << c.date.wYear;
    EXPECT_EQ(Value(fileTime), c.fileTime) << c.date.wYear;
    SYSTEMTIME back = {};
    ASSERT_TRUE(FileTimeToSystemTime(&fileTime, &back)) << c.date.wYear;
    EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek) << c.date.wYear;
    back.wDayOfWeek = 0;
    EXPECT_EQ(memcmp(&back, &c.date, sizeof back), 0) << c.date.wYear;
  }
  // The day of the week given is not read.
  SYSTEMTIME wrongDay = Date(2027, 1, 4);
  wrongDay.wDayOfWeek = 6;
  FILETIME fileTime;
  EXPECT_TRUE(SystemTimeToFileTime(&wrongDay, &fileTime));
}

TEST_F(PlatformTest, DatesThatDoNotExistAreRefused) {
  const SYSTEMTIME refused[] = {
      Date(1600, 12, 31), Date(2027, 0, 1),  Date(2027, 13, 1),        Date(2027, 1, 0),
      Date(2027, 4, 31),  Date(2027, 1, 1, 24),
      Date(2027, 1, 1, 0, 60), Date(2027, 1, 1, 0, 0, 60), Date(2027, 1, 1, 0, 0, 0, 1000),
  };
  for (const SYSTEMTIME& date : refused) {
    FILETIME fileTime = MakeFileTime(42);
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(SystemTimeToFileTime(&date, &fileTime))
        << date.wYear << "-" << date.wMonth << "-" << date.wDay << " " << date.wHour << ":" << date.wMinute << ":"
        << date.wSecond << "." << date.wMilliseconds;
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  }
  // The 29th of February of a year that is not a leap year (Wine takes it as the 1st of March).
  const SYSTEMTIME notLeapDays[] = {Date(2026, 2, 29), Date(1900, 2, 29)};
  for (const SYSTEMTIME& date : notLeapDays) {
    FILETIME fileTime;
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(SystemTimeToFileTime(&date, &fileTime), PerPlatform<BOOL>(FALSE, TRUE)) << date.wYear;
    EXPECT_EQ(GetLastError(), PerPlatform<DWORD>(ERROR_INVALID_PARAMETER, ERROR_SUCCESS)) << date.wYear;
  }
  // A FILETIME is a count below 2^63.
  FILETIME tooLate = MakeFileTime(0x8000000000000000ULL);
  SYSTEMTIME time;
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &time));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST_F(PlatformTest, CompareFileTimeOrdersTheWholeCount) {
  struct Case {
    ULONGLONG a, b;
    LONG result;
  };
  const Case cases[] = {
      {5, 5, 0},
      {4, 5, -1},
      {0x100000000ULL, 0xFFFFFFFFULL, 1},  // the high part counts first
      {0x1FFFFFFFFULL, 0x200000000ULL, -1},
  };
  for (const Case& c : cases) {
    FILETIME a = MakeFileTime(c.a), b = MakeFileTime(c.b);
    EXPECT_EQ(CompareFileTime(&a, &b), c.result) << c.a << " " << c.b;
    EXPECT_EQ(CompareFileTime(&b, &a), -c.result) << c.a << " " << c.b;
  }
}

TEST_F(PlatformTest, LocalFileTimesAreTheZonesBiasAway) {
  TIME_ZONE_INFORMATION zone;
  DWORD id = GetTimeZoneInformation(&zone);
  ASSERT_NE(id, (DWORD)TIME_ZONE_ID_INVALID);
  FILETIME utc = MakeFileTime(134435232000000000ULL), local, back;
  ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
  EXPECT_EQ(Value(back), Value(utc));
  LONG bias = zone.Bias + (id == TIME_ZONE_ID_DAYLIGHT ? zone.DaylightBias : id == TIME_ZONE_ID_STANDARD ? zone.StandardBias : 0);
  EXPECT_EQ((LONGLONG)(Value(utc) - Value(local)), (LONGLONG)bias * 60 * 10000000);
  if (OnTheUnit()) {
    // The unit keeps Coordinated Universal Time, without daylight saving.
    EXPECT_EQ(id, (DWORD)TIME_ZONE_ID_UNKNOWN);
    EXPECT_EQ(zone.Bias, 0);
    EXPECT_EQ(WString(zone.StandardName), WString(TEXT("Coordinated Universal Time")));
    EXPECT_EQ(zone.StandardDate.wMonth, 0) << "no change to daylight saving";
  }
}

TEST_F(PlatformTest, TheClockStartsAtItsDateAndRunsOnUnitTime) {
  UNIT_ONLY("the unit's clock and virtual time");
  SYSTEMTIME now;
  GetSystemTime(&now);
  FILETIME start;
  ASSERT_TRUE(SystemTimeToFileTime(&now, &start));
  FILETIME boot;
  SYSTEMTIME bootDate = Date(2027, 1, 1);
  SystemTimeToFileTime(&bootDate, &boot);
  EXPECT_EQ(Value(start) - Value(boot), (ULONGLONG)GetTickCount() * 10000) << "the default start date";
  EXPECT_EQ(now.wDayOfWeek, 5) << "2027-01-01 is a Friday";

  Sleep(61500);
  SYSTEMTIME later, local;
  GetSystemTime(&later);
  GetLocalTime(&local);
  EXPECT_EQ(memcmp(&later, &local, sizeof later), 0) << "local time is the system time";
  FILETIME laterFile;
  SystemTimeToFileTime(&later, &laterFile);
  EXPECT_EQ(Value(laterFile) - Value(start), 61500ULL * 10000);

  SYSTEMTIME set = Date(2030, 6, 15, 23, 59, 59, 500);
  ASSERT_TRUE(SetLocalTime(&set));
  Sleep(700);
  GetLocalTime(&now);
  EXPECT_EQ(now.wYear, 2030);
  EXPECT_EQ(now.wMonth, 6);
  EXPECT_EQ(now.wDay, 16);
  EXPECT_EQ(now.wHour, 0);
  EXPECT_EQ(now.wSecond, 0);
  EXPECT_EQ(now.wMilliseconds, 200);
  EXPECT_EQ(now.wDayOfWeek, 0) << "a Sunday";

  // A date that does not exist leaves the clock alone.
  SYSTEMTIME refused = Date(2030, 2, 30);
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(SetLocalTime(&refused));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(SetLocalTime(NULL));
  GetSystemTime(&later);
  EXPECT_EQ(later.wYear, 2030);
}

TEST_F(PlatformTest, ThePerformanceCounterRunsWithTheClock) {
  LARGE_INTEGER frequency, first, second;
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  EXPECT_GT(frequency.QuadPart, 0);
  ASSERT_TRUE(QueryPerformanceCounter(&first));
  Sleep(20);
  ASSERT_TRUE(QueryPerformanceCounter(&second));
  EXPECT_GE(second.QuadPart - first.QuadPart, frequency.QuadPart * 20 / 1000 * 9 / 10);
  if (OnTheUnit()) {
    // Without a finer counter on the board the counter is the tick count.
    EXPECT_EQ(frequency.QuadPart, 1000);
    EXPECT_EQ(second.QuadPart - first.QuadPart, 20);
    EXPECT_EQ(second.QuadPart, (LONGLONG)GetTickCount());
  }
}

TEST_F(PlatformTest, TimeCallsRefuseMissingRecords) {
  UNIT_ONLY("the desktop faults on a null record");
  FILETIME fileTime = {};
  SYSTEMTIME time = Date(2027, 1, 1);
  struct Case {
    const char* call;
    BOOL result;
  };
  const Case cases[] = {
      {"SystemTimeToFileTime(NULL, ...)", SystemTimeToFileTime(NULL, &fileTime)},
      {"SystemTimeToFileTime(..., NULL)", SystemTimeToFileTime(&time, NULL)},
      {"FileTimeToSystemTime(NULL, ...)", FileTimeToSystemTime(NULL, &time)},
      {"FileTimeToLocalFileTime(NULL, ...)", FileTimeToLocalFileTime(NULL, &fileTime)},
      {"LocalFileTimeToFileTime(..., NULL)", LocalFileTimeToFileTime(&fileTime, NULL)},
      {"QueryPerformanceCounter(NULL)", QueryPerformanceCounter(NULL)},
      {"QueryPerformanceFrequency(NULL)", QueryPerformanceFrequency(NULL)},
      {"GetTimeZoneInformation(NULL)", GetTimeZoneInformation(NULL) != TIME_ZONE_ID_INVALID},
  };
  for (const Case& c : cases) EXPECT_FALSE(c.result) << c.call;
  SetLastError(ERROR_SUCCESS);
  GetSystemTime(NULL);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}
