// The single-core scheduler and the unit's clock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "kernel.h"

namespace unit {

// Thrown inside a kernel call of a thread that is being ended (ExitThread, ExitProcess, a process
// terminated from outside, the kernel shutting down); caught where the thread started.
struct ThreadEnd {
  uint32_t exitCode;
};

class Scheduler {
 public:
  Scheduler(Kernel& kernel, ClockMode mode);
  ~Scheduler();

  // The unit lock: held by the thread that has the CPU, released only inside waits.
  std::mutex& lock() { return lock_; }
  bool virtualTime() const { return mode_ == ClockMode::Virtual; }
  uint64_t Now() const;
  Thread* current() const { return current_; }

  // Lock held by the running thread in all of these.
  void MakeReady(Thread& thread, bool front = false);
  // `periodic`: the time limit is a periodic timer that has gone off before, so that the wait counts
  // as ticking from the start.
  uint32_t Wait(Thread& self, std::span<Waitable* const> objects, bool all, uint32_t timeoutMs, bool periodic = false);
  void Sleep(Thread& self, uint32_t ms);
  void PreemptionPoint(Thread& self);
  void Kill(Thread& thread);
  // Re-examines the waiters of an object that may have become signalled.
  void WakeWaiters(Waitable& object);
  void Unlink(Thread& thread);
  void SetPriority(Thread& thread, int priority);

  // The calling host thread waits until it is given the CPU (a new thread's first run, an
  // attachment); the lock is not held on entry and is held on return.
  void WaitForCpu(Thread& self);
  // A new thread's host thread waits for its first turn (lock held on return).
  void FirstRun(Thread& self);
  // The running thread stops running for good (it ended or detached): the CPU goes to the next.
  void Leave(Thread& self);

  // A thread that has woken from nothing but its own time limits for this long (a thread that sleeps
  // in a loop) is ticking: its next wake-up no longer keeps the unit from being idle. Longer than
  // any bounded retry or poll of the unit's own programs, which must still run to their end.
  static constexpr uint64_t kTickingMs = 10 * 1000;

  // Idle: no thread can run, and every thread that will wake by itself only ticks.
  RunResult RunUntilIdle(Thread& self, uint64_t limitMs);
  void RunFor(Thread& self, uint64_t ms);

  // For the watchdog: a count that every kernel call advances. A plain load and store, not a locked
  // add: the watchdog only asks whether the count moved, and an increment lost to a host thread
  // calling at the same moment still moves it.
  void Stamp(const char* call) {
    stamp_.store(stamp_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    lastCall_.store(call, std::memory_order_relaxed);
  }
  void Stop();

  // Halting (Kernel::Halt). RequestHalt may be called from any host thread; the running unit
  // thread carries the halt out under the lock at its next platform call, or, when it holds the
  // CPU without calling the platform, where the request's signal interrupts it.
  void RequestHalt(std::string why);
  bool haltRequested() const { return haltRequested_.load(std::memory_order_relaxed); }
  bool halted() const { return halted_; }
  std::optional<std::string> HaltReport() const;
  // The running thread, interrupted in its program's code: the halt is carried out, and its
  // program ended (the caller throws ThreadEnd with the code returned).
  uint32_t HaltInProgram(Thread& self);
  // BootOptions::breakAtMs: stops in the debugger once the unit time has come.
  void BreakAt(Thread& self);

 private:
  struct IdleWaiter {
    Thread* thread;
    uint64_t horizon;
    bool untilIdle;
    uint64_t seq;
    bool woken = false;
    bool idle = false;
  };

  bool TrySatisfy(Thread& thread, bool acquire);
  void NoteWake(Thread& thread, bool timedOut);
  bool Ticks(const Thread& thread) const;
  bool OnlyTicking() const;
  std::string DescribeBusy() const;
  void Complete(Thread& thread, uint32_t result);
  void Reschedule(Thread& self);
  void SwitchTo(Thread& self, Thread& next);
  Thread* PopReady();
  Thread* PeekReady() const;
  void RemoveReady(Thread& thread);
  void AddTimer(Thread& thread, uint64_t deadline);
  void CancelTimer(Thread& thread);
  void FireTimers(uint64_t upTo);
  bool AdvanceVirtualClock();
  bool AttachedPresent() const;
  [[noreturn]] void ReportRunaway();
  void IdleWaitReal();
  [[noreturn]] void ReportDeadlock();
  std::string DescribeThreads() const;
  void Watchdog();
  void SetRunning(const Thread* thread);
  void CarryOutHalt(Thread& self, bool stop = true);
  std::string HaltWhy() const;
  void Nudge();

  Kernel& kernel_;
  ClockMode mode_;
  std::mutex lock_;
  std::condition_variable idleCv_;
  Thread* current_ = nullptr;
  bool idleWaiting_ = false;

  // Ready threads: one FIFO per priority, and a bitmap of the priorities that have threads.
  struct Queue {
    Thread* head = nullptr;
    Thread* tail = nullptr;
  };
  Queue ready_[256];
  uint64_t readyMask_[4] = {};

  // Timers ordered by (deadline, arrival) so that ties always break the same way.
  std::set<std::tuple<uint64_t, uint64_t, Thread*>> timers_;
  uint64_t timerSeq_ = 0;
  std::vector<IdleWaiter*> idleWaiters_;
  uint64_t idleSeq_ = 0;

  uint64_t virtualNow_ = 0;
  // Virtual time at which a host thread last ran: a unit whose host threads all wait for ever while
  // its own threads keep the clock moving for a whole unit day is reported rather than left to spin.
  static constexpr uint64_t kRunawayMs = 24ull * 60 * 60 * 1000;
  uint64_t attachedRanAt_ = 0;
  std::chrono::steady_clock::time_point boot_;
  std::atomic<int64_t> stoodStillNs_{0};
  std::chrono::steady_clock::time_point Boot() const;

  // Watchdog.
  std::atomic<uint64_t> stamp_{0};
  std::atomic<const char*> lastCall_{""};
  std::atomic<uint32_t> runningId_{0};
  std::atomic<const Thread*> running_{nullptr};
  std::atomic<bool> runningAttached_{false};
  std::atomic<bool> stopping_{false};

  // Halting.
  std::atomic<bool> haltRequested_{false};
  mutable std::mutex haltLock_;
  std::string haltWhy_;     // under haltLock_
  std::string haltReport_;  // under haltLock_, once halted_
  std::atomic<bool> halted_{false};  // set under the unit lock
  bool breakDone_ = false;  // under the unit lock
  std::mutex watchdogLock_;
  std::condition_variable watchdogCv_;
  std::thread watchdog_;
};

}  // namespace unit
