// An idle unit costs the host no CPU: while an attached host thread does host work, every unit
// thread's host thread sleeps in the host kernel, whether it waits for an object, for a timer or for
// its turn, and a thread woken from that sleep takes the CPU as before. What is checked is what the
// host shows (the state of each task in /proc), never how long anything took.
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "kernel/kernel.h"
#include "wince.h"

namespace {

HANDLE g_event;
int g_ran;  // unit threads run one at a time

DWORD WINAPI EventWaiter(LPVOID) {
  WaitForSingleObject(g_event, INFINITE);
  ++g_ran;
  return 0;
}

DWORD WINAPI LongSleeper(LPVOID) {
  Sleep(60000);
  return 0;
}

DWORD WINAPI Latecomer(LPVOID) {
  ++g_ran;
  return 0;
}

// The host threads of this process other than the caller that are not asleep, with their states
// ("R" runs or waits for a CPU, as a thread that yields in a loop does); empty when all sleep.
std::string Awake() {
  std::string awake;
  const std::string self = std::to_string(gettid());
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    const std::string tid = task.path().filename().string();
    if (tid == self) continue;
    std::ifstream in(task.path() / "stat");
    const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const size_t name = stat.rfind(')');
    if (name == std::string::npos || name + 2 >= stat.size()) continue;  // the task has just ended
    const char state = stat[name + 2];
    if (state != 'S') awake += " " + tid + ":" + state;
  }
  return awake;
}

// Host work on the unit's CPU: yields it, as a busy host would give it to other threads now and
// then, until every other thread sleeps; a bounded number of times, so that a thread that never
// goes to sleep fails the test instead of hanging it.
std::string AwakeAfterHostWork() {
  std::string awake;
  for (long turn = 0; turn < 1'000'000; ++turn) {
    if (turn % 64 == 0 && (awake = Awake()).empty()) break;
    sched_yield();
  }
  return awake;
}

class IdleUnit : public ::testing::TestWithParam<bool> {};

TEST_P(IdleUnit, EveryUnitThreadSleepsInTheHostWhileTheAttachedThreadWorks) {
  unit::BootOptions options;
  options.oneCpu = GetParam();
  unit::Kernel kernel(options);
  unit::Attachment attachment(kernel, u"test.exe");
  g_ran = 0;
  g_event = CreateEventW(NULL, FALSE, FALSE, NULL);
  HANDLE waiter = CreateThread(NULL, 0, EventWaiter, NULL, 0, NULL);
  HANDLE sleeper = CreateThread(NULL, 0, LongSleeper, NULL, 0, NULL);
  Sleep(0);  // both run and block: one on the event, one on its timer
  // Ready, but the attached thread keeps the CPU while it works on the host.
  HANDLE latecomer = CreateThread(NULL, 0, Latecomer, NULL, 0, NULL);
  EXPECT_EQ(AwakeAfterHostWork(), "");
  EXPECT_EQ(g_ran, 0);

  // Out of that sleep, each takes the CPU when it is handed to it.
  SetEvent(g_event);
  EXPECT_EQ(WaitForSingleObject(waiter, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(latecomer, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(g_ran, 2);
  EXPECT_EQ(WaitForSingleObject(sleeper, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(kernel.Now(), 60000u);
  for (HANDLE handle : {waiter, sleeper, latecomer, g_event}) CloseHandle(handle);
}

INSTANTIATE_TEST_SUITE_P(Cpu, IdleUnit, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "OneHostCpu" : "Unpinned"; });

}  // namespace
