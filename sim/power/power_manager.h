// The unit's power manager. Suspend, power off and resume are actions that tests and the front
// end take; each tells the programs that asked for power notifications, through their message
// queues, and the manager keeps the unit's current power state.
//
// The actions are not filtered by the current state: asking for a second suspend delivers a
// second record, as a power key pressed twice would.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "kernel/kernel.h"

namespace sim {

enum class PowerState { On, Suspended, Off };

class PowerManager final : public unit::Service {
 public:
  explicit PowerManager(unit::Kernel& kernel) : kernel_(kernel) {}

  // Each is called from a unit thread and gives the number of queues that received the record.
  // PBT_TRANSITION with POWER_STATE_SUSPEND and the state name "suspend".
  size_t Suspend();
  // PBT_TRANSITION with POWER_STATE_OFF and the state name "off".
  size_t PowerOff();
  // PBT_RESUME with flags 0 and the state name "on", the state the unit wakes into, then
  // PBT_TRANSITION with POWER_STATE_ON and "on"; the count is of the first.
  size_t Resume();

  PowerState state() const { return state_; }

  // A record of the caller's choosing, the state left as it is: other flags (POWER_STATE_ON,
  // combined bits), other messages, or raw bytes such as a record too short to be read.
  size_t Send(uint32_t message, uint32_t flags, std::u16string_view stateName);
  size_t SendRecord(uint32_t message, std::span<const uint8_t> record);

 private:
  unit::Kernel& kernel_;
  PowerState state_ = PowerState::On;
};

}  // namespace sim
