// unitsim under gdb in batch mode, with the unit's view (host/kernel/gdb/unit.py): a break point in
// the viewer's window procedure is hit and the backtrace names it with its file and line, the view
// lists the unit's threads, and the run goes on to its normal end; two runs with the same
// --break-at stop at the same unit time, in the same unit thread, with the same backtrace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "kernel/sanitized.h"
#include "shell.h"

namespace unitsim {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(SCENARIO_DOCS).parent_path().parent_path();

// LeakSanitizer cannot look at a process that a debugger traces (the asan build): leaks are the
// other tests' business.
const char* const kUnderADebugger = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ";

ShellResult Gdb(const std::string& commands, const std::string& arguments,
               const std::string& script = "tests/scenarios/viewer/board.scn") {
  return Shell("cd '" + kRoot.string() + "' && " + kUnderADebugger + "gdb -batch -nx -x host/kernel/gdb/unit.py " + commands + " --args " +
               UNITSIM_PATH + " run --no-progress --shots " + (fs::path(SCENARIO_SHOTS) / "gdb").string() + " " +
               arguments + " " + script + " 2>&1 </dev/null");
}

class Debugger : public testing::Test {
 protected:
  void SetUp() override {
    if (Shell("command -v gdb >/dev/null 2>&1").status != 0) GTEST_SKIP() << "gdb is not installed (scripts/setup installs it)";
  }
};

TEST_F(Debugger, StopsInTheViewersWindowProcedureListsTheUnitAndRunsToTheEnd) {
  const ShellResult run = Gdb(
      "-ex 'set breakpoint pending on' -ex 'break VideoWndProc' -ex run -ex bt -ex 'unit threads' -ex 'unit thread' "
      "-ex delete -ex continue",
      "");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(std::regex_search(run.output, std::regex("hit Breakpoint 1, VideoWndProc .* at [^ ]*viewer/wndproc.cpp:[0-9]+")))
      << run.output;
  EXPECT_TRUE(std::regex_search(run.output, std::regex("#0  VideoWndProc.* at [^ ]*viewer/wndproc.cpp:[0-9]+"))) << run.output;
  EXPECT_TRUE(std::regex_search(run.output, std::regex("WinMain.* at [^ ]*viewer/main.cpp:[0-9]+"))) << run.output;
  for (const char* line : {"process 0x101 taskbar.exe\n", "thread 0x1001 of taskbar.exe, priority 251, blocked in GetMessageW",
                           "attached host thread", "* thread 0x1003 of Backeye.exe, priority 251, running",
                           "is thread 0x1003 of Backeye.exe", "PASS  tests/scenarios/viewer/board.scn",
                           "exited normally]"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
}

// A program's fault stops the debugger in the faulting thread before the unit ends the program;
// continued, the unit reports and ends it as without a debugger.
TEST_F(Debugger, SeesAProgramsFaultFirst) {
#if UNIT_SANITIZED
  GTEST_SKIP() << "the sanitizers keep fault handlers of their own";
#endif
  const fs::path script = fs::path(SCENARIO_SHOTS) / "gdb-crash.scn";
  fs::create_directories(script.parent_path());
  std::ofstream(script) << "launch crasher.exe \"null-write\"\n";
  const ShellResult run = Gdb("-ex run -ex 'bt 2' -ex continue", "", script.string());
  EXPECT_NE(run.output.find("received signal SIGSEGV"), std::string::npos) << run.output;
  // gdb writes the C function as "CrashNullWrite ()" or, taking the frame for C++, "CrashNullWrite() ()".
  EXPECT_TRUE(std::regex_search(run.output, std::regex("#0  [^\n]*CrashNullWrite ?\\(.* at [^ ]*crasher.cpp:[0-9]+"))) << run.output;
  EXPECT_NE(run.output.find("crasher.exe crashed:"), std::string::npos) << run.output;
  EXPECT_LT(run.output.find("received signal SIGSEGV"), run.output.find("crasher.exe crashed:")) << run.output;
  EXPECT_NE(run.output.find("exited with code 01]"), std::string::npos) << run.output;
}

// What a stop shows that must not change from run to run: the unit's time and thread, and the
// backtrace's functions with their files and lines (host addresses and thread ids do change).
std::string Stop(const std::string& output) {
  std::string out;
  const std::regex keep("^(unit: break at .*|unit time .*|LWP [0-9]+ is thread .*|#[0-9]+ .*)$");
  const std::regex address(" 0x[0-9a-f]{8,} in | \\(LWP [0-9]+\\)|^LWP [0-9]+ |this=0x[0-9a-f]+|0x[0-9a-f]{8,}");
  std::smatch found;
  for (size_t start = 0; start < output.size();) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(start, end - start);
    if (std::regex_match(line, found, keep)) out += std::regex_replace(line, address, " ") + "\n";
    start = end + 1;
  }
  return out;
}

TEST_F(Debugger, TwoRunsWithTheSameBreakAtStopAtTheSameTimeThreadAndBacktrace) {
  const std::string commands = "-ex run -ex 'unit thread' -ex 'unit time' -ex 'bt 12' -ex kill";
  const ShellResult first = Gdb(commands, "--break-at 1s");
  const ShellResult second = Gdb(commands, "--break-at 1s");
  EXPECT_EQ(first.status, 0) << first.output;
  EXPECT_NE(first.output.find("received signal SIGTRAP"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("unit time 1401 ms"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("unit::BreakAtReached"), std::string::npos) << first.output;
  EXPECT_NE(Stop(first.output).find("is thread 0x1003 of Backeye.exe"), std::string::npos) << Stop(first.output);
  EXPECT_EQ(Stop(first.output), Stop(second.output));
}

}  // namespace
}  // namespace unitsim
