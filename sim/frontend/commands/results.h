// The results of `unitsim run` and `unitsim soak` as a CI server reads them: each script's outcome,
// the totals line, the exit status, and JUnit XML (written by a run or a soak, merged from the files
// of several shards).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "statements/execution.h"

namespace unitsim {

// The exit status of `run`: every script passed; a check failed (or an action stopped a script);
// the command line cannot be used; a script could not run (it cannot be read, has errors, or its
// set-up failed). A run with scripts of both kinds ends with ExitNotRun.
enum ExitStatus { ExitPassed = 0, ExitFailed = 1, ExitUsage = 2, ExitNotRun = 3 };

struct ScriptResult {
  // Skipped: selected for this machine but not run (the run was cancelled, or --fail-fast).
  enum class Kind { Passed, Failed, Error, NotSelected, Skipped };
  Kind kind = Kind::Passed;
  std::string file;
  std::string suite;      // the folder or file named on the command line that it came from
  double seconds = 0;     // wall time
  uint64_t unitTime = 0;  // ms
  size_t checks = 0;
  std::vector<CheckFailure> failures;
  std::string error;                                // what kept it from running, or the action that stopped it
  std::vector<std::filesystem::path> attachments;  // the pictures and files kept for a person to look at
  std::vector<std::string> references;              // --update-references: the pictures written
  std::string output;                               // what `run` printed for it
  std::vector<std::string> tags;                    // the script's own
  std::filesystem::path trace;                      // --trace: the script's trace, or empty
};

// "3 passed, 1 failed, 2 errors, 1 skipped, 4 not selected": the counts that are not zero beyond
// the first two.
std::string TotalsLine(const std::vector<ScriptResult>& results);
ExitStatus StatusOf(const std::vector<ScriptResult>& results);

// JUnit XML: one testsuite for each folder or file named on the command line, in that order, one
// testcase per script of this machine. Attachments are named relative to `artifacts`, the folder
// that is kept with the report. An error text, or empty.
std::string WriteJUnit(const std::filesystem::path& path, const std::vector<ScriptResult>& results,
                       const std::filesystem::path& artifacts);
// The same report as text.
std::string JUnitText(const std::vector<ScriptResult>& results, const std::filesystem::path& artifacts);

// One seed of `unitsim soak`.
struct SeedResult {
  uint64_t seed = 0;
  double seconds = 0;  // wall time, the shrinking included
  size_t steps = 0;
  std::string broken;            // the invariant that broke, or empty
  std::filesystem::path script;  // the fewest steps that show it, or empty when it could not be written
  std::string output;            // what the soak printed for it
};

// The JUnit XML of a soak: one testsuite "soak", one testcase per seed this machine ran; a broken
// invariant is a failure with the script of its steps attached. The `notRun` seeds of this machine
// after it are one skipped testcase (however many were asked for). The suites of several shards'
// files merge into one. An error text, or empty.
// The attached scripts are named relative to `out`, the soak's folder.
std::string WriteSoakJUnit(const std::filesystem::path& path, const std::vector<SeedResult>& seeds, uint64_t notRun,
                           const std::filesystem::path& out);

// One script's result in a file, as a worker process of `run -j N` hands it to the run.
std::string SaveResult(const std::filesystem::path& path, const ScriptResult& result);
std::optional<ScriptResult> LoadResult(const std::filesystem::path& path);

// Merges JUnit files into one at `out` (none when empty), and into `text` when given: the testsuites
// of the same name become one, their cases in the order of the files. An error text naming the
// file, or empty.
std::string MergeJUnit(const std::filesystem::path& out, const std::vector<std::string>& files,
                       std::string* text = nullptr);

}  // namespace unitsim
