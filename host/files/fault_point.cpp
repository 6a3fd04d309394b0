#include "files/fault_point.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace unit {

namespace {

struct Planted {
  std::string point;
  int signal = SIGKILL;  // 0: the step fails
};

const Planted& ThePlanted() {
  static const Planted planted = [] {
    Planted out;
    const char* text = std::getenv("UNIT_FAULT_AT");
    if (!text) return out;
    const std::string_view spec = text;
    const size_t colon = spec.find(':');
    out.point = spec.substr(0, colon);
    if (colon != std::string_view::npos) {
      const std::string_view name = spec.substr(colon + 1);
      out.signal = name == "TERM" ? SIGTERM : name == "INT" ? SIGINT : name == "HUP" ? SIGHUP : name == "FAIL" ? 0 : SIGKILL;
    }
    return out;
  }();
  return planted;
}

std::atomic<bool (*)(int)> g_taken{nullptr};

}  // namespace

void WaitAtFaultPointsFor(bool (*taken)(int signal)) { g_taken = taken; }

bool FaultPoint(std::string_view name) {
  const Planted& planted = ThePlanted();
  if (planted.point.empty() || planted.point != name) return false;
  if (planted.signal == 0) {
    errno = EIO;
    return true;
  }
  // To the process, not this thread, so that the thread that takes the signals gets it.
  ::kill(::getpid(), planted.signal);
  // The signal thread takes it in its own time; the step goes on once it has (within a few seconds,
  // however loaded the machine), as it would after a signal that came a moment earlier.
  if (auto* taken = g_taken.load())
    for (int waited = 0; waited < 5000 && !taken(planted.signal); ++waited) ::usleep(1000);
  return false;
}

}  // namespace unit
