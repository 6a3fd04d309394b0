// The results of `unitsim run` as a CI server reads them: each script's outcome, the totals line,
// the exit status, and JUnit XML (written by a run, merged from the files of several shards).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "execution.h"

namespace unitsim {

// The exit status of `run`: every script passed; a check failed (or an action stopped a script);
// the command line cannot be used; a script could not run (it cannot be read, has errors, or its
// set-up failed). A run with scripts of both kinds ends with ExitNotRun.
enum ExitStatus { ExitPassed = 0, ExitFailed = 1, ExitUsage = 2, ExitNotRun = 3 };

struct ScriptResult {
  enum class Kind { Passed, Failed, Error, NotSelected };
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
};

// "3 passed, 1 failed, 2 errors, 4 not selected": the counts that are not zero beyond the first two.
std::string TotalsLine(const std::vector<ScriptResult>& results);
ExitStatus StatusOf(const std::vector<ScriptResult>& results);

// JUnit XML: one testsuite for each folder or file named on the command line, in that order, one
// testcase per script run. An error text, or empty.
std::string WriteJUnit(const std::filesystem::path& path, const std::vector<ScriptResult>& results);

// One script's result in a file, as a worker process of `run -j N` hands it to the run.
std::string SaveResult(const std::filesystem::path& path, const ScriptResult& result);
std::optional<ScriptResult> LoadResult(const std::filesystem::path& path);

// Merges JUnit files into one at `out`: the testsuites of the same name become one, their cases in
// the order of the files. An error text naming the file, or empty.
std::string MergeJUnit(const std::filesystem::path& out, const std::vector<std::string>& files);

}  // namespace unitsim
