// Idle with programs that tick: a periodic timer that has gone off, or a thread that has done
// nothing but sleep in a loop for a while, no longer keeps the unit from being idle, while a
// one-shot timer, a bounded retry loop and a thread with messages waiting still do. What is checked
// is the unit time a run to idle ends at and the lines the threads logged.
#include <gtest/gtest.h>

#include <string>

#include "kernel/kernel.h"
#include "kernel/scheduler.h"
#include "kernel/text.h"
#include "wince.h"

namespace {

// A thread timer of one second, counted in the log; the message loop never ends.
DWORD WINAPI PeriodicTimer(LPVOID) {
  SetTimer(NULL, 0, 1000, NULL);
  MSG msg;
  int ticks = 0;
  while (GetMessageW(&msg, NULL, 0, 0) > 0)
    if (msg.message == WM_TIMER) NKDbgPrintfW(TEXT("tick %d\r\n"), ++ticks);
  return 0;
}

// A timer used once: it goes off after two seconds and is killed.
DWORD WINAPI OneShotTimer(LPVOID) {
  const UINT_PTR id = SetTimer(NULL, 0, 2000, NULL);
  MSG msg;
  while (GetMessageW(&msg, NULL, 0, 0) > 0) {
    if (msg.message != WM_TIMER) continue;
    KillTimer(NULL, id);
    NKDbgPrintfW(TEXT("once\r\n"));
  }
  return 0;
}

// Sleeps a second at a time for ever, looking at its queue each round.
DWORD WINAPI SleepLoop(LPVOID) {
  for (int round = 1;; ++round) {
    Sleep(1000);
    MSG msg;
    while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) NKDbgPrintfW(TEXT("took %u\r\n"), msg.message);
  }
}

// A retry loop with an end, as the unit's own programs have: eight rounds of a second.
DWORD WINAPI BoundedLoop(LPVOID) {
  for (int round = 0; round < 8; ++round) Sleep(1000);
  NKDbgPrintfW(TEXT("gave up\r\n"));
  return 0;
}

HANDLE g_beat;

// Sets the event every second; a thread of its own that only ticks.
DWORD WINAPI Beater(LPVOID) {
  for (;;) {
    Sleep(1000);
    SetEvent(g_beat);
  }
}

// Waits for the beat with a time limit it never reaches: it is woken by the beat, never by itself.
DWORD WINAPI BeatWaiter(LPVOID) {
  for (;;) WaitForSingleObject(g_beat, 5000);
}

struct TickingUnit : ::testing::Test {
  unit::Kernel kernel;
  unit::Attachment attachment{kernel, u"test.exe"};

  bool Logged(std::u16string_view text) { return kernel.log().Find(text, 0) != unit::DebugLog::npos; }
};

TEST_F(TickingUnit, APeriodicTimerKeepsTheUnitBusyUntilItHasGoneOffOnce) {
  CloseHandle(CreateThread(NULL, 0, PeriodicTimer, NULL, 0, NULL));
  ASSERT_TRUE(kernel.RunUntilIdle().idle);
  EXPECT_EQ(kernel.Now(), 1000u);
  EXPECT_TRUE(Logged(u"tick 1"));
  // From then on the unit is idle at once, and time still brings the ticks.
  ASSERT_TRUE(kernel.RunUntilIdle().idle);
  EXPECT_EQ(kernel.Now(), 1000u);
  kernel.RunFor(3000);
  EXPECT_TRUE(Logged(u"tick 4"));
  EXPECT_FALSE(Logged(u"tick 5"));
}

TEST_F(TickingUnit, AOneShotTimerIsWaitedFor) {
  CloseHandle(CreateThread(NULL, 0, OneShotTimer, NULL, 0, NULL));
  ASSERT_TRUE(kernel.RunUntilIdle().idle);
  EXPECT_EQ(kernel.Now(), 2000u);
  EXPECT_TRUE(Logged(u"once"));
}

TEST_F(TickingUnit, ASleepLoopTicksOnceItHasSleptAloneForTheTickingTime) {
  DWORD loopId = 0;
  HANDLE loop = CreateThread(NULL, 0, SleepLoop, NULL, 0, &loopId);
  ASSERT_TRUE(kernel.RunUntilIdle().idle);
  // Its first wake-up at 1 s begins the streak.
  EXPECT_EQ(kernel.Now(), 1000u + unit::Scheduler::kTickingMs);

  // A message waiting for it is work: the unit runs until the thread has taken it.
  PostThreadMessageW(loopId, WM_USER + 7, 0, 0);
  ASSERT_TRUE(kernel.RunUntilIdle().idle);
  EXPECT_EQ(kernel.Now(), 12000u);
  EXPECT_TRUE(Logged(u"took 1031"));
  CloseHandle(loop);
}

TEST_F(TickingUnit, ABoundedRetryLoopRunsToItsEnd) {
  CloseHandle(CreateThread(NULL, 0, BoundedLoop, NULL, 0, NULL));
  ASSERT_TRUE(kernel.RunUntilIdle().idle);
  EXPECT_EQ(kernel.Now(), 8000u);
  EXPECT_TRUE(Logged(u"gave up"));
}

TEST_F(TickingUnit, AnIdleThatNeverComesNamesTheThreadThatKeepsTheUnitBusy) {
  g_beat = CreateEventW(NULL, FALSE, FALSE, NULL);
  CloseHandle(CreateThread(NULL, 0, Beater, NULL, 0, NULL));
  DWORD waiterId = 0;
  HANDLE waiter = CreateThread(NULL, 0, BeatWaiter, NULL, 0, &waiterId);
  const unit::RunResult result = kernel.RunUntilIdle(60000);
  ASSERT_FALSE(result.idle);
  EXPECT_EQ(kernel.Now(), 60000u);
  char waiterName[32];
  std::snprintf(waiterName, sizeof waiterName, "thread 0x%04x", static_cast<unsigned>(waiterId));
  // Only the waiter is named: the beater ticks.
  EXPECT_NE(result.report.find("what keeps it busy:\n  " + std::string(waiterName)), std::string::npos)
      << result.report;
  EXPECT_NE(result.report.find("it wakes by itself at 65000 ms"), std::string::npos) << result.report;
  EXPECT_EQ(result.report.find("\n  thread", result.report.find(waiterName)), std::string::npos) << result.report;
  CloseHandle(waiter);
  CloseHandle(g_beat);
}

}  // namespace
