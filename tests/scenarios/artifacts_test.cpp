// What `unitsim run` leaves for a person when a check fails, and what --update-references writes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "shell.h"
#include "statements/parser.h"
#include "statements/screenshots.h"

namespace unitsim {
namespace {

namespace fs = std::filesystem;

class ArtifactsTest : public testing::Test {
 protected:
  void SetUp() override {
    // ctest runs the tests at once: each has a folder of its own.
    folder_ = fs::path(SCENARIO_SHOTS) / "artifacts" / testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  fs::path Write(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / name) << text;
    return folder_ / name;
  }
  // `unitsim run` in the fixture's folder on scripts of it; the status and what it printed.
  std::pair<int, std::string> Run(const std::string& arguments) {
    const std::string command = "cd " + folder_.string() + " && env -u GTEST_SHARD_INDEX -u GTEST_TOTAL_SHARDS " +
                                std::string(UNITSIM_PATH) + " run --no-progress --shots " +
                                (folder_ / "shots").string() + " --artifacts " + (folder_ / "left").string() + " " +
                                arguments + " 2>&1";
    ShellResult result = Shell(command);
    return {result.status, std::move(result.output)};
  }
  fs::path folder_;
};

TEST_F(ArtifactsTest, AFailedCheckLeavesTheScreenItsStepAndForAPictureTheDifference) {
  const fs::path reference = Write("reference.scn", "boot\nexpect screen matches \"desktop.png\"\n");
  auto [status, output] = Run("--update-references " + reference.string());
  ASSERT_EQ(status, 0) << output;
  EXPECT_NE(output.find("wrote the reference " + (folder_ / "desktop.png").string() + " (" + reference.string() + ":2)"),
            std::string::npos)
      << output;

  const fs::path script = Write("viewer.scn",
                                "launch Backeye.exe\n"
                                "camera plug-in\n"
                                "launch Notepad.exe\n"
                                "wait 200 ms\n"
                                "expect screen matches \"desktop.png\"\n"
                                "expect window \"Backeye\" visible\n");
  // What an earlier run left goes when the script runs again.
  fs::create_directories(folder_ / "left/viewer");
  Write("left/viewer/viewer-9-expect-log.screen.png", "old");
  std::tie(status, output) = Run(script.string());
  EXPECT_EQ(status, 1) << output;
  EXPECT_NE(output.find("what the failed checks left: " + (folder_ / "left/viewer").string() + "/"), std::string::npos)
      << output;
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder_ / "left/viewer")) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{
                      "viewer-5-expect-screen.difference.png", "viewer-5-expect-screen.expected.png",
                      "viewer-5-expect-screen.found.png", "viewer-5-expect-screen.log.txt",
                      "viewer-5-expect-screen.screen.png", "viewer-6-expect-window.log.txt",
                      "viewer-6-expect-window.screen.png"}));
  // The step's lines: the viewer's among them.
  const std::string log = ReadHostFile((folder_ / "left/viewer/viewer-5-expect-screen.log.txt").string()).value_or("");
  EXPECT_EQ(log.rfind(script.string() + ":5: expect screen matches \"desktop.png\"\n", 0), 0u) << log;
  EXPECT_NE(log.find("Plug In"), std::string::npos) << log;
  // The difference marks Notepad's window in red and fades what is alike.
  const auto difference = ReadPicture(folder_ / "left/viewer/viewer-5-expect-screen.difference.png");
  const auto expected = ReadPicture(folder_ / "left/viewer/viewer-5-expect-screen.expected.png");
  ASSERT_TRUE(difference && expected);
  EXPECT_EQ(expected->rgb565, ReadPicture(folder_ / "desktop.png")->rgb565);
  size_t red = 0;
  for (uint16_t pixel : difference->rgb565) red += pixel == 0xF800;
  EXPECT_GT(red, 0u);
  EXPECT_LT(red, difference->rgb565.size());
}

TEST_F(ArtifactsTest, AReferenceIsWrittenOnceInARun) {
  const fs::path twice = Write("twice.scn", "boot\nexpect screen matches \"a.png\"\nexpect screen matches \"a.png\"\n");
  auto [status, output] = Run("--update-references " + twice.string());
  EXPECT_EQ(status, 1) << output;
  EXPECT_NE(output.find("it was written at " + twice.string() + ":2 in this run"), std::string::npos) << output;
  // Two scripts of one run that write the same picture: the second fails.
  const fs::path one = Write("one.scn", "boot\nexpect screen matches \"b.png\"\n");
  const fs::path other = Write("other.scn", "boot\nexpect screen matches \"b.png\"\n");
  for (const char* jobs : {"", " -j 2"}) {
    std::tie(status, output) = Run(std::string("--update-references") + jobs + " " + one.string() + " " + other.string());
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("FAIL  " + other.string() + ": wrote the reference " + (folder_ / "b.png").string() +
                          ", which " + one.string() + " wrote in this run"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("1 passed, 1 failed"), std::string::npos) << output;
  }
}

}  // namespace
}  // namespace unitsim
