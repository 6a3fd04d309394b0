// The soak's invariants that follow the unit's history rather than its state now: each is fed the
// unit's debug output and AvInputNotify calls as they come, and says after a step what broke.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "targets/target.h"

namespace unitsim {

// What the other video programs and the board see of the viewer's hold on the screen, held to what
// the viewer promises them:
// - a viewer that ended through its exit request has given every peer its WM_AVIN_END for each
//   WM_AVIN_BEGIN and left the board not showing the video input (a close from outside gives
//   nothing back, and is no fault);
// - a plug-out gives the screen back only with the viewer's window hidden, never while the window
//   still covers the screen;
// - after the exit request no peer gets WM_AVIN_END twice.
class AvInWatch {
 public:
  // Takes in the lines and calls since the last check, with whether the viewer's window is visible
  // now; empty, or what broke.
  std::string Check(const std::vector<LogLine>& log, const std::vector<TracedRecord>& avInput,
                    const std::vector<ProcessState>& processes, bool viewerVisible);

 private:
  void Take(const LogLine& line);

  size_t lines_ = 0;
  size_t calls_ = 0;
  std::map<uint32_t, std::string> open_;   // peer process id -> its open WM_AVIN_BEGIN, as logged
  std::string shown_;                      // the AvInputNotify call that shows the input, while it is shown
  bool exitRequested_ = false;             // the running or last viewer logged its exit request
  std::map<uint32_t, int> endsAfterExit_;  // peer process id -> its WM_AVIN_END since the exit request
  std::string twice_;                      // a peer's second WM_AVIN_END since the exit request, as logged
  // Since the last check: the viewer's last line that comes before it shows or hides its window is
  // a plug-out's, and the first take-back a peer logged after it.
  bool afterPlugOut_ = false;
  std::string takenBack_;
};

// The unit's invariants as the soak checks them after every step, and `expect invariants` in a
// script: no process ended by a crash, the screen composed, the viewer's hold on the screen kept and
// given back as it promises (AvInWatch), no key left down (StuckKey), nothing left behind by a
// program that has ended.
// One for a unit's whole run: it follows the unit's history from one check to the next.
class UnitInvariants {
 public:
  // Empty, or what broke.
  std::string Check(Target& unit);

 private:
  AvInWatch avIn_;
  std::optional<KeyboardState> latches_;  // as the keyboard last showed them
};

// Every key-down the keyboard sent is followed by its key-up: a key still down in the unit's key
// state once the unit has settled is one the keyboard has latched (Shift, Ctrl, Alt; `keyboard`
// as it last showed them), and none is down without a keyboard. Empty, or the key that stays down.
std::string StuckKey(const std::vector<uint8_t>& keysDown, const std::optional<KeyboardState>& keyboard);

}  // namespace unitsim
