// What the kernel and the window manager tell a recorder of the unit's run (trace_recorder.h):
// who holds the CPU, the waits and sleeps, and the messages that go from one thread to another.
// A kernel has no tracer unless a trace is recorded, and every place that tells one tests the
// pointer first, so that a unit without a trace pays one predictable branch and nothing else.
//
// All calls come from the thread that holds the CPU, with the unit lock held.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace unit {

class Thread;
class Waitable;

class Tracer {
 public:
  virtual ~Tracer() = default;

  // `thread` holds the CPU from now on; null: no thread does (the unit is idle).
  virtual void Running(const Thread* thread) = 0;
  // The running thread is about to block: in a wait on `objects` (on every one with `all`) for at
  // most `timeoutMs`, or in a Sleep of `ms`. Woke follows when it runs again.
  virtual void Waits(const Thread& thread, std::span<Waitable* const> objects, bool all, uint32_t timeoutMs) = 0;
  virtual void Sleeps(const Thread& thread, uint32_t ms) = 0;
  virtual void Woke(const Thread& thread, uint32_t result) = 0;

  // A message sent or posted by `from` for `to`. Gives the number that Delivered names, 0 for a
  // message that is not traced.
  struct MessageInfo {
    bool posted = false;
    uint32_t message = 0;
    std::u16string_view registered;  // the name of a registered message
    uintptr_t window = 0;            // the handle; 0 for a thread message
    std::u16string_view windowClass;
    std::u16string_view title;
  };
  virtual uint64_t Message(const Thread& from, const Thread& to, const MessageInfo& message) = 0;
  // `thread` handles the message: its window procedure is called with it, or it took a thread
  // message from its queue.
  virtual void Delivered(const Thread& thread, uint64_t message) = 0;
};

}  // namespace unit
