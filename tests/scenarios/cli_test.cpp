// `unitsim` as a tester runs it: its command line, its exit status and what it prints.
#include <gtest/gtest.h>
#include <gif_lib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "commands/command_line.h"
#include "commands/option_table.h"
#include "footage/footage.h"
#include "gdi/png.h"
#include "shell.h"
#include "statements/parser.h"
#include "unit/unit.h"

namespace unitsim {
namespace {

using Result = ShellResult;

// `environment`: "NAME=VALUE " words for the program; the test's own shard variables are not passed on.
// unitsim with `arguments`, in the test's folder or in `folder`.
Result Unitsim(const std::string& arguments, const std::string& environment = "", const std::string& folder = "") {
  return Shell((folder.empty() ? "" : "cd " + folder + " && ") +
               "env -u GTEST_SHARD_INDEX -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_STATUS_FILE " + environment +
               std::string(UNITSIM_PATH) + " " + arguments + " 2>&1");
}

std::string Fixture(const char* name) { return std::string(SCENARIO_FIXTURES) + "/" + name; }

TEST(CommandLine, RefusesWhatItCannotUse) {
  const std::pair<std::vector<std::string>, const char*> refused[] = {
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"run"}, "'run' needs at least one scenario file"},
      {{"run", "a.scn", "--clock", "fast"}, "--clock is virtual or real, not 'fast'"},
      {{"run", "a.scn", "--seed"}, "--seed needs a value"},
      {{"run", "a.scn", "--seed=x1"}, "--seed takes a number"},
      {{"run", "a.scn", "--log=yes"}, "--log takes no value"},
      {{"demo", "a.scn"}, "'demo' takes no files"},
      {{"run", "a.scn", "--script", "b.scn"}, "belong to 'interactive'"},
      {{"interactive", "--scale", "9"}, "--scale is 1 to 4"},
      {{"check", "a.scn", "--log"}, "'check' runs nothing"},
      {{"run", "a.scn", "-y"}, "unknown option '-y'"},
      {{"check", "a.scn", "--list"}, "--list, --fail-fast and --durations belong to 'run'"},
      {{"run", "a.scn", "--durations", "0"}, "--durations is 1 to 1000"},
      {{"run", "a.scn", "--record", "b.scn"}, "belong to 'interactive'"},
      {{"check", "a.scn", "--gif", "a.gif"}, "--gif belongs to 'run' and 'interactive'"},
      {{"run", "a.scn", "b.scn", "--gif", "a.gif"}, "--gif pictures one scenario script"},
      {{"interactive", "--gif-rate", "0"}, "--gif-rate is 1 to 50"},
      {{"interactive", "--script", "a.scn", "--record", "b.scn"}, "--record writes a session at the window"},
      {{"interactive", "--script", "a.scn", "--start", "b.scn"}, "--script and --start"},
      {{"interactive", "--record", "a.scn", "--state", "kept"}, "--record starts from the image"},
      {{"interactive", "--record", "a.scn", "--camera", "/dev/video0"}, "--record cannot replay a live camera"},
      {{"check", "a.scn", "-k", "x"}, "-k and --tag belong to 'run'"},
      {{"run", "a.scn", "--interactive"}, "--interactive belongs to 'check'"},
      {{"run", "a.scn", "-k"}, "-k needs a value"},
      {{"soak", "a.scn"}, "'soak' takes no files"},
      {{"run", "a.scn", "--runs", "3"}, "belong to 'soak'"},
      {{"soak", "--runs", "0"}, "--runs takes a number from 1"},
      {{"check", "a.scn", "--state", "s"}, "--state belongs to 'run' and 'interactive'"},
      {{"run", "a.scn", "-j", "x"}, "-j is 1 to 256"},
      {{"run", "a.scn", "--shard", "3"}, "--shard is INDEX/COUNT"},
      {{"run", "a.scn", "--shard", "1/0"}, "--shard is INDEX/COUNT"},
      {{"check", "a.scn", "--junit", "r.xml"}, "--junit belongs to 'run' and 'soak'"},
      {{"soak", "-j", "2"}, "-j belongs to 'run'"},
      {{"junit-merge", "a.xml"}, "needs JUnit files and --junit OUT"},
      {{"run", "a.scn", "--camera-once"}, "go with --camera FILE"},
      {{"run", "a.scn", "--camera", "a.png", "--camera-standard", "secam"}, "pal or ntsc, not 'secam'"},
      {{"demo", "--camera", "/dev/video0"}, "'interactive' on real time only"},
      {{"interactive", "--camera", "/dev/video0", "--clock", "virtual"}, "'interactive' on real time only"},
      {{"check", "a.scn", "--camera", "a.png"}, "'check' runs nothing"},
  };
  for (const auto& [args, message] : refused) {
    auto parsed = ParseCommandLine(args);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << args[0];
    EXPECT_NE(std::get<std::string>(parsed).find(message), std::string::npos) << std::get<std::string>(parsed);
  }
  auto line = std::get<CommandLine>(
      ParseCommandLine({"interactive", "--clock=virtual", "--scale", "2", "--quit-after", "500"}));
  EXPECT_EQ(line.clock, unit::ClockMode::Virtual);
  EXPECT_EQ(line.scale, 2);
  EXPECT_EQ(line.quitAfterMs, 500u);
}

// The option table against itself: a command whose help lists an option takes it, under the row
// the parser finds for that command, and every option is in a help or is the run's own worker's.
TEST(CommandLine, EveryOptionAHelpListsIsOneItsCommandTakes) {
  for (const OptionRow& row : OptionTable()) {
    bool listed = false;
    for (const OptionHelp& help : row.help) {
      std::string_view commands = help.commands;
      while (!commands.empty()) {
        const size_t space = commands.find(' ');
        const std::string_view command = commands.substr(0, space);
        commands = space == std::string_view::npos ? std::string_view() : commands.substr(space + 1);
        listed = true;
        EXPECT_TRUE(row.TakenBy(command)) << row.name << " in the help of " << command;
        EXPECT_EQ(OptionByName(row.name, command), &row) << row.name << " for " << command;
        const std::string_view shown = help.head.empty() ? row.name : help.head;
        EXPECT_NE(HelpText(std::string(command)).find(shown), std::string::npos) << shown;
      }
    }
    EXPECT_TRUE(listed || row.name == "--help" || row.name.starts_with("--worker-")) << row.name;
  }
}

TEST(Unitsim, HelpOnEveryCommand) {
  for (const char* command : {"demo", "run", "check", "interactive", "soak"}) {
    Result help = Unitsim(std::string(command) + " --help");
    EXPECT_EQ(help.status, 0) << command;
    EXPECT_NE(help.output.find(std::string("usage: unitsim ") + command), std::string::npos) << help.output;
  }
  EXPECT_EQ(Unitsim("--help").status, 0);
  Result none = Unitsim("");
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.output.find("commands:"), std::string::npos);
  EXPECT_EQ(Unitsim("frobnicate").status, 2);
}

TEST(Unitsim, TheCameraFilmsTheFileOfTheCommandLine) {
  const auto folder = footage::Folder("cli_camera");
  // Five frames at ten a second, frame k green 60 k (footage.h).
  ASSERT_EQ(footage::WriteVideo(folder / "clip.avi", 160, 128, 5, 10), "");
  const auto script = folder / "frames.scn";
  std::FILE* file = std::fopen(script.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("launch Backeye.exe\n"
             "camera plug-in\n"
             "auto-idle off\n"
             "camera picture-found\n"
             "wait 350 ms\n"
             "# Frame 3: green 180 over the dark top-left quarter, with red and blue at the bottom right.\n"
             "expect pixel 200 120 #00B400 tolerance 40\n"
             "expect pixel 600 360 #FFB4FF tolerance 40\n"
             "wait 100 ms\n"
             "expect pixel 200 120 #00F000 tolerance 40\n"
             "wait 100 ms\n"
             "expect pixel 200 120 black tolerance 40\n",
             file);
  std::fclose(file);
  const std::string shots = " --no-progress --shots " + (folder / "shots").string() + " ";
  Result run = Unitsim("run" + shots + "--camera " + (folder / "clip.avi").string() + " " + script.string());
  EXPECT_EQ(run.status, 0) << run.output;
  // The test picture has no such frames.
  EXPECT_EQ(Unitsim("run" + shots + script.string()).status, 1);

  Result missing = Unitsim("run" + shots + "--camera " + (folder / "none.png").string() + " " + script.string());
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.output.find("unitsim: --camera " + (folder / "none.png").string() + ": no such file"),
            std::string::npos)
      << missing.output;
  std::filesystem::remove_all(folder);
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs(text.c_str(), file);
  std::fclose(file);
}

TEST(Unitsim, AScriptNamesItsFootageBesideItAndHearsOfOneThatCannotBeShown) {
  const auto folder = footage::Folder("cli_camera_source");
  std::filesystem::create_directories(folder / "scripts");
  ASSERT_EQ(footage::WriteVideo(folder / "scripts" / "clip.mkv", 160, 128, 5, 10), "");
  WriteText(folder / "scripts" / "once.scn",
            "camera source \"clip.mkv\" once\n"
            "launch Backeye.exe\n"
            "camera plug-in\n"
            "auto-idle off\n"
            "camera picture-found\n"
            "wait 250 ms\n"
            "expect pixel 200 120 #007800 tolerance 40\n"
            "expect no log \"NO Signal\"\n"
            "idle\n"
            "expect log \"NO Signal\"\n"
            "# Back to the test picture, which the pin shows at once: the F's stem is white.\n"
            "camera source default\n"
            "camera picture-found\n"
            "wait 100 ms\n"
            "expect region 130 100 170 370 white\n");
  WriteText(folder / "scripts" / "broken.scn",
            "launch Backeye.exe\n"
            "camera source \"none.png\"\n");
  WriteText(folder / "scripts" / "missing.scn", "registry HKLM\\AVIN \"AvinRote\" = dword:1\ncamera source \"none.png\"\n");
  // Run from another folder: the footage is found beside the script.
  const std::string shots = " --no-progress --shots " + (folder / "shots").string() + " ";
  Result once = Unitsim("run" + shots + (folder / "scripts" / "once.scn").string());
  EXPECT_EQ(once.status, 0) << once.output;
  for (const char* name : {"broken.scn", "missing.scn"}) {
    const std::string script = (folder / "scripts" / name).string();
    Result run = Unitsim("run" + shots + script);
    // In the set-up the unit cannot boot: the script could not run. After boot an action stops it.
    EXPECT_EQ(run.status, std::string(name) == "missing.scn" ? 3 : 1) << run.output;
    EXPECT_NE(run.output.find(script + ":2:1: " + (folder / "scripts" / "none.png").string() + ": no such file"),
              std::string::npos)
        << run.output;
  }
  std::filesystem::remove_all(folder);
}

TEST(Unitsim, RunReportsEachScriptAndFailsWhenOneFails) {
  Result run = Unitsim(std::string("run --no-progress --shots ") + SCENARIO_SHOTS + " " + Fixture("passes.scn") + " " +
                       Fixture("fails.scn") + " " + Fixture("bad_syntax.scn"));
  EXPECT_EQ(run.status, 3) << run.output;
  EXPECT_NE(run.output.find("PASS  " + Fixture("passes.scn")), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("FAIL  " + Fixture("fails.scn") + "  (1 failed;"), std::string::npos) << run.output;
  // A failed check: the place, the statement, what was expected, what was found, the unit time.
  EXPECT_NE(run.output.find(Fixture("fails.scn") + ":6:1: check failed: expect window \"Backeye\" visible\n"
                                                   "  expected: window \"Backeye\" visible\n"
                                                   "  found:    hidden (not visible)\n"
                                                   "  at unit time "),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find(Fixture("bad_syntax.scn") + ":3:8: unknown unit of time 'parsecs'"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("ERROR " + Fixture("bad_syntax.scn") + "  (the script has errors)"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("1 passed, 1 failed, 1 error (3 scripts, 5 checks, "), std::string::npos) << run.output;
}

// The totals line ends every run, and the exit status tells a failed check from a script that could
// not run.
TEST(Unitsim, RunEndsWithTotalsAndTheStatusOfTheWorst) {
  const std::string run = std::string("run --no-progress --shots ") + SCENARIO_SHOTS + " ";
  const struct {
    std::string files;
    int status;
    const char* totals;
  } cases[] = {
      {Fixture("passes.scn"), 0, "1 passed, 0 failed (1 script, 2 checks, "},
      {Fixture("fails.scn"), 1, "0 passed, 1 failed (1 script, 3 checks, "},
      {Fixture("bad_syntax.scn"), 3, "0 passed, 0 failed, 1 error (1 script, 0 checks, "},
      {Fixture("missing.scn") + " " + Fixture("fails.scn"), 3, "0 passed, 1 failed, 1 error (2 scripts, 3 checks, "},
      {Fixture("passes.scn") + " -k fails", 0, "0 passed, 0 failed, 1 not selected (0 scripts, 0 checks, "},
  };
  for (const auto& c : cases) {
    Result result = Unitsim(run + c.files);
    EXPECT_EQ(result.status, c.status) << c.files << "\n" << result.output;
    EXPECT_NE(result.output.find(c.totals), std::string::npos) << c.files << "\n" << result.output;
  }
  Result missing = Unitsim(run + Fixture("missing.scn"));
  EXPECT_NE(missing.output.find(Fixture("missing.scn") + ": cannot read the file"), std::string::npos) << missing.output;
  EXPECT_EQ(Unitsim(run + Fixture("passes.scn") + " -j 0").status, 2);
  EXPECT_EQ(Unitsim(run + Fixture("passes.scn") + " --shard 2/2").status, 2);
}

// A folder tree of scripts in the build tree, one for each test: copies of the fixtures at several
// depths.
std::string ScriptTree() {
  namespace fs = std::filesystem;
  const fs::path tree =
      fs::path(SCENARIO_SHOTS) / testing::UnitTest::GetInstance()->current_test_info()->name() / "tree";
  fs::remove_all(tree);
  const std::pair<const char*, const char*> files[] = {
      {"passes.scn", "a/passes.scn"},       {"fails.scn", "b/c/fails.scn"},   {"bad_syntax.scn", "bad.scn"},
      {"passes.scn", "b/passes_too.scn"},   {"passes.scn", "b/c/d/deep.scn"}, {"fails.scn", "a/fails_too.scn"},
  };
  for (const auto& [from, to] : files) {
    fs::create_directories((tree / to).parent_path());
    fs::copy_file(Fixture(from), tree / to, fs::copy_options::overwrite_existing);
  }
  return tree.string();
}

// What a run printed without the wall time, which differs from run to run.
std::string WithoutWallTime(std::string text) {
  const size_t at = text.rfind(" checks, ");
  if (at != std::string::npos) text.erase(at);
  return text;
}

TEST(Unitsim, FoldersAreSearchedAndJobsChangeNothingButTheTime) {
  const std::string tree = ScriptTree();
  const std::string run = "run --no-progress --shots " + tree + "-shots " + tree;
  Result one = Unitsim(run);
  EXPECT_EQ(one.status, 3) << one.output;
  EXPECT_NE(one.output.find("3 passed, 2 failed, 1 error (6 scripts, "), std::string::npos) << one.output;
  EXPECT_NE(one.output.find("PASS  " + tree + "/b/c/d/deep.scn"), std::string::npos) << one.output;
  // In the order of the paths, whichever script ends first.
  EXPECT_LT(one.output.find(tree + "/a/fails_too.scn"), one.output.find(tree + "/b/c/d/deep.scn"));
  for (const char* jobs : {" -j 3", " -j6", " --jobs=4"}) {
    Result many = Unitsim(run + jobs);
    EXPECT_EQ(many.status, one.status) << jobs;
    EXPECT_EQ(WithoutWallTime(many.output), WithoutWallTime(one.output)) << jobs;
  }
}

// The shards of a run divide its scripts among them, each exactly once, on every machine alike; their
// JUnit reports merge into the report of the whole run.
TEST(Unitsim, ShardsSplitTheScriptsAndTheirReportsMerge) {
  namespace fs = std::filesystem;
  const std::string tree = ScriptTree();
  const fs::path out = fs::path(tree).parent_path() / "junit";
  fs::remove_all(out);
  const std::string run = "run --no-progress --shots " + tree + "-shots " + tree;
  std::string seen;
  std::vector<std::string> reports;
  for (int index = 0; index < 3; ++index) {
    const std::string report = (out / ("shard" + std::to_string(index) + ".xml")).string();
    reports.push_back(report);
    // The second shard is told by the variables of a CI matrix.
    const std::string shard = index == 1 ? "" : " --shard " + std::to_string(index) + "/3";
    const std::string env = index == 1 ? "GTEST_SHARD_INDEX=1 GTEST_TOTAL_SHARDS=3 " : "";
    Result part = Unitsim(run + shard + " --junit " + report, env);
    EXPECT_NE(part.output.find("shard " + std::to_string(index) + "/3: 2 of 6 scripts"), std::string::npos)
        << part.output;
    seen += part.output;
  }
  for (const char* name : {"a/passes", "a/fails_too", "b/c/fails", "b/passes_too", "b/c/d/deep", "bad"}) {
    const std::string line = tree + "/" + name + ".scn";
    const size_t first = seen.find(line + "  (");
    EXPECT_NE(first, std::string::npos) << name << "\n" << seen;
    EXPECT_EQ(seen.find(line + "  (", first + 1), std::string::npos) << name << " ran twice\n" << seen;
  }
  const std::string merged = (out / "all.xml").string();
  Result merge = Unitsim("junit-merge " + reports[0] + " " + reports[1] + " " + reports[2] + " --junit " + merged);
  ASSERT_EQ(merge.status, 0) << merge.output;
  const std::string xml = ReadHostFile(merged).value_or("");
  EXPECT_NE(xml.find("<testsuites name=\"unitsim\" tests=\"6\" failures=\"2\" errors=\"1\" skipped=\"0\""),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<testsuite name=\"" + tree + "\" tests=\"6\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("<testcase name=\"b/c/d/deep\" classname=\"" + tree + "\" file=\"" + tree + "/b/c/d/deep.scn\""),
            std::string::npos)
      << xml;
  // A failed check with its place, what was expected and what was found; a script with errors.
  EXPECT_NE(xml.find("<failure message=\"" + tree + "/b/c/fails.scn:6: expect window &quot;Backeye&quot; visible: expected"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("found:    hidden (not visible)"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<error message=\"" + tree + "/bad.scn:3:8: unknown unit of time"), std::string::npos) << xml;
  // What is no report is named with its place; a pattern that matched nothing is a missing file.
  const std::pair<std::string, std::string> unusable[] = {
      {Fixture("passes.scn"), Fixture("passes.scn") + ":1: not a JUnit file: not XML"},
      {(out / "unclosed.xml").string(), (out / "unclosed.xml").string() + ":2: not a JUnit file: not XML"},
      {(out / "shard-*.xml").string(), (out / "shard-*.xml").string() + ": no such file"},
      {out.string(), out.string() + ": a folder, not a JUnit file"},
      {(out / "pipe.xml").string(), (out / "pipe.xml").string() + ": not a plain file (a FIFO, a device, a socket)"},
  };
  std::ofstream(out / "unclosed.xml") << "<testsuites>\n<testsuite name=\"a\">\n";
  ::mkfifo((out / "pipe.xml").c_str(), 0644);
  for (const auto& [file, message] : unusable) {
    Result broken = Unitsim("junit-merge '" + file + "' --junit " + merged);
    EXPECT_EQ(broken.status, 3) << broken.output;
    EXPECT_NE(broken.output.find("unitsim: " + message), std::string::npos) << broken.output;
  }
}

// The seeds of a soak are divided among shards as scripts are: by their place, on every machine alike.
TEST(Unitsim, SoakShardsDivideTheSeeds) {
  const std::string soak = std::string("soak --no-progress --runs 5 --steps 5 --out ") + SCENARIO_SHOTS + "/soak-shards";
  const std::string one = std::string("soak --no-progress --runs 1 --steps 5 --out ") + SCENARIO_SHOTS + "/soak-shards";
  const std::pair<std::string, const char*> cases[] = {
      {soak + " --shard 0/3", "PASS  2 of 5 seeds (shard 0/3) from 1"},
      {soak + " --shard 2/3", "PASS  1 of 5 seeds (shard 2/3) from 1"},
      {soak, "PASS  5 seeds from 1"},
      {one, "PASS  1 seed from 1,"},
      {one + " --shard 1/2", "PASS  0 of 1 seed (shard 1/2) from 1,"},
  };
  for (const auto& [command, line] : cases) {
    Result result = Unitsim(command);
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find(line), std::string::npos) << result.output;
  }
  Result matrix = Unitsim(soak, "GTEST_SHARD_INDEX=1 GTEST_TOTAL_SHARDS=3 ");
  EXPECT_NE(matrix.output.find("PASS  2 of 5 seeds (shard 1/3) from 1"), std::string::npos) << matrix.output;
  Result wrong = Unitsim(soak, "GTEST_SHARD_INDEX=3 GTEST_TOTAL_SHARDS=3 ");
  EXPECT_EQ(wrong.status, 2) << wrong.output;
}

// A soak's JUnit report has a testcase for each seed of its machine, and the shards' reports merge
// into one suite; a broken invariant is a failure with the script that shows it attached, and the
// seeds after it are counted as not run.
TEST(Unitsim, SoakReportsEachSeedAsJUnit) {
  namespace fs = std::filesystem;
  const fs::path out = fs::path(SCENARIO_SHOTS) / "soak-junit";
  fs::remove_all(out);
  const std::string soak = "soak --no-progress --out " + (out / "scripts").string();
  std::string reports;
  for (const char* shard : {"0/2", "1/2"}) {
    const fs::path report = out / ("shard-" + std::string(1, shard[0]) + ".xml");
    Result part = Unitsim(soak + " --runs 3 --steps 5 --shard " + shard + " --junit " + report.string());
    ASSERT_EQ(part.status, 0) << part.output;
    reports += " " + report.string();
  }
  const fs::path merged = out / "soak.xml";
  Result merge = Unitsim("junit-merge" + reports + " --junit " + merged.string());
  ASSERT_EQ(merge.status, 0) << merge.output;
  std::string xml = ReadHostFile(merged.string()).value_or("");
  EXPECT_NE(xml.find("<testsuite name=\"soak\" tests=\"3\" failures=\"0\" errors=\"0\" skipped=\"0\""),
            std::string::npos)
      << xml;
  // Shard 0 had the first and third seed, shard 1 the second.
  const size_t first = xml.find("<testcase name=\"seed 1\" classname=\"soak\"");
  const size_t third = xml.find("<testcase name=\"seed 3\" classname=\"soak\"");
  const size_t second = xml.find("<testcase name=\"seed 2\" classname=\"soak\"");
  EXPECT_TRUE(first < third && third < second && second != std::string::npos) << xml;
  EXPECT_NE(xml.find("<property name=\"steps\" value=\"5\"/>"), std::string::npos) << xml;

  // An image whose registry names no input method: the panel refuses to show.
  const fs::path image = out / "no-input-method";
  fs::copy(sim::DefaultImage(), image, fs::copy_options::recursive);
  std::ofstream(image / "registry.reg", std::ios::binary | std::ios::trunc) << "REGEDIT4\r\n";
  const fs::path report = out / "broken.xml";
  // Shard 0 of 2 has every other seed from 7; the many left when the first breaks are one testcase.
  Result broken = Unitsim(soak + " --seed 7 --runs 100000000 --shard 0/2 --image " + image.string() + " --junit " +
                          report.string());
  EXPECT_EQ(broken.status, 1) << broken.output;
  xml = ReadHostFile(report.string()).value_or("");
  EXPECT_NE(xml.find("<testsuite name=\"soak\" tests=\"2\" failures=\"1\" errors=\"0\" skipped=\"1\""),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<failure message=\"&apos;sip on&apos; failed"), std::string::npos) << xml;
  // Named within the soak's folder, which the CI job keeps with the report.
  EXPECT_NE(xml.find("[[ATTACHMENT|soak-seed-7.scn]]"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("name=\"seed 9\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("<skipped message=\"not run: 49999999 seeds of this machine after the one that broke an invariant\"/>"),
            std::string::npos)
      << xml;

  // A report that cannot be written is the soak's error.
  Result unwritten = Unitsim(soak + " --runs 1 --steps 5 --junit " + out.string());
  EXPECT_EQ(unwritten.status, 3) << unwritten.output;
  EXPECT_NE(unwritten.output.find("cannot write " + out.string() + ": it is a folder"), std::string::npos)
      << unwritten.output;
}

TEST(Unitsim, CheckReadsWithoutRunning) {
  Result check = Unitsim("check " + Fixture("passes.scn") + " " + Fixture("bad_syntax.scn"));
  // As `run` ends for the same scripts.
  EXPECT_EQ(check.status, 3);
  EXPECT_NE(check.output.find("OK    " + Fixture("passes.scn")), std::string::npos) << check.output;
  EXPECT_NE(check.output.find("FAIL  " + Fixture("bad_syntax.scn") + "  (2 errors)"), std::string::npos)
      << check.output;
}

TEST(Unitsim, InteractiveSaysWhyItRunsOffscreen) {
  // No display at all: SDL falls back to its offscreen driver, and the window says so and why. The
  // graphics libraries SDL loads keep allocations of their own until the end.
  Result run = Unitsim("interactive --clock virtual --quit-after 100 --shots " + std::string(SCENARIO_SHOTS),
                       "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 ");
  const std::string& output = run.output;
  EXPECT_EQ(run.status, 0) << output;
  EXPECT_NE(output.find("unitsim: no display (neither DISPLAY nor WAYLAND_DISPLAY is set"), std::string::npos)
      << output;
  EXPECT_NE(output.find("so SDL runs on its offscreen driver"), std::string::npos) << output;
}

// The pixels of one image of a GIF (each image covers the whole screen), in the panel's colours.
unit::gdi::Surface GifImage(const GifFileType* gif, int index) {
  const SavedImage& image = gif->SavedImages[index];
  const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
  unit::gdi::Surface out(image.ImageDesc.Width, image.ImageDesc.Height);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      const GifColorType c = map->Colors[image.RasterBits[y * out.width() + x]];
      out.Set(x, y, static_cast<uint16_t>(((c.Red >> 3) << 11) | ((c.Green >> 2) << 5) | (c.Blue >> 3)));
    }
  return out;
}

// Pixels of two pictures that differ by more than `tolerance` in a channel of eight bits.
size_t Differing(const unit::gdi::Surface& a, const unit::gdi::Surface& b, int tolerance) {
  size_t out = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const uint16_t p = a.At(x, y), q = b.At(x, y);
      const int dr = std::abs(((p >> 11) & 0x1F) - ((q >> 11) & 0x1F)) * 8;
      const int dg = std::abs(((p >> 5) & 0x3F) - ((q >> 5) & 0x3F)) * 4;
      const int db = std::abs((p & 0x1F) - (q & 0x1F)) * 8;
      if (std::max({dr, dg, db}) > tolerance) ++out;
    }
  return out;
}

TEST(Unitsim, RunWritesAGifFrameWheneverTheScreenChanges) {
  const std::string shots = std::string(SCENARIO_SHOTS) + "/gif";
  const std::string file = shots + "/run.gif";
  std::filesystem::create_directories(shots);
  Result run = Unitsim("run --no-progress --gif " + file + " --shots " + shots + " gif.scn", "", SCENARIO_FIXTURES);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("wrote 3 frames to " + file), std::string::npos) << run.output;

  int error = 0;
  GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
  ASSERT_NE(gif, nullptr) << GifErrorString(error);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  // The desktop, the picture, the screen without it: each image as the screenshot of that moment,
  // exact where the screen has few colours, the camera's picture through the quantizer.
  ASSERT_EQ(gif->ImageCount, 3);
  EXPECT_EQ(gif->SWidth, 800);
  const auto picture = unit::gdi::ReadPng(shots + "/gif/picture.png");
  const auto desktop = unit::gdi::ReadPng(shots + "/gif/desktop.png");
  ASSERT_TRUE(picture && desktop);
  // The desktop with the taskbar, which the viewer hides while it runs.
  EXPECT_EQ(GifImage(gif, 0).At(400, 470), 0xC618);  // #C0C0C0
  EXPECT_LT(Differing(GifImage(gif, 1), *picture, 32), 800u * 480 / 100);
  EXPECT_GT(Differing(*desktop, *picture, 32), 800u * 480 / 2);
  EXPECT_TRUE(GifImage(gif, 2) == *desktop);
  // The picture stays as long as the unit showed it: from its first frame to the picture lost,
  // which comes a second after the picture was found.
  GraphicsControlBlock control{};
  ASSERT_EQ(DGifSavedExtensionToGCB(gif, 1, &control), GIF_OK);
  EXPECT_GE(control.DelayTime, 80);
  EXPECT_LE(control.DelayTime, 100);
  DGifCloseFile(gif, &error);
}

TEST(Unitsim, CheckRefusesTheWindowsStatementsOutsideIt) {
  Result check = Unitsim("check " + Fixture("window.scn"));
  EXPECT_EQ(check.status, 3);
  EXPECT_NE(check.output.find(Fixture("window.scn") + ":3:1: 'click' needs the window of unitsim interactive"),
            std::string::npos)
      << check.output;
  Result window = Unitsim("check --interactive " + Fixture("window.scn"));
  EXPECT_EQ(window.status, 0) << window.output;
}

// -k takes a part of the file name or a tag, --tag a tag; the others are not run.
TEST(Unitsim, RunSelectsScriptsByNameAndTag) {
  const std::string run = std::string("run --no-progress --shots ") + SCENARIO_SHOTS + " ";
  const std::string both = Fixture("passes.scn") + " " + Fixture("fails.scn");
  Result byName = Unitsim(run + "-k pass " + both);
  EXPECT_EQ(byName.status, 0) << byName.output;
  EXPECT_NE(byName.output.find("1 passed, 0 failed, 1 not selected"), std::string::npos) << byName.output;
  Result byNot = Unitsim(run + "-k not-fail " + both);
  EXPECT_EQ(byNot.status, 0) << byNot.output;
  Result byTag = Unitsim(run + "--tag slow " + both + " " + Fixture("tagged.scn"));
  EXPECT_EQ(byTag.status, 0) << byTag.output;
  EXPECT_NE(byTag.output.find("PASS  " + Fixture("tagged.scn")), std::string::npos) << byTag.output;
  EXPECT_NE(byTag.output.find("1 passed, 0 failed, 2 not selected"), std::string::npos) << byTag.output;
  Result help = Unitsim("help statements");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("type \"text\""), std::string::npos) << help.output;
}

}  // namespace
}  // namespace unitsim
