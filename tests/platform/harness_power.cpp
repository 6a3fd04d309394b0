// The fixture's power actions on the stand-in: the records the unit's power manager sends,
// broadcast through the stand-in's power notifications.
#include "harness.h"
#include "kernel/kernel.h"
#include "kernel/text.h"
#include "msgqueue/power.h"

namespace {

unit::PowerNotifications& Notifications() { return unit::TheKernel().Get<unit::PowerNotifications>(); }

}  // namespace

size_t SuspendUnit() { return Notifications().Suspend(); }
size_t PowerOffUnit() { return Notifications().PowerOff(); }
size_t ResumeUnit() { return Notifications().Resume(); }

size_t SendPowerNotification(DWORD message, DWORD flags, const WCHAR* stateName) {
  return Notifications().Broadcast(message, flags, unit::View(stateName));
}

size_t SendPowerRecord(DWORD message, const void* record, DWORD size) {
  return Notifications().Deliver(message, std::span<const uint8_t>(static_cast<const uint8_t*>(record), size));
}
