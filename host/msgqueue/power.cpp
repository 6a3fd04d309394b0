// Power notifications: registrations and the broadcast of POWER_BROADCAST records.
#include "msgqueue/power.h"

#include <cstring>

#include "wince.h"

using namespace unit;

namespace unit {

std::shared_ptr<PowerNotification> PowerNotifications::Register(const QueueEnd& queueEnd, uint32_t flags) {
  auto registration =
      std::make_shared<PowerNotification>(std::make_shared<QueueEnd>(queueEnd.sharedQueue(), false), flags);
  std::erase_if(registrations_, [](const auto& weak) { return weak.expired(); });
  registrations_.push_back(registration);
  return registration;
}

std::vector<uint8_t> PowerNotifications::MakeRecord(uint32_t message, uint32_t flags, std::u16string_view stateName) {
  const uint32_t length = static_cast<uint32_t>((stateName.size() + 1) * sizeof(char16_t));
  const uint32_t header[3] = {message, flags, length};
  std::vector<uint8_t> record(sizeof header + length, 0);
  std::memcpy(record.data(), header, sizeof header);
  std::memcpy(record.data() + sizeof header, stateName.data(), stateName.size() * sizeof(char16_t));
  return record;
}

size_t PowerNotifications::Broadcast(uint32_t message, uint32_t flags, std::u16string_view stateName) {
  return Deliver(message, MakeRecord(message, flags, stateName));
}

size_t PowerNotifications::Suspend() { return Broadcast(PBT_TRANSITION, POWER_STATE_SUSPEND, u"suspend"); }

size_t PowerNotifications::PowerOff() { return Broadcast(PBT_TRANSITION, POWER_STATE_OFF, u"off"); }

size_t PowerNotifications::Resume() {
  const size_t told = Broadcast(PBT_RESUME, 0, u"on");
  Broadcast(PBT_TRANSITION, POWER_STATE_ON, u"on");
  return told;
}

size_t PowerNotifications::Deliver(uint32_t message, std::span<const uint8_t> record) {
  UNIT_CALL("PowerNotifications::Deliver");
  // Hold every registration for the whole broadcast: a woken reader may stop its notifications.
  std::vector<std::shared_ptr<PowerNotification>> targets;
  for (const auto& weak : registrations_)
    if (auto registration = weak.lock(); registration && (registration->flags() & message))
      targets.push_back(registration);
  size_t delivered = 0;
  for (const auto& registration : targets)
    if (registration->queue().TryWrite(record, false) == 0) ++delivered;
  return delivered;
}

}  // namespace unit
