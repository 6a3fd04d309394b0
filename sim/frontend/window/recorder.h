// `unitsim interactive --record FILE.scn`: what the user does at the window, written as a scenario
// script that `unitsim run FILE.scn` replays on virtual time.
//
// Every action is written with the unit time it was given at, as a `wait` from the one before, and
// the script runs with auto-idle off, as the window does: the replay gives each action at the same
// time after the start as the session did, whatever the clock of the session was. The recording
// ends as the session does: the unit runs until it is idle, and the screen it then shows is saved
// beside the script and checked.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "targets/target.h"

namespace unitsim {

class Recorder {
 public:
  // Null, with the reason, when the file cannot be written.
  static std::unique_ptr<Recorder> Open(const std::filesystem::path& file, std::string* error);

  // The set-up and the start script the session began with; `time` is the unit time after them.
  void Begin(const std::string& header, uint64_t time);
  // One statement done at unit time `time`.
  void Add(uint64_t time, const std::string& statement);
  // A checkpoint the user marked at `time`: the screen saved beside the script as its own picture
  // (session-1.png, ...) and checked there with `expect screen matches`. Its picture's name, or
  // none, with the reason, when the picture cannot be written.
  std::optional<std::string> Checkpoint(uint64_t time, const Pixels& screen, std::string* error);
  // The end of the session at `time`; `idle` whether the unit then became idle, `screen` what it
  // showed. False, with the reason, when the picture or the script cannot be written.
  bool Finish(uint64_t time, bool idle, const Pixels& screen, std::string* error);

  const std::filesystem::path& file() const { return file_; }
  size_t actions() const { return actions_; }

 private:
  void Line(const std::string& text);
  void WaitUntil(uint64_t time);

  std::filesystem::path file_;
  std::ofstream out_;
  uint64_t last_ = 0;
  size_t actions_ = 0;
  int checkpoints_ = 0;
};

}  // namespace unitsim
