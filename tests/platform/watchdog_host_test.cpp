// The stand-in's watchdog: a unit thread that holds the CPU without a kernel call is reported by its
// name, its process and its last call, and ends the host process; a host thread attached to the
// unit (a test, the front end) is not a unit thread and may take as long as its host work needs.
// The watchdog counts host seconds, so these tests take a few of them.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "kernel/kernel.h"
#include "wince.h"

namespace {

DWORD WINAPI Spinner(LPVOID) {
  Sleep(10);
  volatile unsigned long spins = 0;
  for (;;) spins = spins + 1;
  return 0;
}

unit::BootOptions OneSecond() {
  unit::BootOptions options;
  options.watchdogSeconds = 1;
  return options;
}

TEST(WatchdogDeathTest, NamesTheUnitThreadThatSpinsAndItsLastCall) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        unit::Kernel kernel(OneSecond());
        unit::Attachment attachment(kernel, u"spin.exe");
        HANDLE thread = CreateThread(NULL, 0, Spinner, NULL, 0, NULL);
        WaitForSingleObject(thread, INFINITE);
      },
      "unit: thread 0x[0-9a-f]+ \".*\" of spin.exe has held the CPU for 1 s without a kernel call \\(its last call: "
      "Sleep\\)");
}

TEST(Watchdog, LeavesAnAttachedHostThreadToItsWork) {
  unit::Kernel kernel(OneSecond());
  unit::Attachment attachment(kernel, u"host");
  // Host work (reading a large image, say) while the attached thread holds the CPU.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_EQ(WaitForSingleObject(GetCurrentThread(), 0), WAIT_TIMEOUT);
}

}  // namespace
