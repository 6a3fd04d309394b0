// Power notifications: programs register a message queue with RequestPowerNotifications and the
// unit's power manager (in sim/) broadcasts POWER_BROADCAST records into every queue registered
// for the notification.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "kernel/kernel.h"
#include "msgqueue/queue.h"

namespace unit {

// The object behind a notification handle: a write end of the program's queue and the
// notifications it asked for. Closing the handle (StopPowerNotifications, or the end of the
// process that holds it) ends the registration.
class PowerNotification final : public Object {
 public:
  PowerNotification(std::shared_ptr<QueueEnd> writer, uint32_t flags)
      : Object(ObjectType::PowerNotification), writer_(std::move(writer)), flags_(flags) {}
  MessageQueue& queue() const { return writer_->queue(); }
  uint32_t flags() const { return flags_; }

 private:
  std::shared_ptr<QueueEnd> writer_;
  uint32_t flags_;
};

class PowerNotifications final : public Service {
 public:
  explicit PowerNotifications(Kernel&) {}

  // A new registration for the queue behind `queueEnd` (either end of it will do).
  std::shared_ptr<PowerNotification> Register(const QueueEnd& queueEnd, uint32_t flags);

  // Writes one POWER_BROADCAST record (Message, Flags, Length = bytes of the state name with its
  // terminator, then the name) into every queue whose registration includes `message`, in the
  // order of registration, without waiting: a queue that is full, has no reader left or takes
  // smaller messages is passed over. Gives the number of queues that received it. Called from a
  // unit thread; a more urgent thread that the record wakes runs when the call returns.
  size_t Broadcast(uint32_t message, uint32_t flags, std::u16string_view stateName);
  // The power manager's state changes, as it tells them: a suspend or a power off is a
  // transition to that state; a resume is PBT_RESUME, then the transition back to the on state
  // (POWER_STATE_ON, "on"). Each gives the number of queues that heard of it (for a resume, of
  // PBT_RESUME).
  size_t Suspend();
  size_t PowerOff();
  size_t Resume();
  // The same with a record of any content (too short ones included), for tests of the readers.
  size_t Deliver(uint32_t message, std::span<const uint8_t> record);

  static std::vector<uint8_t> MakeRecord(uint32_t message, uint32_t flags, std::u16string_view stateName);

 private:
  std::vector<std::weak_ptr<PowerNotification>> registrations_;
};

}  // namespace unit
