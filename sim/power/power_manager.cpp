// The unit's power manager.
#include "power/power_manager.h"

#include "msgqueue/power.h"
#include "wince.h"

namespace sim {

size_t PowerManager::Suspend() {
  state_ = PowerState::Suspended;
  return kernel_.Get<unit::PowerNotifications>().Suspend();
}

size_t PowerManager::PowerOff() {
  state_ = PowerState::Off;
  return kernel_.Get<unit::PowerNotifications>().PowerOff();
}

size_t PowerManager::Resume() {
  state_ = PowerState::On;
  return kernel_.Get<unit::PowerNotifications>().Resume();
}

size_t PowerManager::Send(uint32_t message, uint32_t flags, std::u16string_view stateName) {
  return kernel_.Get<unit::PowerNotifications>().Broadcast(message, flags, stateName);
}

size_t PowerManager::SendRecord(uint32_t message, std::span<const uint8_t> record) {
  return kernel_.Get<unit::PowerNotifications>().Deliver(message, record);
}

}  // namespace sim
