// Events, mutexes and semaphores.
#include "sync.h"

#include <algorithm>

namespace unit {

void Event::Set() {
  signaled_ = true;
  Signal();
}

void Event::Pulse() {
  signaled_ = true;
  Signal();
  signaled_ = false;
}

bool Mutex::Acquire(Thread& waiter) {
  if (owner_ == &waiter) {
    ++count_;
    return false;
  }
  owner_ = &waiter;
  count_ = 1;
  waiter.owned_.push_back(std::static_pointer_cast<Mutex>(shared_from_this()));
  bool abandoned = abandoned_;
  abandoned_ = false;
  return abandoned;
}

bool Mutex::Release(Thread& caller) {
  if (owner_ != &caller) return false;
  if (--count_ == 0) {
    owner_ = nullptr;
    std::erase_if(caller.owned_, [this](const auto& m) { return m.get() == this; });
    Signal();
  }
  return true;
}

void ReleaseAbandoned(Mutex& mutex, Thread& owner) {
  if (mutex.owner_ != &owner) return;
  mutex.owner_ = nullptr;
  mutex.count_ = 0;
  mutex.abandoned_ = true;
  mutex.Signal();
}

bool Semaphore::Release(int32_t count, int32_t* previous) {
  if (count <= 0 || count > max_ - count_) return false;
  if (previous) *previous = count_;
  count_ += count;
  Signal();
  return true;
}

}  // namespace unit
