// What `unitsim run` does when a unit program crashes or hangs (crasher.exe, tests/platform/modules):
// a crash fails the step it happened in with the unit's report, unless the script expects it, and
// the other programs go on; a fault of the stand-in's own ends the run with exit status 3 and its
// report; a script that takes longer than --timeout is an error and the next script runs. The
// same with -j 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kernel/sanitized.h"
#include "shell.h"

namespace unitsim {
namespace {

namespace fs = std::filesystem;

#if UNIT_SANITIZED
#define SKIP_UNDER_SANITIZERS() GTEST_SKIP() << "the sanitizers keep fault handlers of their own"
#else
#define SKIP_UNDER_SANITIZERS()
#endif

class Crashes : public testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("TEST_TMPDIR");
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // The build tree's temporary folder, wherever the test is started from.
    folder_ = fs::absolute(base ? base : SCENARIO_TMPDIR) / (std::string("crashes-") + info->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "scripts");
  }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / "scripts" / name, std::ios::binary) << text;
  }

  ShellResult Run(const std::string& options, const std::string& environment = "") {
    return Shell(environment + " " + UNITSIM_PATH + " run --no-progress --shots " + (folder_ / "shots").string() +
                 " " + options + " " + (folder_ / "scripts").string() + " 2>&1");
  }

  fs::path folder_;
};

// Notepad runs while the program crashes; afterwards it still types and draws.
std::string Script(const std::string& fault, bool expected) {
  return "launch Notepad.exe\n"
         "sip show\n"
         "expect region 27 58 35 80 white\n"
         "launch crasher.exe \"" + fault + "\"\n" +
         (expected ? "expect crash crasher.exe\n" : "") +
         "type \"hi\"\n"
         "expect text \"hi\"\n"
         "expect pixel 33 61 not white\n";
}

std::string WithoutWallTime(std::string output) {
  const size_t totals = output.rfind(" of wall time)");
  const size_t open = output.rfind(", ", totals);
  if (totals != std::string::npos && open != std::string::npos) output.erase(open, totals - open);
  return output;
}

TEST_F(Crashes, FailTheirStepWithTheReportUnlessExpectedAndTheOtherProgramsGoOn) {
  SKIP_UNDER_SANITIZERS();
  struct Case {
    const char* fault;
    const char* exception;
    const char* function;
  };
  const Case kCases[] = {
      {"null-write", "Exception 'Access Violation' (14)", "CrashNullWrite (/"},
      {"abort", "Exception 'Abort'", "CrashAbort (/"},
      {"divide", "Exception 'Integer Divide by Zero' (0)", "CrashDivide (/"},
  };
  for (const Case& c : kCases) {
    Write(std::string(c.fault) + ".scn", Script(c.fault, false));
    Write(std::string(c.fault) + "-expected.scn", Script(c.fault, true));
  }
  const std::string junit = (folder_ / "report.xml").string();
  const ShellResult one = Run("--junit " + junit);
  EXPECT_EQ(one.status, 1) << one.output;
  EXPECT_NE(one.output.find("3 passed, 3 failed (6 scripts"), std::string::npos) << one.output;
  for (const Case& c : kCases) {
    const std::string script = (folder_ / "scripts" / c.fault).string();
    EXPECT_NE(one.output.find("PASS  " + script + "-expected.scn"), std::string::npos) << one.output;
    // The one failure is the launch, with the report; the checks after it pass.
    const size_t failed = one.output.find("FAIL  " + script + ".scn  (1 failed;");
    ASSERT_NE(failed, std::string::npos) << one.output;
    const std::string rest = one.output.substr(failed, one.output.find("FAIL  ", failed + 1) - failed);
    EXPECT_NE(rest.find(".scn:4:1: check failed: launch crasher.exe \"" + std::string(c.fault) + "\""),
              std::string::npos)
        << rest;
    EXPECT_NE(rest.find("crasher.exe crashed:"), std::string::npos) << rest;
    EXPECT_NE(rest.find(c.exception), std::string::npos) << rest;
    EXPECT_NE(rest.find(c.function), std::string::npos) << rest;
  }
  // The report is valid JUnit (junit-merge reads it) and carries the reports.
  const ShellResult merged =
      Shell(std::string(UNITSIM_PATH) + " junit-merge " + junit + " --junit " + (folder_ / "merged.xml").string() + " 2>&1");
  EXPECT_EQ(merged.status, 0) << merged.output;
  std::ifstream in(junit);
  const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(xml.find("Integer Divide by Zero"), std::string::npos) << xml;
  EXPECT_NE(xml.find("CrashNullWrite"), std::string::npos) << xml;

  const ShellResult two = Run("-j 2");
  EXPECT_EQ(two.status, one.status);
  EXPECT_EQ(WithoutWallTime(two.output), WithoutWallTime(one.output));
}

TEST_F(Crashes, AFaultOfTheStandInEndsTheRunWithTheProgramTheCallAndBothBacktraces) {
  SKIP_UNDER_SANITIZERS();
  Write("notepad.scn", "board no-taskbar\nboard no-input-panel\nlaunch Notepad.exe\n");
  for (const char* jobs : {"", "-j 2"}) {
    const ShellResult run = Run(jobs, "UNIT_PLANT_FAULT=CreateWindowExW");
    EXPECT_EQ(run.status, 3) << jobs << run.output;
    for (const char* part : {"the stand-in faulted: Access Violation", "of Notepad.exe, in the call CreateWindowExW",
                             "in the stand-in:\n  #0 unit::(anonymous namespace)::PlantedFault (",
                             "in the program (Notepad.exe), which made the call:\n  #0 WinMain ("})
      EXPECT_NE(run.output.find(part), std::string::npos) << jobs << ": " << part << "\n" << run.output;
  }
}

// A program that damages the heap makes the C library abort inside its allocator, with the heap's
// lock held: the report that needs the heap cannot be written, and the run ends with what could be
// kept without it, the program, the signal and the frames, instead of hanging.
TEST_F(Crashes, AFaultThatLeavesTheHeapUnusableEndsTheRunWithAShortReport) {
  SKIP_UNDER_SANITIZERS();
  Write("heap.scn", "launch crasher.exe \"heap\"\n");
  const ShellResult run = Run("");
  EXPECT_EQ(run.status, 3) << run.output;
  for (const char* part : {"unitsim: crasher.exe (thread 0x", ") faulted with SIGABRT, and its report could not be written",
                           "libc.so.6+0x", "crasher.exe+0x"})
    EXPECT_NE(run.output.find(part), std::string::npos) << part << "\n" << run.output;
}

// The one wall-clock guard of the suite: a spinning program under --timeout 5s.
TEST_F(Crashes, AScriptPastItsTimeoutIsAnErrorThatNamesItsThreadsAndTheNextScriptRuns) {
  SKIP_UNDER_SANITIZERS();
  Write("a-spins.scn", "launch crasher.exe \"spin\"\n");
  Write("b-passes.scn", "launch Notepad.exe\nexpect window \"Notepad\" visible\n");
  const std::string junit = (folder_ / "report.xml").string();
  const ShellResult run = Run("--timeout 5s --junit " + junit);
  EXPECT_EQ(run.status, 3) << run.output;
  for (const char* part : {"a-spins.scn  (halted;", "the script's limit of 5 s of wall-clock time passed",
                           "of crasher.exe, priority 251, running outside the platform, last call NKDbgPrintfW",
                           "of taskbar.exe, priority 251, blocked in GetMessageW", "b-passes.scn  (",
                           "1 passed, 0 failed, 1 error (2 scripts"})
    EXPECT_NE(run.output.find(part), std::string::npos) << part << "\n" << run.output;
  std::ifstream in(junit);
  const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(xml.find("<error"), std::string::npos) << xml;
}

}  // namespace
}  // namespace unitsim
