// What a CI server keeps of a run: JUnit files that stay XML whatever the scripts hold, reports
// written when the run is cancelled, traces and artifacts whose names cannot collide, and what
// the command line offers CI users (--list, --fail-fast, the slowest scripts).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "parser.h"
#include "shell.h"

namespace unitsim {
namespace {

namespace fs = std::filesystem;

ShellResult Unitsim(const std::string& arguments, const std::string& folder = "") {
  return Shell((folder.empty() ? "" : "cd '" + folder + "' && ") +
               "env -u GTEST_SHARD_INDEX -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_STATUS_FILE " +
               std::string(UNITSIM_PATH) + " " + arguments + " 2>&1");
}

std::string Fixture(const char* name) { return std::string(SCENARIO_FIXTURES) + "/" + name; }

// A fresh folder of the build tree for the running test.
fs::path Scratch() {
  const fs::path folder =
      fs::path(SCENARIO_SHOTS) / "ci" / testing::UnitTest::GetInstance()->current_test_info()->name();
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

bool HaveXmllint() { return Shell("command -v xmllint >/dev/null 2>&1").status == 0; }

// Every text and name of the report is XML 1.0: a noncharacter and a control character in a failed
// check, a script whose name holds a control byte and bytes that are not UTF-8.
TEST(CiReports, JUnitIsXmlWhateverTheScriptsHold) {
  const fs::path folder = Scratch();
  const fs::path odd = folder / "na\x01me\xff\xfe.scn";
  fs::copy_file(Fixture("passes.scn"), odd);
  const fs::path report = folder / "report.xml";
  ShellResult run = Unitsim("run --no-progress --shots '" + (folder / "shots").string() + "' --junit '" +
                            report.string() + "' " + Fixture("odd_text.scn") + " '" + odd.string() + "'");
  EXPECT_EQ(run.status, 1) << run.output;
  const std::string xml = ReadHostFile(report.string()).value_or("");
  EXPECT_NE(xml.find("expect log \"not there \\uFFFE\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("na\\u0001me\\xFF\\xFE.scn"), std::string::npos) << xml;
  if (!HaveXmllint()) GTEST_SKIP() << "xmllint is not installed";
  ShellResult lint = Shell("xmllint --noout '" + report.string() + "' 2>&1");
  EXPECT_EQ(lint.status, 0) << lint.output;
  // The merged report of it stays XML too.
  const fs::path merged = folder / "merged.xml";
  ASSERT_EQ(Unitsim("junit-merge '" + report.string() + "' --junit '" + merged.string() + "'").status, 0);
  EXPECT_EQ(Shell("xmllint --noout '" + merged.string() + "' 2>&1").status, 0);
}

}  // namespace
}  // namespace unitsim
