// The unit's state as the frame shows it, from the target's state and the programs' debug lines.
#include "window/unit_state.h"

#include "kernel/text.h"

namespace unitsim {

namespace {

bool Holds(const LogLine& line, std::u16string_view text) { return line.text.find(text) != std::u16string::npos; }

}  // namespace

UnitState UnitStateReader::Read(Target& target) {
  UnitState state;
  state.power = target.PowerState();
  state.pin = target.PinState();
  const CameraState camera = target.CameraNow();
  state.plugged = camera.plugged;
  state.picture = camera.picture;
  state.shown = state.pin == "running";
  const auto& log = target.Log();
  for (; line_ < log.size(); ++line_) {
    const LogLine& line = log[line_];
    if (unit::EqualsNoCase(line.process, u"Backeye.exe")) {
      if (Holds(line, u"Resume ReOpen Camera")) {
        resumed_ = true;
        powerKey_ = false;
      } else if (Holds(line, u"POWERKEY_DETECT")) {
        powerKey_ = true;
      } else if (resumed_ && (Holds(line, u"CMMB Player is Running.") || Holds(line, u"MP4 Player is Running."))) {
        waiting_ = true;
      } else if (Holds(line, u"dwPowerState:") || Holds(line, u"Received exit message")) {
        waiting_ = false;
      }
    } else if (waiting_ && Holds(line, u"MTK3351_AV-IN")) {
      // The viewer's broadcast after its wait, as the other programs log it.
      waiting_ = false;
    }
  }
  if (state.shown && !waiting_) resumed_ = false;
  state.resumed = resumed_;
  state.standby = powerKey_ && !state.shown;
  state.waiting = waiting_ && state.power == "on";
  return state;
}

std::string BlackScreenHint(const UnitState& state, bool viewerRunning) {
  if (state.power == "suspended") return "The unit is suspended. R or Resume wakes it.";
  if (state.power == "off") return "The unit is switched off.";
  if (!viewerRunning) return "Backeye is not running. B or Start Backeye starts it.";
  if (state.waiting) return "Backeye waits after the resume before it shows the picture.";
  if (state.standby) return "Backeye is in standby after the power key. S, then R (suspend, resume) wake it.";
  if (!state.plugged) return "Backeye waits for the camera, its window hidden. P or Camera: plug in plugs it in.";
  if (!state.picture) return "The camera is plugged in and has no picture. F or Picture found brings it.";
  if (state.resumed) return "After the resume Backeye waits for the next picture. F or Picture found brings it.";
  if (!state.shown) return "Backeye has the picture and is about to show it.";
  return {};
}

}  // namespace unitsim
