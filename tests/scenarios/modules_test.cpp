// A user's own programs on the unit: found in the folders given with --modules, listed by
// `unitsim modules`, reported with the folders searched when missing, and a program that goes on
// working by itself does not hold up the end of the interactive window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell.h"

namespace unitsim {
namespace {

std::string Unitsim(const std::string& arguments, const std::string& environment = "") {
  return Shell("env -u GTEST_SHARD_INDEX -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_STATUS_FILE -u UNIT_MODULE_PATH " +
               environment + std::string(UNITSIM_PATH) + " " + arguments + " 2>&1")
      .output;
}

const std::string kPrograms = SCENARIO_PROGRAM_MODULES;
const std::string kScripts = SCENARIO_PROGRAMS;

std::string Script(const char* name, const std::string& text) {
  const auto path = std::filesystem::path(SCENARIO_SHOTS) / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
  return path.string();
}

TEST(OwnPrograms, ModulesListsTheFoldersInTheOrderTheyAreSearchedAndWhatEachHolds) {
  const std::string empty = std::filesystem::path(SCENARIO_SHOTS).string();
  const ShellResult listed = Shell("env UNIT_MODULE_PATH=/nonexistent-folder " + std::string(UNITSIM_PATH) +
                                   " modules --modules " + kPrograms + " --modules " + empty + " 2>&1");
  const std::string& out = listed.output;
  EXPECT_EQ(listed.status, 0) << out;
  const size_t environment = out.find("/nonexistent-folder  (UNIT_MODULE_PATH)\n  no such folder\n");
  const size_t own = out.find(kPrograms + "  (--modules)\n  programs:\n    Asker.exe\n    Chime.exe\n    Ticker.exe\n");
  const size_t nothing = out.find(empty + "  (--modules)\n  no programs or libraries\n");
  const size_t unit = out.find("  (the unit's own)\n  programs:\n");
  ASSERT_NE(environment, std::string::npos) << out;
  ASSERT_NE(own, std::string::npos) << out;
  ASSERT_NE(nothing, std::string::npos) << out;
  ASSERT_NE(unit, std::string::npos) << out;
  EXPECT_LT(environment, own);
  EXPECT_LT(nothing, unit);
  EXPECT_NE(out.find("    Backeye.exe\n", unit), std::string::npos) << out;
  EXPECT_NE(out.find("  libraries:\n    Digipad.dll\n", unit), std::string::npos) << out;
}

TEST(OwnPrograms, RunFindsThemInTheModulesFoldersAlsoInWorkers) {
  const std::string both = kScripts + "/ticking.scn " + kScripts + "/sleeping.scn";
  const std::string found = Unitsim("run --no-progress -j 2 --shots " + std::string(SCENARIO_SHOTS) + " --modules " +
                                    kPrograms + " " + both);
  EXPECT_NE(found.find("2 passed, 0 failed"), std::string::npos) << found;
}

TEST(OwnPrograms, AProgramInNoFolderIsReportedWithTheFoldersSearched) {
  const std::string script = Script("modules/missing.scn", "launch Nowhere.exe\n");
  const ShellResult run = Shell(std::string(UNITSIM_PATH) + " run --no-progress --shots " + SCENARIO_SHOTS +
                                " --modules " + kPrograms + " " + script + " 2>&1");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find(script + ":1:1: cannot start Nowhere.exe: it is in none of the folders searched (" +
                            kPrograms + " and "),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("add the folder that holds its module file with --modules DIR or UNIT_MODULE_PATH"),
            std::string::npos)
      << run.output;

  // `check` with the folders finds the same without running anything.
  const ShellResult check = Shell(std::string(UNITSIM_PATH) + " check --modules " + kPrograms + " " + script + " " +
                                  kScripts + "/ticking.scn 2>&1");
  EXPECT_EQ(check.status, 1) << check.output;
  EXPECT_NE(check.output.find("FAIL  " + script + "\n" + script + ":1:1: cannot start Nowhere.exe"), std::string::npos)
      << check.output;
  EXPECT_NE(check.output.find("OK    " + kScripts + "/ticking.scn"), std::string::npos) << check.output;

  // Without --modules, `check` searches what `run` searches: the unit's own folder, where Ticker.exe is not.
  const ShellResult unitOnly = Shell(std::string(UNITSIM_PATH) + " check " + kScripts + "/ticking.scn 2>&1");
  EXPECT_EQ(unitOnly.status, 1) << unitOnly.output;
  EXPECT_NE(unitOnly.output.find("cannot start Ticker.exe: it is in none of the folders searched"), std::string::npos)
      << unitOnly.output;
}

TEST(OwnPrograms, AnIdleThatNeverComesSaysWhatToWriteInstead) {
  // Within its first ten seconds the sleeping thread does not tick yet.
  const std::string script =
      Script("modules/busy.scn", "auto-idle off\nlaunch Ticker.exe \"sleep\"\nidle within 5 s\n");
  const std::string out = Unitsim("run --no-progress --shots " + std::string(SCENARIO_SHOTS) + " --modules " +
                                  kPrograms + " " + script);
  EXPECT_NE(out.find(script + ":3:1: the unit did not settle: the unit did not become idle within 5000 ms"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("of Ticker.exe, priority 251, blocked in Sleep: it wakes by itself at 6000 ms (it has woken "
                     "only by its own time limits since 1000 ms; after 10 s of that it counts as ticking)"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("write 'auto-idle off' and then 'wait TIME' or 'wait for log \"text\"'"), std::string::npos)
      << out;
}

TEST(OwnPrograms, TheInteractiveWindowClosesWithoutWaitingForTheUnitToBeIdle) {
  // The program's thread does not yet count as ticking when the window closes: waiting for idle
  // would run it on for seconds, each one logged.
  const std::string script =
      Script("modules/window.scn", "auto-idle off\nlaunch Ticker.exe \"sleep\"\nwait 2500 ms\nquit\n");
  const std::string out = Unitsim("interactive --clock virtual --shots " + std::string(SCENARIO_SHOTS) +
                                      " --modules " + kPrograms + " --script " + script,
                                  "SDL_VIDEODRIVER=dummy ");
  EXPECT_NE(out.find("[Ticker] tick 2"), std::string::npos) << out;
  EXPECT_EQ(out.find("[Ticker] tick 3"), std::string::npos) << out;
}

}  // namespace
}  // namespace unitsim
