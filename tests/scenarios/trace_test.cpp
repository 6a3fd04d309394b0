// `unitsim run --trace`: the unit's run as trace-event JSON, the same for the same script and seed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "parser.h"

namespace unitsim {
namespace {

namespace fs = std::filesystem;

int Unitsim(const std::string& arguments) {
  const std::string command = "env -u GTEST_SHARD_INDEX -u GTEST_TOTAL_SHARDS SDL_VIDEODRIVER=dummy " + std::string(UNITSIM_PATH) + " " +
                              arguments + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Trace, TheRunOfAScriptAsTraceEventsTheSameEachTime) {
  const fs::path folder = fs::path(SCENARIO_SHOTS) / "trace";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path script = folder / "camera.scn";
  std::ofstream(script) << "launch Backeye.exe\ncamera plug-in\ncamera picture-found\nwait 300 ms\nmonkey 20 taps\n";
  const std::string run = "run --no-progress --seed 5 --shots " + (folder / "shots").string() + " " + script.string();
  ASSERT_EQ(Unitsim(run + " --trace " + (folder / "a.json").string()), 0);
  ASSERT_EQ(Unitsim(run + " --trace " + (folder / "b.json").string()), 0);
  const std::string trace = ReadHostFile((folder / "a.json").string()).value_or("");
  EXPECT_EQ(trace, ReadHostFile((folder / "b.json").string()).value_or("-"));
  EXPECT_EQ(trace.rfind("{\"displayTimeUnit\":\"ms\",\"traceEvents\":[\n", 0), 0u) << trace.substr(0, 200);
  // Tracks named by process and thread; debug lines, device requests and AvInputNotify calls as
  // events in unit time (microseconds).
  for (const char* part : {"{\"ph\":\"M\",\"name\":\"process_name\",\"pid\":0,\"args\":{\"name\":\"MDK1: the multimedia device\"}}",
                           "\"name\":\"thread_name\"", "\"args\":{\"name\":\"Backeye.exe thread ",
                           "\"cat\":\"debug\",\"name\":\"[Backeye] XXXXXXXX---- Plug In ----XXXXXXX\"",
                           "\"cat\":\"device\",\"name\":\"request ", "\"args\":{\"Channel\":0,\"CtrlCode\":",
                           "\"cat\":\"avinput\",\"name\":\"AvInputNotify\"", "\"args\":{\"Reserved\":0,\"Code\":"})
    EXPECT_NE(trace.find(part), std::string::npos) << part << "\n" << trace.substr(0, 2000);
  EXPECT_EQ(Unitsim("check --trace x.json " + script.string()), 2);
  // The window writes its trace when it closes.
  const fs::path window = folder / "window.json";
  ASSERT_EQ(Unitsim("interactive --clock virtual --quit-after 300 --shots " + (folder / "shots").string() +
                    " --trace " + window.string()),
            0);
  EXPECT_NE(ReadHostFile(window.string()).value_or("").find("\"name\":\"process_name\""), std::string::npos);
}

}  // namespace
}  // namespace unitsim
