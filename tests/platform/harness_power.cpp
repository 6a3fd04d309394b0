// The fixture's power actions on the stand-in: the simulated unit's power manager.
#include "harness.h"
#include "kernel/kernel.h"
#include "kernel/text.h"
#include "power/power_manager.h"

namespace {

sim::PowerManager& Manager() { return unit::TheKernel().Get<sim::PowerManager>(); }

}  // namespace

size_t SuspendUnit() { return Manager().Suspend(); }
size_t PowerOffUnit() { return Manager().PowerOff(); }
size_t ResumeUnit() { return Manager().Resume(); }

size_t SendPowerNotification(DWORD message, DWORD flags, const WCHAR* stateName) {
  return Manager().Send(message, flags, unit::View(stateName));
}

size_t SendPowerRecord(DWORD message, const void* record, DWORD size) {
  return Manager().SendRecord(message, std::span<const uint8_t>(static_cast<const uint8_t*>(record), size));
}
