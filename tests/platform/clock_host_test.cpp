// The unit's clock on the stand-in: it starts at the date the unit boots with.
#include <gtest/gtest.h>

#include "kernel/kernel.h"
#include "wince.h"

TEST(UnitClock, StartsAtTheBootDateAndRunsOnUnitTime) {
  unit::BootOptions options;
  options.clockStart = 134435232000000000ULL;  // 2027-01-04 08:00
  unit::Kernel kernel(options);
  unit::Attachment attachment(kernel, u"test.exe");
  Sleep(90500);
  SYSTEMTIME now;
  GetLocalTime(&now);
  const SYSTEMTIME expected = {2027, 1, 1, 4, 8, 1, 30, 500};
  EXPECT_EQ(memcmp(&now, &expected, sizeof now), 0)
      << now.wYear << "-" << now.wMonth << "-" << now.wDay << " " << now.wHour << ":" << now.wMinute << ":"
      << now.wSecond << "." << now.wMilliseconds << " day " << now.wDayOfWeek;
}
