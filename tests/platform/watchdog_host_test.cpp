// The stand-in's watchdog: a unit program that holds the CPU without calling the platform halts
// the unit, which names each thread, what it waits on and its last call; the spinning program is
// ended where it spins. A host thread attached to the unit (a test, the front end) is not a unit
// thread and may take as long as its host work needs. The watchdog counts host seconds, so these
// tests take a few of them.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "kernel/kernel.h"
#include "loader/loader.h"
#include "wince.h"

namespace {

unit::BootOptions OneSecond() {
  unit::BootOptions options;
  options.watchdogSeconds = 1;
  return options;
}

TEST(Watchdog, HaltsTheUnitAndNamesTheThreadThatSpinsAndItsLastCall) {
  unit::Kernel kernel(OneSecond());
  if (!unit::FaultHandlersInstalled()) GTEST_SKIP() << "the sanitizers keep signal handlers of their own";
  kernel.Get<unit::Loader>().AddModuleDirectory(UNIT_MODULE_DIR);
  unit::Attachment attachment(kernel, u"host");
  PROCESS_INFORMATION pi = {};
  WCHAR spin[] = TEXT("spin");
  ASSERT_TRUE(CreateProcessW(TEXT("crasher.exe"), spin, NULL, NULL, FALSE, 0, NULL, NULL, NULL, &pi));
  const unit::RunResult result = kernel.RunUntilIdle(60 * 1000);
  EXPECT_FALSE(result.idle);
  EXPECT_NE(result.report.find("of crasher.exe has held the CPU for 1 s without a kernel call (its last call: "
                               "NKDbgPrintfW)"),
            std::string::npos)
      << result.report;
  EXPECT_NE(result.report.find("of crasher.exe, priority 251, running outside the platform, last call NKDbgPrintfW"),
            std::string::npos)
      << result.report;
  ASSERT_TRUE(kernel.Halted());
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 0x102u) << "the spinning program was ended";
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

TEST(Watchdog, LeavesAnAttachedHostThreadToItsWork) {
  unit::Kernel kernel(OneSecond());
  unit::Attachment attachment(kernel, u"host");
  // Host work (reading a large image, say) while the attached thread holds the CPU.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_EQ(WaitForSingleObject(GetCurrentThread(), 0), WAIT_TIMEOUT);
  EXPECT_FALSE(kernel.Halted());
}

}  // namespace
