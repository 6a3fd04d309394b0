// The scenario runner: executes a parsed script against a Target, each statement through its run
// function in the statement table (table.h).
//
// Set-up statements before the first action describe the unit; the unit boots at the first
// action or check. After each action the runner lets the unit run until it is idle (unless the
// script turned that off), so that a check sees what the action led to. Checks look at a step: what
// was logged and traced since the first action after the previous check. A failed check is
// recorded and the script goes on; an action that cannot be done ends the script.
//
// In paced mode (the interactive window) the runner never blocks on unit time: `wait`, `wait for
// log`, `idle` and the run to idle after an action hand control back to the caller, which runs the
// unit between its frames and calls Advance again.
#pragma once

#include "script/script.h"
#include "statements/execution.h"
#include "targets/target.h"

namespace unitsim {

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
  // Once the script has ended: one more statement, run by Advance as the script's next line (the
  // console's). An error it meets ends that statement alone: the report's error is cleared here.
  void Append(Statement statement);

  Target* target() { return run_.target.get(); }
  const RunReport& report() const { return run_.report; }
  bool finished() const { return finished_; }

 private:
  Outcome Execute(const Statement& statement);
  // The unit went past the script's timeout.
  bool TimedOut(const Statement& statement);
  // After each statement: the crashes it saw and a halted unit (false: the script ends).
  bool Look(const Statement& statement);
  bool CrashExpectedAhead(const std::u16string& program) const;
  // The script's statements, then those appended.
  size_t Count() const { return run_.script.statements.size() + more_.size(); }
  const Statement& At(size_t index) const;

  TargetFactory factory_;
  Execution run_;
  std::vector<Statement> more_;
  size_t next_ = 0;
  bool booted_ = false;
  bool finished_ = false;
  bool settling_ = false;  // paced mode: the action is done, the unit is running to idle
};

}  // namespace unitsim
