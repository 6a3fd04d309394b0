// The scenario runner: executes a parsed script against a Target.
//
// Set-up statements before the first action make the boot image; the unit boots at the first
// action or check. After each action the runner lets the unit run until it is idle (unless the
// script turned that off), so that a check sees what the action led to. Checks look at a step: what
// was logged and traced since the first action after the previous check. A failed check is
// recorded and the script goes on; an action that cannot be done ends the script.
//
// In paced mode (the interactive window) the runner never blocks on unit time: `wait` and
// `wait for log` hand control back to the caller, which runs the unit between its frames and calls
// Advance again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "script.h"
#include "target.h"

namespace unitsim {

using TargetFactory = std::function<std::unique_ptr<Target>(const BootImage& image, std::string* error)>;

// Statements about the interactive window; only `unitsim interactive` provides them.
class InteractiveHost {
 public:
  virtual ~InteractiveHost() = default;
  virtual Status Click(Point at, bool doubleClick) = 0;
  virtual Status PressKey(const std::string& key) = 0;
  // What the window shows now, at the unit's screen resolution.
  virtual unit::gdi::Surface Shown() = 0;
  virtual void Quit() = 0;
};

struct RunOptions {
  std::filesystem::path defaultImage;  // what a script without an image statement boots
  std::filesystem::path builtinImage;  // what "image default" boots (defaultImage when empty)
  std::filesystem::path shotsFolder;   // screenshots and the pictures of failed comparisons
  bool updateReferences = false;       // `expect screen matches` writes its file instead of comparing
  unit::ClockMode clock = unit::ClockMode::Virtual;
  uint64_t seed = 1;
  Footage camera;  // what the camera films in scripts that do not say
  uint64_t settleLimitMs = 10 * 60 * 1000;  // longest run to idle after an action
  bool paced = false;
  InteractiveHost* interactive = nullptr;
  // Called as each statement starts (index into the script) and with each note.
  std::function<void(const Statement&, size_t index)> onStatement;
  std::function<void(const std::string& note)> onNote;
  std::function<void(Target& target)> onBoot;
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
  uint64_t unitTime = 0;
  bool passed() const { return failures.empty() && !error; }
};

class Runner {
 public:
  Runner(const Script& script, TargetFactory factory, RunOptions options);
  ~Runner();
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // Reads the set-up and boots the unit; the script's statements after that are left to Advance.
  // False when the script cannot run (an error in its set-up, a statement the mode lacks).
  bool Boot();
  // Runs statements; false once the script has ended (or failed to boot). In paced mode it
  // returns true whenever the script waits for unit time to pass.
  bool Advance();
  // Runs the whole script.
  const RunReport& Run();

  Target* target() { return target_.get(); }
  const RunReport& report() const { return report_; }
  bool finished() const { return finished_; }

 private:
  struct Cursors {
    size_t logStart = 0, log = 0;
    size_t deviceStart = 0, device = 0;
    size_t avInputStart = 0, avInput = 0;
  };
  enum class Outcome { Next, Pause, Stop };
  struct SetUpVisitor;
  struct ActionVisitor;
  struct CheckVisitor;

  Outcome Execute(const Statement& statement);
  Outcome Action(const Statement& statement);
  void Check(const Statement& statement);
  Outcome Fail(const Statement& statement, std::string message);
  void Failed(const Statement& statement, std::string expected, std::string found);
  void BeginStep();
  Status Settle();
  Status SetUp(const Statement& statement);

  // The checks, each adding to the report.
  void CheckLog(const Statement& statement, const stmt::ExpectLog& expect);
  void CheckRecord(const Statement& statement, const stmt::ExpectRecord& expect);
  void CheckWindow(const Statement& statement, const stmt::ExpectWindow& expect);
  void CheckRegistry(const Statement& statement, const stmt::ExpectRegistry& expect);
  void CheckPeer(const Statement& statement, const stmt::ExpectPeer& expect);
  void CheckScreen(const Statement& statement, const stmt::ExpectScreen& expect);
  void CheckProcess(const Statement& statement, const stmt::ExpectProcess& expect);
  void CheckPixels(const Statement& statement, Rect area, Colour colour, int tolerance, bool negate);
  std::string StepLines(size_t from, size_t limit) const;
  std::string StepDescription() const;

  const Script& script_;
  TargetFactory factory_;
  RunOptions options_;
  RunReport report_;
  std::unique_ptr<Target> target_;
  BootImage image_;
  size_t next_ = 0;
  bool booted_ = false;
  bool finished_ = false;
  bool autoIdle_ = true;
  bool checkSeen_ = true;  // the next action begins a step
  uint64_t stepTime_ = 0;
  Cursors cursors_;
  std::mt19937_64 random_;
  // Paced mode: the statement waiting for unit time, and until when.
  std::optional<uint64_t> waitUntil_;
  // Paced mode: frames to let pass before the next statement, so that the input a statement gave
  // the window has been handled and drawn before the script looks.
  int framesToPass_ = 0;
};

}  // namespace unitsim
