// The unit's virtual clock on the stand-in: a minute of sleeping threads runs in no time and the
// same inputs always give the same run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "wince.h"

namespace {

DWORD WINAPI Sleeper(LPVOID param) {
  const DWORD step = (DWORD)(UINT_PTR)param;
  for (DWORD slept = 0; slept + step <= 60000; slept += step) {
    Sleep(step);
    NKDbgPrintfW(TEXT("sleeper %u woke at %u\r\n"), step, GetTickCount());
  }
  return 0;
}

struct Trace {
  std::vector<std::u16string> texts;
  std::vector<uint64_t> times;
  std::vector<uint32_t> threads;
  uint64_t end = 0;
  bool operator==(const Trace&) const = default;
};

Trace OneMinute() {
  unit::Kernel kernel;
  Trace run;
  {
    unit::Attachment attachment(kernel, u"test.exe");
    // Three threads, two priorities, steps that meet now and then so ties must break the same way.
    HANDLE threads[3] = {CreateThread(NULL, 0, Sleeper, (LPVOID)700, 0, NULL),
                         CreateThread(NULL, 0, Sleeper, (LPVOID)1000, 0, NULL),
                         CreateThread(NULL, 0, Sleeper, (LPVOID)1500, 0, NULL)};
    CeSetThreadPriority(threads[1], 200);
    for (HANDLE thread : threads) EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    run.end = kernel.Now();
    for (const auto& line : kernel.log().Lines()) {
      run.texts.push_back(line.text);
      run.times.push_back(line.time);
      run.threads.push_back(line.threadId);
    }
  }
  return run;
}

}  // namespace

TEST(VirtualTime, AMinuteOfSleepsIsTheSameRunEveryTime) {
  const Trace first = OneMinute();
  EXPECT_EQ(first.end, 60000u);
  EXPECT_EQ(first.texts.size(), 85u + 60u + 40u);
  // At 21 s all three wake together: the urgent thread first, then the others in the order in which
  // they went to sleep.
  std::vector<std::u16string> at21;
  for (size_t i = 0; i < first.times.size(); ++i)
    if (first.times[i] == 21000) at21.push_back(first.texts[i]);
  EXPECT_EQ(at21, (std::vector<std::u16string>{u"sleeper 1000 woke at 21000\r\n", u"sleeper 1500 woke at 21000\r\n",
                                                u"sleeper 700 woke at 21000\r\n"}));
  for (int i = 1; i < 100; ++i) {
    Trace again = OneMinute();
    ASSERT_TRUE(again == first) << "run " << i << " differs";
  }
}

namespace {

DWORD WINAPI Poller(LPVOID) {
  for (;;) Sleep(200);
}

}  // namespace

TEST(VirtualTime, AUnitThatNeverSettlesIsReportedWithWhatEachThreadDoes) {
  unit::Kernel kernel;
  unit::Attachment attachment(kernel, u"test.exe");
  HANDLE poller = CreateThread(NULL, 0, Poller, NULL, 0, NULL);
  CeSetThreadPriority(poller, 201);
  unit::RunResult result = kernel.RunUntilIdle(1000);
  EXPECT_FALSE(result.idle);
  EXPECT_EQ(kernel.Now(), 1000u) << "the run stops at its limit";
  EXPECT_NE(result.report.find("priority 201, blocked in Sleep"), std::string::npos) << result.report;
}

TEST(VirtualTimeDeathTest, AWaitThatCanNeverEndIsReportedAsADeadlock) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        unit::Kernel kernel;
        unit::Attachment attachment(kernel, u"test.exe");
        HANDLE never = CreateEventW(NULL, FALSE, FALSE, TEXT("NeverSet"));
        WaitForSingleObject(never, INFINITE);
      },
      "deadlock.*blocked in WaitForSingleObject on event \"NeverSet\"");
}
