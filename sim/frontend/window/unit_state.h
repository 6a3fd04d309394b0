// What the interactive window's frame shows of the unit beyond its screen: the power state, the
// picture as the device has it, the viewer's standby after the power key and its wait after a
// resume. Read through the target alone (its power and pin state, and the debug lines the viewer
// and the other programs write), as a tester watching the unit would tell them.
#pragma once

#include <cstddef>
#include <string>

#include "targets/target.h"

namespace unitsim {

struct UnitState {
  std::string power = "on";  // on, suspended, off
  std::string pin;           // closed, opened, configured, running; empty without the device
  bool plugged = false;      // the camera's plug
  bool picture = false;      // the decoder has a picture
  bool shown = false;        // the pin runs: the picture is on the screen
  // The power key stopped the picture; it stays stopped until a resume.
  bool standby = false;
  // After a resume the viewer waits for the mobile-TV player (4 s) or the display before it
  // takes the screen again.
  bool waiting = false;
  // A resume, and the picture not shown since: the viewer waits for the decoder's next picture.
  bool resumed = false;
};

class UnitStateReader {
 public:
  // The state now; the debug lines are read from where the last call left off.
  UnitState Read(Target& target);

 private:
  size_t line_ = 0;
  bool resumed_ = false;   // a resume, and the viewer has not yet taken the screen after it
  bool powerKey_ = false;  // the viewer heard the power key since the last resume
  bool waiting_ = false;
};

// A sentence for a black screen: what the unit is doing, and which key or button brings the
// picture. Empty when the state needs none.
std::string BlackScreenHint(const UnitState& state, bool viewerRunning);

}  // namespace unitsim
