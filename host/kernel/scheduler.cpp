// The single-core scheduler: who holds the CPU, the ready queues, timers and the unit's clock.
#include "scheduler.h"

#include <linux/futex.h>
#include <signal.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "fault.h"
#include "text.h"

namespace unit {
namespace {

constexpr uint32_t kWaitObject0 = 0;
constexpr uint32_t kWaitAbandoned0 = 0x80;
constexpr uint32_t kWaitTimeout = 258;
constexpr uint32_t kInfinite = 0xFFFFFFFF;

// A thread's go word: kIdle while it waits for the CPU and watches the word, kGo once the CPU is
// handed to it, kParked while it sleeps on the word's futex. All the unit's threads share one host
// CPU, so a waiter that watches the word yields it between looks: the thread that hands the CPU
// over yields too, and the CPU passes in one switch and one system call, with no futex at all. A
// waiter that has not been handed the CPU after kSpins looks parks, so that an idle unit sleeps.
constexpr uint32_t kIdle = 0;
constexpr uint32_t kGo = 1;
constexpr uint32_t kParked = 2;
constexpr int kSpins = 64;

void FutexWait(std::atomic<uint32_t>& word, uint32_t expected) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}

void FutexWake(std::atomic<uint32_t>& word) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

// Blocks the host thread until the CPU is handed to it.
void WaitGo(Thread& self, std::atomic<uint32_t>& go) {
  (void)self;
  for (int look = 0; look < kSpins; ++look) {
    if (go.load(std::memory_order_acquire) == kGo) {
      go.store(kIdle, std::memory_order_relaxed);
      return;
    }
    sched_yield();
  }
  uint32_t expected = kIdle;
  if (go.compare_exchange_strong(expected, kParked, std::memory_order_acquire)) {
    do FutexWait(go, kParked);
    while (go.load(std::memory_order_acquire) != kGo);
  }
  go.store(kIdle, std::memory_order_relaxed);
}

// Hands the CPU to the thread of `go`; true if it was watching the word rather than asleep, in
// which case it runs as soon as the caller yields or blocks.
bool Hand(std::atomic<uint32_t>& go) {
  if (go.exchange(kGo, std::memory_order_release) != kParked) return true;
  FutexWake(go);
  return false;
}

bool Unwinding() { return std::uncaught_exceptions() > 0; }

}  // namespace

Scheduler::Scheduler(Kernel& kernel, ClockMode mode)
    : kernel_(kernel), mode_(mode), boot_(std::chrono::steady_clock::now()) {
  if (kernel.options().watchdogSeconds > 0 || kernel.options().wallLimitSeconds > 0)
    watchdog_ = std::thread([this] { Watchdog(); });
}

Scheduler::~Scheduler() { Stop(); }

void Scheduler::Stop() {
  {
    std::lock_guard guard(watchdogLock_);
    stopping_ = true;
  }
  watchdogCv_.notify_all();
  if (watchdog_.joinable()) watchdog_.join();
}

// The real clock's start, moved on by the time the host process stood still (a debugger held it).
std::chrono::steady_clock::time_point Scheduler::Boot() const {
  return boot_ + std::chrono::nanoseconds(stoodStillNs_.load(std::memory_order_relaxed));
}

uint64_t Scheduler::Now() const {
  if (mode_ == ClockMode::Virtual) return virtualNow_;
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Boot()).count());
}

void Scheduler::SetRunning(const Thread* thread) {
  running_.store(thread, std::memory_order_relaxed);
  runningId_.store(thread ? thread->id_ : 0, std::memory_order_relaxed);
  runningAttached_.store(thread && thread->attached_, std::memory_order_relaxed);
  if (Tracer* tracer = kernel_.tracer()) tracer->Running(thread);
}

// --- Ready queues -------------------------------------------------------------------------------

void Scheduler::MakeReady(Thread& thread, bool front) {
  thread.state_ = Thread::State::Ready;
  Queue& q = ready_[thread.priority_];
  thread.readyPrev_ = thread.readyNext_ = nullptr;
  if (!q.head) {
    q.head = q.tail = &thread;
  } else if (front) {
    thread.readyNext_ = q.head;
    q.head->readyPrev_ = &thread;
    q.head = &thread;
  } else {
    thread.readyPrev_ = q.tail;
    q.tail->readyNext_ = &thread;
    q.tail = &thread;
  }
  readyMask_[thread.priority_ >> 6] |= uint64_t{1} << (thread.priority_ & 63);
}

void Scheduler::RemoveReady(Thread& thread) {
  Queue& q = ready_[thread.priority_];
  if (thread.readyPrev_)
    thread.readyPrev_->readyNext_ = thread.readyNext_;
  else
    q.head = thread.readyNext_;
  if (thread.readyNext_)
    thread.readyNext_->readyPrev_ = thread.readyPrev_;
  else
    q.tail = thread.readyPrev_;
  thread.readyPrev_ = thread.readyNext_ = nullptr;
  if (!q.head) readyMask_[thread.priority_ >> 6] &= ~(uint64_t{1} << (thread.priority_ & 63));
}

Thread* Scheduler::PeekReady() const {
  for (int word = 0; word < 4; ++word)
    if (readyMask_[word]) return ready_[word * 64 + __builtin_ctzll(readyMask_[word])].head;
  return nullptr;
}

Thread* Scheduler::PopReady() {
  Thread* thread = PeekReady();
  if (thread) RemoveReady(*thread);
  return thread;
}

void Scheduler::SetPriority(Thread& thread, int priority) {
  if (thread.state_ == Thread::State::Ready) {
    RemoveReady(thread);
    thread.priority_ = priority;
    MakeReady(thread);
  } else {
    thread.priority_ = priority;
  }
}

// --- Handing over the CPU -----------------------------------------------------------------------

void Scheduler::SwitchTo(Thread& self, Thread& next) {
  if (next.attached_) attachedRanAt_ = virtualNow_;
  current_ = &next;
  next.state_ = Thread::State::Running;
  SetRunning(&next);
  lock_.unlock();
  Hand(next.go_);
  WaitGo(self, self.go_);
  lock_.lock();
}

// Called by the running thread when it cannot go on (it waits, yields, ended or detached). Returns
// when it holds the CPU again; a thread that ended returns once the CPU has been handed on, with
// the lock released.
void Scheduler::Reschedule(Thread& self) {
  const bool leaving = self.state_ == Thread::State::Ended;
  for (;;) {
    if (Thread* next = PopReady()) {
      if (next->attached_) attachedRanAt_ = virtualNow_;
      if (next == &self) {
        current_ = &self;
        self.state_ = Thread::State::Running;
        SetRunning(&self);
        return;
      }
      if (leaving) {
        current_ = next;
        next->state_ = Thread::State::Running;
        SetRunning(next);
        lock_.unlock();
        // A thread that watches its word runs when this one gives up the CPU: now, not at the end
        // of the host's time slice (an attached thread goes on with host work after it detaches).
        if (Hand(next->go_)) sched_yield();
        return;
      }
      SwitchTo(self, *next);
      return;
    }
    current_ = nullptr;
    SetRunning(nullptr);
    if (mode_ == ClockMode::Virtual) {
      // Virtual time moves only for an attached (host) thread that waits on it; without one the
      // unit stands still until a host thread attaches and acts.
      if (AttachedPresent() && AdvanceVirtualClock()) continue;
      if (leaving) {
        lock_.unlock();
        return;
      }
      for (const auto& thread : kernel_.threads_)
        if (thread->attached_ && thread->state_ == Thread::State::Blocked) ReportDeadlock();
      // Nothing can run until a host thread attaches and acts.
      lock_.unlock();
      WaitGo(self, self.go_);
      lock_.lock();
      return;
    }
    FireTimers(Now());
    if (PeekReady()) continue;
    if (leaving && timers_.empty()) {
      lock_.unlock();
      return;
    }
    IdleWaitReal();
  }
}

void Scheduler::IdleWaitReal() {
  std::unique_lock lock(lock_, std::adopt_lock);
  idleWaiting_ = true;
  if (timers_.empty()) {
    idleCv_.wait_for(lock, std::chrono::milliseconds(50));
  } else {
    uint64_t deadline = std::get<0>(*timers_.begin());
    idleCv_.wait_until(lock, Boot() + std::chrono::milliseconds(deadline));
  }
  idleWaiting_ = false;
  lock.release();
}

void Scheduler::FirstRun(Thread& self) {
  // A new thread is in the ready queue from its creation; it runs when the scheduler hands it the CPU.
  WaitGo(self, self.go_);
  lock_.lock();
}

void Scheduler::WaitForCpu(Thread& self) {
  lock_.lock();
  if (current_ == nullptr && !idleWaiting_) {
    // Nobody holds the CPU: take it, and let the scheduler choose if others are ready too.
    current_ = &self;
    if (!PeekReady()) {
      self.state_ = Thread::State::Running;
      SetRunning(&self);
      return;
    }
    MakeReady(self);
    Reschedule(self);
    return;
  }
  MakeReady(self);
  idleCv_.notify_all();
  lock_.unlock();
  WaitGo(self, self.go_);
  lock_.lock();
}

void Scheduler::Leave(Thread& self) {
  self.state_ = Thread::State::Ended;
  Reschedule(self);
}

void Scheduler::PreemptionPoint(Thread& self) {
  if (haltRequested_.load(std::memory_order_relaxed)) [[unlikely]]
    CarryOutHalt(self);
  if (kernel_.options().breakAtMs && !self.attached_) [[unlikely]]
    BreakAt(self);
  if (mode_ == ClockMode::Real && !timers_.empty()) FireTimers(Now());
  Thread* best = PeekReady();
  if (best && best->priority_ < self.priority_) {
    MakeReady(self, /*front=*/true);
    Reschedule(self);
  }
  if (self.killed_ && !Unwinding() && !self.attached_) throw ThreadEnd{self.exitCode_};
}

// --- Waits ----------------------------------------------------------------------------------------

bool Scheduler::TrySatisfy(Thread& thread, bool acquire) {
  auto& blocks = thread.waitBlocks_;
  if (!thread.waitAll_) {
    for (auto& block : blocks) {
      if (block.object->IsSignaled(thread)) {
        bool abandoned = acquire && block.object->Acquire(thread);
        thread.waitResult_ = (abandoned ? kWaitAbandoned0 : kWaitObject0) + block.index;
        return true;
      }
    }
    return false;
  }
  for (auto& block : blocks)
    if (!block.object->IsSignaled(thread)) return false;
  thread.waitResult_ = kWaitObject0;
  bool anyAbandoned = false;
  for (auto& block : blocks) {
    if (acquire && block.object->Acquire(thread) && !anyAbandoned) {
      anyAbandoned = true;
      thread.waitResult_ = kWaitAbandoned0 + block.index;
    }
  }
  return true;
}

// --- Idle ----------------------------------------------------------------------------------------

void Scheduler::NoteWake(Thread& thread, bool timedOut) {
  if (!timedOut) {
    thread.ticking_ = false;
  } else if (!thread.ticking_) {
    thread.ticking_ = true;
    thread.tickingSince_ = Now();
  }
}

// A thread's pending wake-up is a tick when it comes from a periodic timer that has gone off before,
// or when the thread has done nothing but wake from its own time limits for kTickingMs; either way
// only while nothing else waits for the thread. Host threads never tick.
bool Scheduler::Ticks(const Thread& thread) const {
  if (thread.attached_) return false;
  const bool ticking = thread.periodicWake_ || (thread.ticking_ && Now() - thread.tickingSince_ >= kTickingMs);
  if (!ticking) return false;
  for (const auto& service : kernel_.services_)
    if (service->HasWorkFor(thread)) return false;
  return true;
}

bool Scheduler::OnlyTicking() const {
  if (PeekReady()) return false;
  for (const auto& [deadline, seq, thread] : timers_)
    if (!Ticks(*thread)) return false;
  return true;
}

void Scheduler::Unlink(Thread& thread) {
  for (auto& block : thread.waitBlocks_) {
    Waitable* object = block.object;
    if (!object) continue;
    if (block.prev)
      block.prev->next = block.next;
    else if (object->firstWaiter_ == &block)
      object->firstWaiter_ = block.next;
    if (block.next)
      block.next->prev = block.prev;
    else if (object->lastWaiter_ == &block)
      object->lastWaiter_ = block.prev;
    block.prev = block.next = nullptr;
  }
  thread.waitBlocks_.clear();
}

void Scheduler::Complete(Thread& thread, uint32_t result) {
  Unlink(thread);
  CancelTimer(thread);
  thread.waitResult_ = result;
  MakeReady(thread);
}

uint32_t Scheduler::Wait(Thread& self, std::span<Waitable* const> objects, bool all, uint32_t timeoutMs,
                         bool periodic) {
  if (haltRequested_.load(std::memory_order_relaxed)) [[unlikely]] {
    CarryOutHalt(self);
    if (self.killed_ && !self.attached_) throw ThreadEnd{self.exitCode_};
    // A halted unit runs no more: what the host thread waits for would never come.
    if (halted_ && self.attached_) timeoutMs = 0;
  }
  self.waitAll_ = all;
  self.waitBlocks_.resize(objects.size());
  for (size_t i = 0; i < objects.size(); ++i)
    self.waitBlocks_[i] = WaitBlock{&self, objects[i], static_cast<uint32_t>(i), nullptr, nullptr};
  if (TrySatisfy(self, true)) {
    self.waitBlocks_.clear();
    NoteWake(self, false);
    return self.waitResult_;
  }
  if (timeoutMs == 0) {
    self.waitBlocks_.clear();
    return kWaitTimeout;
  }
  for (auto& block : self.waitBlocks_) {
    Waitable* object = block.object;
    block.prev = object->lastWaiter_;
    if (object->lastWaiter_)
      object->lastWaiter_->next = &block;
    else
      object->firstWaiter_ = &block;
    object->lastWaiter_ = &block;
  }
  if (timeoutMs != kInfinite) AddTimer(self, Now() + timeoutMs);
  if (Tracer* tracer = kernel_.tracer()) tracer->Waits(self, objects, all, timeoutMs);
  self.periodicWake_ = periodic && timeoutMs != kInfinite;
  self.state_ = Thread::State::Blocked;
  Reschedule(self);
  self.periodicWake_ = false;
  NoteWake(self, self.waitResult_ == kWaitTimeout);
  if (Tracer* tracer = kernel_.tracer()) tracer->Woke(self, self.waitResult_);
  if (self.killed_ && !self.attached_) throw ThreadEnd{self.exitCode_};
  return self.waitResult_;
}

void Scheduler::WakeWaiters(Waitable& object) {
  if (!object.firstWaiter_) return;
  // The waiters in the order they began to wait; each is re-examined over its whole wait, so a
  // wait-any reports its lowest signalled index.
  std::vector<Thread*> waiters;
  for (WaitBlock* block = object.firstWaiter_; block; block = block->next)
    if (std::find(waiters.begin(), waiters.end(), block->thread) == waiters.end()) waiters.push_back(block->thread);
  for (Thread* thread : waiters) {
    if (thread->state_ != Thread::State::Blocked || thread->waitBlocks_.empty()) continue;
    if (TrySatisfy(*thread, true)) Complete(*thread, thread->waitResult_);
  }
}

void Scheduler::Sleep(Thread& self, uint32_t ms) {
  if (haltRequested_.load(std::memory_order_relaxed)) [[unlikely]] {
    CarryOutHalt(self);
    if (self.killed_ && !self.attached_) throw ThreadEnd{self.exitCode_};
    // A host thread's sleep on a halted unit only lets the threads being ended run.
    if (halted_ && self.attached_) ms = 0;
  }
  if (ms == 0) {
    MakeReady(self);
    Reschedule(self);
  } else {
    if (ms != kInfinite) AddTimer(self, Now() + ms);
    if (Tracer* tracer = kernel_.tracer()) tracer->Sleeps(self, ms);
    self.state_ = Thread::State::Blocked;
    Reschedule(self);
    NoteWake(self, true);
    if (Tracer* tracer = kernel_.tracer()) tracer->Woke(self, kWaitTimeout);
  }
  if (self.killed_ && !self.attached_) throw ThreadEnd{self.exitCode_};
}

void Scheduler::Kill(Thread& thread) {
  thread.killed_ = true;
  if (thread.state_ == Thread::State::Blocked) {
    idleWaiters_.erase(
        std::remove_if(idleWaiters_.begin(), idleWaiters_.end(), [&](IdleWaiter* w) { return w->thread == &thread; }),
        idleWaiters_.end());
    Complete(thread, 0xFFFFFFFF);  // WAIT_FAILED: the thread unwinds when it runs
  } else if (thread.state_ == Thread::State::Created) {
    MakeReady(thread);
  }
}

// --- Timers and the clock -------------------------------------------------------------------------

void Scheduler::AddTimer(Thread& thread, uint64_t deadline) {
  thread.deadline_ = deadline;
  thread.timerSeq_ = timerSeq_++;
  thread.timed_ = true;
  timers_.emplace(deadline, thread.timerSeq_, &thread);
}

void Scheduler::CancelTimer(Thread& thread) {
  if (!thread.timed_) return;
  timers_.erase({thread.deadline_, thread.timerSeq_, &thread});
  thread.timed_ = false;
}

void Scheduler::FireTimers(uint64_t upTo) {
  while (!timers_.empty() && std::get<0>(*timers_.begin()) <= upTo) {
    Thread* thread = std::get<2>(*timers_.begin());
    timers_.erase(timers_.begin());
    thread->timed_ = false;
    Complete(*thread, kWaitTimeout);
  }
}

bool Scheduler::AttachedPresent() const {
  for (const auto& thread : kernel_.threads_)
    if (thread->attached_ && thread->state_ != Thread::State::Ended) return true;
  return false;
}

bool Scheduler::AdvanceVirtualClock() {
  uint64_t next = timers_.empty() ? UINT64_MAX : std::get<0>(*timers_.begin());
  if (!idleWaiters_.empty() && OnlyTicking()) {
    // Nothing but ticks is left: a run until idle ends here, without moving the clock.
    auto it = std::find_if(idleWaiters_.begin(), idleWaiters_.end(), [](IdleWaiter* w) { return w->untilIdle; });
    if (it != idleWaiters_.end()) {
      IdleWaiter* waiter = *it;
      idleWaiters_.erase(it);
      waiter->idle = true;
      waiter->woken = true;
      MakeReady(*waiter->thread);
      return true;
    }
  }
  if (!idleWaiters_.empty()) {
    auto it = std::min_element(idleWaiters_.begin(), idleWaiters_.end(), [](IdleWaiter* a, IdleWaiter* b) {
      return std::tie(a->horizon, a->seq) < std::tie(b->horizon, b->seq);
    });
    IdleWaiter* waiter = *it;
    if (next > waiter->horizon) {
      idleWaiters_.erase(it);
      waiter->idle = false;
      virtualNow_ = std::max(virtualNow_, waiter->horizon);
      waiter->woken = true;
      MakeReady(*waiter->thread);
      return true;
    }
  }
  if (next == UINT64_MAX) return false;
  if (idleWaiters_.empty() && next > attachedRanAt_ + kRunawayMs) ReportRunaway();
  virtualNow_ = std::max(virtualNow_, next);
  FireTimers(virtualNow_);
  return true;
}

RunResult Scheduler::RunUntilIdle(Thread& self, uint64_t limitMs) {
  if (mode_ == ClockMode::Real) {
    // Asked at least once, so that a limit of 0 (the window's frame-by-frame wait) can find it idle.
    const uint64_t end = Now() + limitMs;
    for (;;) {
      if (OnlyTicking()) return {};
      if (Now() >= end) break;
      Sleep(self, 10);
    }
    return {false, "the unit was still busy after " + std::to_string(limitMs) + " ms; what keeps it busy:\n" +
                       DescribeBusy()};
  }
  if (haltRequested_.load(std::memory_order_relaxed)) CarryOutHalt(self);
  if (halted_) return {false, *HaltReport()};
  IdleWaiter waiter{&self, Now() + limitMs, true, idleSeq_++};
  idleWaiters_.push_back(&waiter);
  self.state_ = Thread::State::Blocked;
  const char* previous = self.call_;
  self.call_ = "RunUntilIdle";
  Reschedule(self);
  self.call_ = previous;
  if (halted_) return {false, *HaltReport()};
  if (waiter.idle) return {};
  return {false, "the unit did not become idle within " + std::to_string(limitMs) +
                     " ms of unit time; what keeps it busy:\n" + DescribeBusy()};
}

void Scheduler::RunFor(Thread& self, uint64_t ms) {
  if (mode_ == ClockMode::Real) {
    Sleep(self, static_cast<uint32_t>(std::min<uint64_t>(ms, 0xFFFFFFFE)));
    return;
  }
  if (haltRequested_.load(std::memory_order_relaxed)) CarryOutHalt(self);
  if (halted_) return;
  IdleWaiter waiter{&self, Now() + ms, false, idleSeq_++};
  idleWaiters_.push_back(&waiter);
  self.state_ = Thread::State::Blocked;
  const char* previous = self.call_;
  self.call_ = "RunFor";
  Reschedule(self);
  self.call_ = previous;
}

// --- Halting --------------------------------------------------------------------------------------

void Scheduler::RequestHalt(std::string why) {
  {
    std::lock_guard guard(haltLock_);
    if (haltRequested_) return;
    haltWhy_ = std::move(why);
    haltRequested_ = true;
  }
  Nudge();
}

// Interrupts the thread that holds the CPU (fault.cpp's handler of SIGURG), so that one that spins
// in its program's code is halted there; one in the stand-in's code goes on to its next call.
void Scheduler::Nudge() {
  if (!FaultHandlersInstalled()) return;
  // The thread that holds the CPU without calling the platform cannot end meanwhile.
  const Thread* thread = running_.load(std::memory_order_relaxed);
  if (const int tid = thread ? thread->hostTid_.load(std::memory_order_relaxed) : 0)
    syscall(SYS_tgkill, ::getpid(), tid, SIGURG);
}

std::string Scheduler::HaltWhy() const {
  std::lock_guard guard(haltLock_);
  return haltWhy_;
}

std::optional<std::string> Scheduler::HaltReport() const {
  std::lock_guard guard(haltLock_);
  if (haltReport_.empty()) return std::nullopt;
  return haltReport_;
}

void Scheduler::CarryOutHalt(Thread& self, bool stop) {
  if (!halted_) {
    std::string why;
    {
      std::lock_guard guard(haltLock_);
      why = haltWhy_;
    }
    std::string report = why + "; at unit time " + std::to_string(Now()) + " ms the unit's threads were:\n" +
                         DescribeThreads();
    {
      std::lock_guard guard(haltLock_);
      haltReport_ = std::move(report);
    }
    halted_ = true;
    // The host threads' waits end at once: they act on the unit, which will not move again.
    for (IdleWaiter* waiter : idleWaiters_) {
      waiter->woken = true;
      waiter->idle = false;
      MakeReady(*waiter->thread);
    }
    idleWaiters_.clear();
    for (const auto& thread : kernel_.threads_)
      if (thread->attached_ && thread.get() != &self && thread->state_ == Thread::State::Blocked)
        Complete(*thread, 0xFFFFFFFF);
  }
  // A unit thread stops here until the kernel ends it (a thread being ended goes on unwinding).
  if (stop && !self.attached_ && !self.killed_) {
    self.state_ = Thread::State::Blocked;
    Reschedule(self);
  }
}

uint32_t Scheduler::HaltInProgram(Thread& self) {
  constexpr uint32_t kHalted = 0x102;  // WAIT_TIMEOUT: the process was ended because the unit timed out
  // Described as it is, but not stopped here: it unwinds from its program's code.
  CarryOutHalt(self, false);
  kernel_.TerminateProcess(self.process(), kHalted);
  return kHalted;
}

void Scheduler::BreakAt(Thread& self) {
  if (breakDone_ || Now() < *kernel_.options().breakAtMs) return;
  breakDone_ = true;
  BreakAtReached(self, Now());
}

// --- Reports --------------------------------------------------------------------------------------

std::string Scheduler::DescribeThreads() const {
  std::string out;
  for (const auto& thread : kernel_.threads_) {
    if (thread->state_ == Thread::State::Ended) continue;
    out += "  " + thread->Describe();
    if (thread->timed_) out += ", wakes at " + std::to_string(thread->deadline_) + " ms";
    if (*thread->lastCall_) out += std::string(", last call ") + thread->lastCall_;
    out += "\n";
  }
  return out;
}

// The threads that keep the unit from being idle, each with why: it can run, or it will wake by
// itself and is not only ticking.
std::string Scheduler::DescribeBusy() const {
  std::string out;
  for (const auto& thread : kernel_.threads_) {
    if (thread->attached_ || thread->state_ == Thread::State::Ended) continue;
    std::string why;
    if (thread->state_ == Thread::State::Ready || thread->state_ == Thread::State::Running) {
      why = "it can run";
    } else if (thread->timed_ && !Ticks(*thread)) {
      why = "it wakes by itself at " + std::to_string(thread->deadline_) + " ms";
      bool work = false;
      for (const auto& service : kernel_.services_) work = work || service->HasWorkFor(*thread);
      if (work)
        why += ", and messages wait for it";
      else if (thread->ticking_)
        why += " (it has woken only by its own time limits since " + std::to_string(thread->tickingSince_) +
               " ms; after " + std::to_string(kTickingMs / 1000) + " s of that it counts as ticking)";
    }
    if (!why.empty()) out += "  " + thread->Describe() + ": " + why + "\n";
  }
  return out.empty() ? DescribeThreads() : out;
}

void Scheduler::ReportRunaway() {
  std::fprintf(stderr,
               "unit: %llu ms of unit time passed while every host thread waits without a time limit; "
               "what the unit is doing:\n%s",
               static_cast<unsigned long long>(kRunawayMs), DescribeThreads().c_str());
  std::fflush(stderr);
  EndReported();
}

void Scheduler::ReportDeadlock() {
  std::fprintf(stderr, "unit: deadlock at %llu ms: every unit thread waits and no timer is pending:\n%s",
               static_cast<unsigned long long>(Now()), DescribeThreads().c_str());
  std::fflush(stderr);
  EndReported();
}

// Once a second: the script's wall-clock limit, and a unit thread that holds the CPU without a
// platform call; either halts the unit (not while a debugger traces the process: a person may hold a
// thread as long as they like). A halt that the running thread has not carried out after kHaltGrace
// seconds means that it spins inside the stand-in's own code: the run ends with exit status 3.
void Scheduler::Watchdog() {
  constexpr unsigned kHaltGrace = 10;
  const unsigned limit = kernel_.options().watchdogSeconds;
  const unsigned wallLimit = kernel_.options().wallLimitSeconds;
  uint64_t lastStamp = stamp_.load();
  unsigned still = 0;
  unsigned haltWaited = 0;
  std::unique_lock lock(watchdogLock_);
  auto looked = std::chrono::steady_clock::now();
  while (!stopping_) {
    watchdogCv_.wait_for(lock, std::chrono::seconds(1));
    if (stopping_) break;
    // A look that comes seconds late means the process stood still (a debugger held it): the real
    // clock does not count that time, nor does the script's wall-clock limit.
    const auto now = std::chrono::steady_clock::now();
    if (const auto late = now - looked - std::chrono::seconds(1); late > std::chrono::seconds(2))
      stoodStillNs_.fetch_add(std::chrono::duration_cast<std::chrono::nanoseconds>(late).count(),
                              std::memory_order_relaxed);
    looked = now;
    const uint64_t stamp = stamp_.load(std::memory_order_relaxed);
    const uint32_t running = runningId_.load(std::memory_order_relaxed);
    if (haltRequested_ && !halted_) {
      // The request's signal may have found the thread in the C library: ask again.
      Nudge();
      if (stamp != lastStamp || runningAttached_.load(std::memory_order_relaxed) || running == 0) {
        lastStamp = stamp;
        haltWaited = 0;
      } else if (++haltWaited >= kHaltGrace && !DebuggerAttached()) {
        std::fprintf(stderr,
                     "unitsim: the unit could not be halted (%s): thread 0x%x holds the CPU inside the stand-in; "
                     "the unit's threads:\n%s",
                     HaltWhy().c_str(), running, DescribeThreads().c_str());
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(3);
      }
      continue;
    }
    if (haltRequested_) continue;
    const auto elapsed = std::chrono::steady_clock::now() - Boot();
    if (wallLimit && elapsed >= std::chrono::seconds(wallLimit) && !DebuggerAttached()) {
      RequestHalt("the script's limit of " + std::to_string(wallLimit) + " s of wall-clock time passed");
      continue;
    }
    if (!limit || stamp != lastStamp || running == 0) {
      lastStamp = stamp;
      still = 0;
      continue;
    }
    if (++still < limit) continue;
    // Only unit threads are watched: a host thread attached to the unit (a test, the front end)
    // may take as long as it likes over host work such as reading a large image.
    if (runningAttached_.load(std::memory_order_relaxed) || DebuggerAttached()) {
      still = 0;
      continue;
    }
    // The thread has made no kernel call for the whole time, so it cannot have ended meanwhile.
    const Thread* thread = running_.load(std::memory_order_relaxed);
    if (!thread || thread->id_ != running) continue;
    char why[512];
    std::snprintf(why, sizeof why,
                  "thread 0x%x \"%s\" of %s has held the CPU for %u s without a kernel call (its last call: %s); "
                  "a unit thread must not block outside the kernel or spin",
                  running, ToUtf8(thread->name_).c_str(), ToUtf8(thread->process_->processName()).c_str(), limit,
                  *lastCall_.load() ? lastCall_.load() : "none");
    std::fprintf(stderr, "unit: %s\n", why);
    RequestHalt(why);
  }
}

}  // namespace unit
