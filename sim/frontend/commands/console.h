// What `unitsim` writes to the terminal: the unit's debug lines, the steps of a run and a progress
// line that stays at the bottom of a terminal while a long run goes on. Progress is drawn only on
// a terminal and rewritten at most a few times a second, so it costs nothing on a fast run.
#pragma once

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "targets/target.h"

namespace unitsim {

class Console {
 public:
  // `progress`: draw the progress line; none: when stderr is a terminal.
  explicit Console(std::optional<bool> progress = std::nullopt);
  ~Console();

  void Line(const std::string& text);      // stdout
  void Error(const std::string& text);     // stderr
  void Log(const LogLine& line);           // a debug line, as FormatLogLine shows it
  void Progress(const std::string& text);  // replaces the progress line
  void ClearProgress();

 private:
  void Hide();
  bool progress_ = false;
  bool shown_ = false;
  std::string last_;
  std::chrono::steady_clock::time_point drawn_{};
};

}  // namespace unitsim
