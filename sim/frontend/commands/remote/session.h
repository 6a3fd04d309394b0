// The console's lines run on the unit: each line is read as a line of a script and handed to the
// runner as the next statement of the script the unit runs, so it runs as a script's would (a run
// to idle after an action unless `auto-idle off`, checks on the step since the previous check),
// and is answered with its outcome: `ok`, `ok: wrote FILE` for a screenshot, `failed: ...` with
// the check's report, or `error: ...` with the line's error, each naming the console and the
// line's number in its session. A line is read alone: blocks and points do not reach past it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "commands/remote/server.h"
#include "statements/runner.h"

namespace unitsim::remote {

class ConsoleSession {
 public:
  // `window`: the window's statements (click, press, expect shown, quit) are there to run.
  ConsoleSession(ConsoleServer& server, Runner& runner, bool window) : server_(server), runner_(runner), window_(window) {}

  // Takes the next line when none is running and hands its statements to the runner (answering
  // at once a line that has none to run); true when the runner has them to run. With `wait`, waits
  // a while for a line (ConsoleServer::Take).
  bool Begin(bool wait = false);
  // The runner has run the line's statements: its answer.
  void End();
  bool busy() const { return line_.has_value(); }
  // `quit` without a window: the session is over.
  bool ended() const { return ended_; }

  // Each statement done without an error (but those of the window), with the unit time its line was taken at (a recording
  // writes it down).
  std::function<void(uint64_t time, const std::string& statement)> onDone;

 private:
  ConsoleServer& server_;
  Runner& runner_;
  bool window_;
  bool ended_ = false;
  bool primed_ = false;  // the console's `auto-idle on` is given
  std::optional<ConsoleServer::Line> line_;
  std::vector<std::string> sources_;
  uint64_t time_ = 0;
  size_t failures_ = 0, screenshots_ = 0;
};

}  // namespace unitsim::remote
