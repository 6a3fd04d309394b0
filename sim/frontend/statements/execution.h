// A script being run: what the statements' run functions (run_*.cpp) share. The runner (runner.h)
// walks the statements and calls each one's run function from the statement table with this.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "script/script.h"
#include "statements/artifacts.h"
#include "statements/table.h"
#include "targets/target.h"

namespace unitsim {

class UnitInvariants;  // invariants.h

// Statements about the interactive window; only `unitsim interactive` provides them.
class InteractiveHost {
 public:
  virtual ~InteractiveHost() = default;
  virtual Status Click(Point at, bool doubleClick) = 0;
  virtual Status PressKey(const std::string& key) = 0;
  // What the window shows now, at the unit's screen resolution.
  virtual Pixels Shown() = 0;
  virtual void Quit() = 0;
};

struct RunOptions {
  std::filesystem::path defaultImage;  // what a script without an image statement boots
  std::filesystem::path builtinImage;  // what "image default" boots (defaultImage when empty)
  std::filesystem::path shotsFolder;   // screenshots and the pictures of failed comparisons
  std::filesystem::path stateFolder;   // where the unit is kept across runs (sim::UnitOptions::state)
  std::vector<std::filesystem::path> modules;  // the user's module folders (sim::UnitOptions::modules)
  bool resetState = false;             // sim::UnitOptions::resetState
  bool updateReferences = false;       // `expect screen matches` writes its file instead of comparing
  unit::ClockMode clock = unit::ClockMode::Virtual;
  uint64_t seed = 1;
  sim::CameraFootage camera;  // what the camera films in scripts that do not say
  // Tells whether the camera can film the footage a script's set-up names (so that a file that
  // cannot be shown is an error at its line); none: every footage is taken as it is.
  std::function<Status(const sim::CameraFootage&, unit::ClockMode)> checkCamera;
  uint64_t settleLimitMs = 10 * 60 * 1000;  // longest run to idle after an action
  bool trace = false;                       // record the run for --trace (sim::UnitOptions::trace)
  unsigned wallLimitSeconds = 0;            // --timeout (sim::UnitOptions::wallLimitSeconds)
  std::optional<uint64_t> breakAtMs;        // --break-at (sim::UnitOptions::breakAtMs)
  bool paced = false;
  InteractiveHost* interactive = nullptr;
  Artifacts* artifacts = nullptr;  // where failed checks leave their files, if anywhere
  // Called as each statement starts (index into the script) and with each note.
  std::function<void(const Statement&, size_t index)> onStatement;
  std::function<void(const std::string& note)> onNote;
  std::function<void(Target& target)> onBoot;
  // Asked before each statement: true ends the script there (the run was told to stop), so that
  // the step in hand is finished and no other begins.
  std::function<bool()> interrupted;
};

struct CheckFailure {
  Location where;
  std::string source;
  std::string expected;
  std::string found;
  uint64_t time = 0;
  std::string ToString() const;
};

struct RunReport {
  size_t checks = 0;
  std::vector<CheckFailure> failures;
  std::optional<ScriptError> error;  // the action or set-up that ended the script
  std::vector<std::filesystem::path> screenshots;
  // --update-references: the pictures written, each with the line that wrote it
  std::vector<std::pair<std::filesystem::path, Location>> references;
  uint64_t unitTime = 0;
  // The unit was halted (the script's wall-clock limit, a thread that spins): the script is an
  // error, with the report of the unit's threads in `error`.
  bool halted = false;
  bool interrupted = false;  // ended at `error` because the run was told to stop
  // A file the script wrote (a screenshot, a reference) could not be written: the run's outputs
  // are not whole, whatever the checks said.
  bool outputLost = false;
  bool passed() const { return failures.empty() && !error && !outputLost; }
};

class Execution {
 public:
  Execution(const Script& script, RunOptions options);

  const Script& script;
  RunOptions options;
  RunReport report;
  std::unique_ptr<Target> target;  // once booted
  sim::UnitOptions image;          // what the unit boots from, made by the set-up
  // The set-up line of each file the set-up writes or removes, by unit path.
  std::vector<std::pair<std::u16string, Location>> fileLines;
  bool autoIdle = true;
  bool checkSeen = true;  // the next action begins a step
  uint64_t stepTime = 0;
  // Where the step began and how far the checks have read in each record.
  struct Cursors {
    size_t logStart = 0, log = 0;
    size_t deviceStart = 0, device = 0;
    size_t avInputStart = 0, avInput = 0;
  } cursors;
  std::mt19937_64 random;
  // The unit's crashes seen so far, and those that an `expect crash` of the step is still to take.
  size_t crashesSeen = 0;
  std::vector<std::u16string> expectedCrashes;
  // What `expect invariants` follows of the unit's history, from its first use on.
  std::shared_ptr<UnitInvariants> invariants;
  // Paced mode (the interactive window, which never blocks on unit time), apart from the rest:
  // the statement waiting for unit time and until when, and the frames to let pass before the
  // next statement, so that the input a statement gave the window has been handled and drawn
  // before the script looks.
  struct Paced {
    std::optional<uint64_t> waitUntil;
    int framesToPass = 0;
  } paced;

  bool booted() const { return target != nullptr; }
  // Ends the script with an error at the statement.
  Outcome Fail(const Statement& statement, const std::string& message);
  Outcome Fail(const Statement& statement, const Status& status) { return Fail(statement, status.why()); }
  // Records a failed check; the script goes on.
  void Failed(const Statement& statement, std::string expected, std::string found,
              const Artifacts::Pictures& pictures = {});
  // The unit runs until idle, as after an action.
  Status Settle();
  // Ends the script at `statement` for a run to idle that failed, with what kept the unit busy and
  // what to write instead.
  Outcome NotIdle(const Statement& statement, const Status& status);
  // Paced mode: the same without blocking the window: Pause until the unit is idle, at most
  // `limitMs` of unit time.
  Outcome PacedIdle(const Statement& statement, uint64_t limitMs);
  // A time to let pass: `ms`, or less when the script's timeout comes first (which then has passed).
  uint64_t Budget(uint64_t ms);
  // The longest a run may take: `ms`, or less when the script's timeout comes first.
  uint64_t Limit(uint64_t ms) const;
  bool timeoutPassed = false;
  void BeginStep();
  std::string StepDescription() const;
  // The lines of the step from `from` on, at most `limit` of them, for a failed check.
  std::string StepLines(size_t from, size_t limit) const;
};

// Gives a typed run function the statement's body.
template <class F>
struct BodyOf;
template <class T>
struct BodyOf<Outcome (*)(Execution&, const Statement&, const T&)> {
  using type = T;
};
template <auto F>
Outcome Call(Execution& run, const Statement& statement) {
  return F(run, statement, std::get<typename BodyOf<decltype(F)>::type>(statement.body));
}

}  // namespace unitsim
