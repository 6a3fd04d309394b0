// A unit program that faults is ended as the device ends it, and nothing else: the device's report
// and a backtrace naming the faulting function in the debug output, the process ended with the
// exception's code (its threads, windows and handles let go, a wait on it returned), and the unit
// goes on. Each case starts crasher.exe (tests/platform/modules) with the fault to make.
#include <gtest/gtest.h>

#include <cstring>

#include "harness.h"
#include "kernel/kernel.h"

namespace {

struct Fault {
  const char* commandLine;
  DWORD code;
  const char* exception;  // the report's first line begins with it
  const char* function;   // the faulting function, as the backtrace names it
};

class Faults : public PlatformTest, public ::testing::WithParamInterface<Fault> {};

std::string Log() {
  std::string out;
  for (const auto& line : DebugLines())
    for (char16_t c : line) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

TEST_P(Faults, EndTheProgramWithTheDevicesReportAndTheUnitGoesOn) {
  if (!unit::FaultHandlersInstalled()) GTEST_SKIP() << "the sanitizers keep fault handlers of their own";
  const Fault& fault = GetParam();
  WString commandLine(fault.commandLine, fault.commandLine + std::strlen(fault.commandLine));
  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(CreateProcessW(TEXT("crasher.exe"), commandLine.data(), NULL, NULL, FALSE, 0, NULL, NULL, NULL, &pi));
  ASSERT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, fault.code);

  const std::string log = Log();
  EXPECT_NE(log.find(std::string("Exception '") + fault.exception), std::string::npos) << log;
  EXPECT_NE(log.find(std::string(" ") + fault.function + " (/"), std::string::npos) << log;
  EXPECT_NE(log.find("crasher.cpp:"), std::string::npos) << "files and lines: " << log;
  EXPECT_EQ(log.find("crasher: still running"), std::string::npos) << "nothing of the program runs after its fault";
  ASSERT_EQ(unit::TheKernel().Crashes().size(), 1u);
  EXPECT_EQ(unit::TheKernel().Crashes()[0].program, u"crasher.exe");

  unit::Process* process = nullptr;
  for (const auto& candidate : unit::TheKernel().Processes())
    if (candidate->id() == pi.dwProcessId) process = candidate.get();
  ASSERT_NE(process, nullptr);
  EXPECT_TRUE(unit::TheKernel().HeldBy(*process).empty()) << "its threads, windows and handles are let go";
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);

  // The unit goes on: another program starts, runs and ends as it should.
  WCHAR again[] = TEXT("none");
  ASSERT_TRUE(CreateProcessW(TEXT("crasher.exe"), again, NULL, NULL, FALSE, 0, NULL, NULL, NULL, &pi));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 0u);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Faults,
    ::testing::Values(Fault{"null-write", 0xC0000005, "Access Violation' (14)", "CrashNullWrite"},
                      Fault{"abort", 0x40000015, "Abort'", "CrashAbort"},
                      Fault{"assert", 0x40000015, "Abort'", "CrashAssert"},
                      Fault{"divide", 0xC0000094, "Integer Divide by Zero' (0)", "CrashDivide"},
                      Fault{"illegal", 0xC000001D, "Illegal Instruction' (6)", "CrashIllegal"},
                      Fault{"throw", 0xE06D7363, "C++ Exception'", "CrashThrow"},
                      Fault{"window", 0xC0000005, "Access Violation' (14)", "CrashNullWrite"},
                      Fault{"string", 0xC0000005, "Access Violation' (14)", "CrashString"},
                      Fault{"recurse", 0xC00000FD, "Stack Overflow' (14)", "CrashRecurse"},
                      Fault{"thread", 0xC0000005, "Access Violation' (14)", "CrashNullWrite"}),
    [](const auto& info) {
      std::string name = info.param.commandLine;
      std::erase(name, '-');
      return name;
    });

}  // namespace
