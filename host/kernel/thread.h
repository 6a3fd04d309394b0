// Unit threads and processes as kernel objects.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "object.h"

namespace unit {

class Process;
class Kernel;

// Per-thread or per-process data that a subsystem keeps on the object (a message queue, the
// modules of a process): one slot per type, created on first use, destroyed with the object.
class Extensions {
 public:
  template <class T, class... Args>
  T& Get(Args&&... args) {
    const size_t slot = Slot<T>();
    if (slot < slots_.size() && slots_[slot]) [[likely]]
      return *static_cast<T*>(slots_[slot].get());
    return Create<T>(slot, std::forward<Args>(args)...);
  }
  template <class T>
  T* Find() const {
    const size_t slot = Slot<T>();
    return slot < slots_.size() ? static_cast<T*>(slots_[slot].get()) : nullptr;
  }
  template <class T>
  void Erase() {
    if (const size_t slot = Slot<T>(); slot < slots_.size()) slots_[slot].reset();
  }
  // Destroys what every slot holds; a destructor that looks for another slot's data meanwhile finds none.
  void Clear() {
    std::vector<std::shared_ptr<void>> slots = std::move(slots_);
    slots_.clear();
    while (!slots.empty()) slots.pop_back();
  }

 private:
  // Each type has a slot of its own, the same on every thread and process, so that finding its
  // data is an index: the window manager finds the thread's in nearly every call.
  static size_t NewSlot();
  template <class T>
  static size_t Slot() {
    static const size_t slot = NewSlot();
    return slot;
  }
  template <class T, class... Args>
  [[gnu::noinline]] T& Create(size_t slot, Args&&... args) {
    auto made = std::make_shared<T>(std::forward<Args>(args)...);
    if (slots_.size() <= slot) slots_.resize(slot + 1);
    slots_[slot] = made;
    return *made;
  }
  std::vector<std::shared_ptr<void>> slots_;
};

// What a blocked thread waits for; linked into the waiter list of every object it waits on.
struct WaitBlock {
  Thread* thread = nullptr;
  Waitable* object = nullptr;
  uint32_t index = 0;
  WaitBlock* prev = nullptr;
  WaitBlock* next = nullptr;
};

class Thread final : public Waitable {
 public:
  enum class State : uint8_t { Created, Ready, Running, Blocked, Ended };

  Thread(Kernel& kernel, Process& process, std::u16string name, int priority);
  ~Thread() override;

  bool IsSignaled(const Thread&) const override { return state_ == State::Ended; }
  std::string WaitName() const override;

  uint32_t id() const { return id_; }
  Process& process() const { return *process_; }
  const std::u16string& threadName() const { return name_; }
  int priority() const { return priority_; }
  State state() const { return state_; }
  uint32_t exitCode() const { return exitCode_; }
  uint32_t lastError() const { return lastError_; }
  void setLastError(uint32_t error) { lastError_ = error; }
  bool attached() const { return attached_; }

  // The platform call the thread is in, for reports of stuck or deadlocked runs.
  const char* currentCall() const { return call_; }
  // Where the innermost open platform call keeps its scope on the thread's stack (fault.h).
  const void* innermostCall() const { return scope_; }
  // The last platform call the thread made, and its host thread's id (for debuggers and reports).
  const char* lastCall() const { return lastCall_; }
  int hostThreadId() const { return hostTid_; }
  std::string Describe() const;

  Extensions& extensions() { return extensions_; }
  const Extensions& extensions() const { return extensions_; }

 private:
  friend class Scheduler;
  friend class Kernel;
  friend class CallScope;
  friend class Attachment;

  Kernel& kernel_;
  Process* process_;
  std::u16string name_;
  uint32_t id_;
  int priority_;
  State state_ = State::Created;
  uint32_t exitCode_ = 0x103;  // STILL_ACTIVE
  uint32_t lastError_ = 0;
  bool attached_ = false;
  bool killed_ = false;
  bool suspended_ = false;

  // Scheduling.
  std::atomic<uint32_t> go_{0};  // set when the thread is handed the CPU; a futex while it sleeps
  Thread* readyPrev_ = nullptr;
  Thread* readyNext_ = nullptr;

  // The current wait.
  std::vector<WaitBlock> waitBlocks_;
  bool waitAll_ = false;
  uint32_t waitResult_ = 0;
  uint64_t deadline_ = 0;
  uint64_t timerSeq_ = 0;
  bool timed_ = false;
  // The wait's time limit is a periodic timer that has gone off before (a window timer): it does
  // not keep the unit from being idle.
  bool periodicWake_ = false;
  // Since when every timed wait of the thread has ended by its own time limit (a thread that
  // sleeps in a loop); unset once a wait ends otherwise.
  bool ticking_ = false;
  uint64_t tickingSince_ = 0;
  const char* call_ = "";
  const void* scope_ = nullptr;
  const char* lastCall_ = "";
  std::atomic<int> hostTid_{0};
  int callDepth_ = 0;

  std::function<uint32_t()> body_;
  std::thread host_;
  std::vector<std::shared_ptr<class Mutex>> owned_;
  Extensions extensions_;
  friend class Mutex;
};

class Process final : public Waitable {
 public:
  Process(Kernel& kernel, std::u16string name);
  ~Process() override;

  bool IsSignaled(const Thread&) const override { return ended_; }
  std::string WaitName() const override;

  uint32_t id() const { return id_; }
  const std::u16string& processName() const { return name_; }
  uint32_t exitCode() const { return exitCode_; }
  bool ended() const { return ended_; }
  bool ending() const { return ending_; }
  const std::vector<Thread*>& threads() const { return threads_; }
  Extensions& extensions() { return extensions_; }

 private:
  friend class Kernel;
  friend class Scheduler;
  friend class Attachment;
  Kernel& kernel_;
  std::u16string name_;
  uint32_t id_;
  uint32_t exitCode_ = 0x103;
  bool ending_ = false;
  bool ended_ = false;
  std::vector<Thread*> threads_;
  Extensions extensions_;
};

}  // namespace unit
