// The unit's kernel: one per host process. It owns the handle table, the namespace of named
// objects, the scheduler and clock, the debug log and the subsystems' services.
//
// The unit is a single-core device and the kernel behaves like one: unit threads are real host
// threads, but only the one holding the CPU runs unit code. The CPU changes hands inside kernel
// calls, always to the most urgent runnable thread (lowest priority number, first come within a
// priority). In virtual mode time stands still while any thread can run and jumps to the next
// timer when none can, so that the same inputs always give the same run.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <span>
#include <string>
#include <vector>

#include "clock_mode.h"
#include "debuglog.h"
#include "fault.h"
#include "handles.h"
#include "object.h"
#include "thread.h"
#include "tracer.h"

namespace unit {

struct BootOptions {
  ClockMode clock = ClockMode::Virtual;
  // A unit thread that holds the CPU this long (host seconds) without a kernel call is reported
  // and the host process is ended; 0 turns the watchdog off.
  unsigned watchdogSeconds = 30;
  // The most host time the unit may run for, from its boot (a script's limit); 0: no limit. When it
  // passes, or the watchdog finds a spinning thread, the unit is halted (Kernel::Halted).
  unsigned wallLimitSeconds = 0;
  // Unit time at which the first unit thread to make a platform call stops in the debugger that
  // traces the host process (it raises SIGTRAP; without a debugger it says so on standard error).
  std::optional<uint64_t> breakAtMs;
  // The date and time the unit's clock reads at boot (a FILETIME: 100 ns since 1601, UTC); none:
  // clock.h's default.
  std::optional<uint64_t> clockStart;
  // All unit threads run on one host CPU (cpu.h: which one, and UNIT_CPU); false leaves them
  // wherever the host puts them.
  bool oneCpu = true;
};

// A subsystem's unit-wide state (the window manager, the registry, ...). Created on first use,
// destroyed with the kernel after every unit thread has ended, in reverse order of creation.
class Service {
 public:
  virtual ~Service() = default;
  virtual void OnThreadExit(Thread& thread) { (void)thread; }
  virtual void OnProcessExit(Process& process) { (void)process; }
  // What the subsystem keeps for `process` outside its handles (its windows, ...), added to
  // `held` by kind ("window"); nothing once the process has ended.
  virtual void CountHeld(const Process& process, std::map<std::string, size_t>& held) const {
    (void)process;
    (void)held;
  }
  // Whether something waits for `thread` in this subsystem (a message in its queue), so that its
  // periodic wake-up is not a mere tick: the unit is not idle while a ticking thread has work.
  virtual bool HasWorkFor(const Thread& thread) const {
    (void)thread;
    return false;
  }
};

struct RunResult {
  bool idle = true;
  std::string report;  // why the unit did not become idle
  explicit operator bool() const { return idle; }
};

class Scheduler;
class CpuPin;

class Kernel {
 public:
  explicit Kernel(BootOptions options = {});
  ~Kernel();
  Kernel(const Kernel&) = delete;
  Kernel& operator=(const Kernel&) = delete;

  // The kernel of this host process, or null before boot and after shutdown.
  static Kernel* Current();

  const BootOptions& options() const { return options_; }
  // The host CPU all unit threads run on (cpu.h); none when they are not pinned.
  std::optional<int> cpu() const { return cpu_; }
  HandleTable& handles() { return handles_; }
  DebugLog& log() { return log_; }

  // Unit milliseconds since boot.
  uint64_t Now() const;

  // Runs the unit until it is idle, at most `limitMs` of unit time: no thread can run, and every
  // thread that will wake by itself is only ticking (Scheduler::Ticks): a window timer that has gone
  // off before, or a thread that has woken from nothing but its own time limits for
  // kTickingMs with nothing waiting for it. Called from an attached thread; a unit that is still
  // busy at the limit gives a report that names each thread that keeps it busy and why.
  RunResult RunUntilIdle(uint64_t limitMs = 10 * 60 * 1000);
  // Runs the unit for `ms` of unit time: everything due up to then has run when it returns.
  void RunFor(uint64_t ms);

  // Runs the unit until a debug line containing `text` appears (searching from line `from` on), at
  // most `timeoutMs` of unit time; gives the index of the line, or DebugLog::npos.
  size_t WaitForLog(std::u16string_view text, uint64_t timeoutMs, size_t from = 0);

  // Processes and threads made by the stand-in itself (the loader, the simulated devices).
  std::shared_ptr<Process> CreateProcess(std::u16string name);
  std::shared_ptr<Thread> CreateThread(Process& process, std::u16string name, int priority,
                                       std::function<uint32_t()> body, bool suspended = false);
  void ResumeThread(Thread& thread);
  // Ends a process: its other threads are ended where they wait, its handles are closed.
  void TerminateProcess(Process& process, uint32_t exitCode);
  std::vector<std::shared_ptr<Process>> Processes() const;
  // What the unit still keeps for a process, by kind: its handles by object type ("Bitmap
  // handle"), its threads that have not ended ("thread") and what each subsystem keeps for it.
  // Empty for a process that has ended and left nothing behind.
  std::map<std::string, size_t> HeldBy(const Process& process) const;
  Process* FindProcess(uint32_t id) const;
  Thread* FindThread(uint32_t id) const;
  bool SetPriority(Thread& thread, int priority);

  // Each object type has a namespace of its own (events, mutexes, semaphores, message queues),
  // names compare with their case, and "" is a name like any other. `space` is the type whose
  // namespace is meant; AddNamed's two-argument form files the object under its own type.
  std::shared_ptr<Object> FindNamed(ObjectType space, std::u16string_view name) const;
  void AddNamed(const std::shared_ptr<Object>& object, std::u16string name);
  void AddNamed(ObjectType space, const std::shared_ptr<Object>& object, std::u16string name);

  // Services, one per type, created on first use. Each type has a slot of its own, the same in
  // every kernel, so that finding a service is an index: the window manager and the GDI find
  // theirs in nearly every call.
  template <class T>
  T& Get() {
    static const size_t slot = NewServiceSlot();
    if (slot < serviceSlots_.size() && serviceSlots_[slot]) [[likely]]
      return *static_cast<T*>(serviceSlots_[slot]);
    return Create<T>(slot);
  }

  // Halts the unit from any host thread: every unit thread stops at its next platform call (one that
  // holds the CPU without calling the platform is interrupted: its program is ended), the attached
  // threads' waits return at once, and Halted() gives the report of each thread and what it did.
  void Halt(std::string why);
  // The report of a halted unit, or none.
  std::optional<std::string> Halted() const;
  bool halted() const;

  // The programs that crashed, in the order they did (fault.h).
  const std::vector<Crash>& Crashes() const { return crashes_; }
  void RecordCrash(Crash crash) { crashes_.push_back(std::move(crash)); }

  Scheduler& scheduler() { return *scheduler_; }
  const std::string& plantedFault() const { return plantedFault_; }

  // The recorder of the run, if one is recorded (tracer.h); set before any unit thread runs, or
  // by the thread that holds the CPU.
  Tracer* tracer() const { return tracer_; }
  void SetTracer(Tracer* tracer) { tracer_ = tracer; }

 private:
  static size_t NewServiceSlot();
  // Get's first use of a service, out of line so that finding one stays a few instructions.
  template <class T>
  [[gnu::noinline]] T& Create(size_t slot) {
    auto service = std::make_unique<T>(*this);
    T* raw = service.get();
    services_.push_back(std::move(service));
    if (serviceSlots_.size() <= slot) serviceSlots_.resize(slot + 1, nullptr);
    serviceSlots_[slot] = raw;
    return *raw;
  }
  friend class Scheduler;
class CpuPin;
  friend class Attachment;
  void ThreadMain(const std::shared_ptr<Thread>& thread);
  void EndThread(Thread& thread, uint32_t exitCode);
  void EndProcess(Process& process);

  BootOptions options_;
  std::optional<int> cpu_;
  HandleTable handles_;
  DebugLog log_;
  std::unique_ptr<Scheduler> scheduler_;
  Tracer* tracer_ = nullptr;
  std::map<std::pair<ObjectType, std::u16string>, std::weak_ptr<Object>, std::less<>> names_;
  std::vector<std::shared_ptr<Process>> processes_;
  std::vector<std::shared_ptr<Thread>> threads_;
  std::vector<std::unique_ptr<Service>> services_;
  std::vector<Service*> serviceSlots_;
  std::vector<Crash> crashes_;
  // UNIT_PLANT_FAULT: the platform call in which the stand-in faults on purpose, so that what a
  // fault of the stand-in's own reports can be tried (fault.h).
  std::string plantedFault_;
  uint32_t nextProcessId_ = 0x100;
  uint32_t nextThreadId_ = 0x1000;
  friend class Thread;
  friend class Process;
  friend class CallScope;
};

// Makes the calling host thread a unit thread (of a process of the given name, created if need
// be) for the lifetime of the object. Tests and the front end act on the unit this way.
class Attachment {
 public:
  explicit Attachment(Kernel& kernel, std::u16string process = u"host", int priority = 251);
  ~Attachment();
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;
  Thread& thread() { return *thread_; }
  Process& process() { return *process_; }

 private:
  Kernel& kernel_;
  std::unique_ptr<CpuPin> pin_;
  std::shared_ptr<Process> process_;
  std::shared_ptr<Thread> thread_;
};

// Opens every exported platform call: checks that the caller is a unit thread, records the call
// for reports, and is the point where a more urgent thread that the call made runnable takes the
// CPU (when the scope closes).
class CallScope {
 public:
  explicit CallScope(const char* name);
  ~CallScope() noexcept(false);
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  Thread* thread_;
  const char* previous_;
  const void* previousScope_;
};
#define UNIT_CALL(name) ::unit::CallScope unitCallScope_(name)

// The unit thread running on this host thread, or null.
Thread* CurrentThread();
Process* CurrentProcess();
Kernel& TheKernel();
// Sets the calling unit thread's last error.
void SetError(uint32_t error);

// Blocks the calling thread until one (or, with `all`, every) object is signalled or the timeout
// passes: WAIT_OBJECT_0 + i, WAIT_ABANDONED_0 + i or WAIT_TIMEOUT. The objects must stay alive
// for the wait (the caller holds references).
// `periodic`: the time limit is a periodic timer that has gone off before (scheduler.h).
uint32_t WaitFor(std::span<Waitable* const> objects, bool all, uint32_t timeoutMs, bool periodic = false);
uint32_t WaitFor(Waitable& object, uint32_t timeoutMs, bool periodic = false);

// A handle of the calling process turned into its object, checking type and owner; on failure
// null with ERROR_INVALID_HANDLE as the last error.
std::shared_ptr<Object> ResolveHandle(const void* handle, ObjectType type);
template <class T>
std::shared_ptr<T> Resolve(const void* handle, ObjectType type) {
  return std::static_pointer_cast<T>(ResolveHandle(handle, type));
}
// Any handle that can be waited on (an object of the calling process, a window-wide object, or the
// pseudo handles of the calling thread and process); on failure null with ERROR_INVALID_HANDLE.
std::shared_ptr<Waitable> ResolveWaitable(const void* handle);

// The platform's pseudo handles of the calling thread and process.
inline void* const kCurrentThreadHandle = reinterpret_cast<void*>(0x41);
inline void* const kCurrentProcessHandle = reinterpret_cast<void*>(0x42);

// A new handle of the calling process for `object`.
void* MakeHandle(std::shared_ptr<Object> object);

}  // namespace unit
