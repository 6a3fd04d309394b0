// The terminal output of `unitsim`: debug lines, errors and the progress line that stays at the
// bottom.
#include "commands/console.h"

#include <unistd.h>

#include "kernel/debuglog.h"

namespace unitsim {

Console::Console(std::optional<bool> progress) : progress_(progress.value_or(isatty(STDERR_FILENO) != 0)) {}

Console::~Console() { ClearProgress(); }

void Console::Hide() {
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}

void Console::Line(const std::string& text) {
  Hide();
  std::fputs(text.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void Console::Error(const std::string& text) {
  Hide();
  std::fputs(text.c_str(), stderr);
  if (text.empty() || text.back() != '\n') std::fputc('\n', stderr);
  std::fflush(stderr);
}

void Console::Log(const LogLine& line) {
  Line(unit::FormatLogLine(unit::LogLine{line.time, line.processId, line.threadId, line.process, line.text}));
}

void Console::Progress(const std::string& text) {
  if (!progress_) return;
  const auto now = std::chrono::steady_clock::now();
  last_ = text;
  if (shown_ && now - drawn_ < std::chrono::milliseconds(150)) return;
  drawn_ = now;
  std::string shown = text.size() > 100 ? text.substr(0, 97) + "..." : text;
  std::fputs(("\r\033[K" + shown).c_str(), stderr);
  std::fflush(stderr);
  shown_ = true;
}

void Console::ClearProgress() { Hide(); }

}  // namespace unitsim
