// Events, mutexes and semaphores.
#pragma once

#include <cstdint>

#include "kernel.h"

namespace unit {

class Event final : public Waitable {
 public:
  Event(bool manualReset, bool initialState)
      : Waitable(ObjectType::Event), manual_(manualReset), signaled_(initialState) {}
  bool IsSignaled(const Thread&) const override { return signaled_; }
  bool Acquire(Thread&) override {
    if (!manual_) signaled_ = false;
    return false;
  }
  void Set();
  void Reset() { signaled_ = false; }
  // Releases the threads that wait now (all of them, or one for an auto-reset event) and leaves the
  // event not signalled.
  void Pulse();
  bool signaled() const { return signaled_; }

 private:
  bool manual_;
  bool signaled_;
};

class Mutex final : public Waitable {
 public:
  Mutex() : Waitable(ObjectType::Mutex) {}
  bool IsSignaled(const Thread& waiter) const override { return owner_ == nullptr || owner_ == &waiter; }
  bool Acquire(Thread& waiter) override;
  // False when the caller does not own the mutex.
  bool Release(Thread& caller);
  Thread* owner() const { return owner_; }

 private:
  friend void ReleaseAbandoned(Mutex& mutex, Thread& owner);
  Thread* owner_ = nullptr;
  uint32_t count_ = 0;
  bool abandoned_ = false;
};

// Called when `owner` ends while it still holds `mutex`.
void ReleaseAbandoned(Mutex& mutex, Thread& owner);

class Semaphore final : public Waitable {
 public:
  Semaphore(int32_t initial, int32_t maximum) : Waitable(ObjectType::Semaphore), count_(initial), max_(maximum) {}
  bool IsSignaled(const Thread&) const override { return count_ > 0; }
  bool Acquire(Thread&) override {
    --count_;
    return false;
  }
  // False when the count would pass the maximum.
  bool Release(int32_t count, int32_t* previous);

 private:
  int32_t count_;
  int32_t max_;
};

}  // namespace unit
