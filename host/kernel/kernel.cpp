// The kernel: boot and shutdown, processes and threads, names, and the helpers that every exported
// platform call uses.
#include "kernel.h"

#include <cxxabi.h>
#include <pthread.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "cpu.h"
#include "scheduler.h"
#include "sync.h"
#include "text.h"

namespace unit {
namespace {

Kernel* g_kernel = nullptr;
// Read by every platform call. The library is linked by the programs that boot a unit, never
// loaded later, so the thread's own block holds the pointer at a fixed offset and reading it needs
// no call into the dynamic linker.
thread_local Thread* t_current __attribute__((tls_model("initial-exec"))) = nullptr;

}  // namespace

size_t Kernel::NewServiceSlot() {
  static std::atomic<size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

size_t Extensions::NewSlot() {
  static std::atomic<size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// --- Threads and processes ------------------------------------------------------------------------

Thread::Thread(Kernel& kernel, Process& process, std::u16string name, int priority)
    : Waitable(ObjectType::Thread),
      kernel_(kernel),
      process_(&process),
      name_(std::move(name)),
      id_(kernel.nextThreadId_++),
      priority_(priority) {}

Thread::~Thread() = default;

std::string Thread::Describe() const {
  static const char* const kStates[] = {"created", "ready", "running", "blocked", "ended"};
  char head[64];
  std::snprintf(head, sizeof head, "thread 0x%04x", id_);
  std::string out = head;
  if (!name_.empty()) out += " '" + ToUtf8(name_) + "'";
  out += " of " + ToUtf8(process_->processName());
  out += ", priority " + std::to_string(priority_) + ", " + kStates[static_cast<int>(state_)];
  if (state_ == State::Running && callDepth_ == 0 && !attached_) out += " outside the platform";
  if (state_ == State::Blocked) {
    out += std::string(" in ") + (call_ && *call_ ? call_ : "a wait");
    if (!waitBlocks_.empty()) {
      out += " on";
      for (const auto& block : waitBlocks_) {
        out += std::string(" ") + ObjectTypeName(block.object->type());
        if (!block.object->name().empty()) out += " \"" + ToUtf8(block.object->name()) + "\"";
      }
    }
  }
  return out;
}

std::string Thread::WaitName() const {
  char head[32];
  std::snprintf(head, sizeof head, "thread 0x%04x", id_);
  return head + std::string(" of ") + ToUtf8(process_->processName());
}

std::string Process::WaitName() const {
  char head[32];
  std::snprintf(head, sizeof head, "process 0x%x ", id_);
  return head + ToUtf8(name_);
}

Process::Process(Kernel& kernel, std::u16string name)
    : Waitable(ObjectType::Process), kernel_(kernel), name_(std::move(name)), id_(kernel.nextProcessId_++) {}

Process::~Process() = default;

// --- Kernel ---------------------------------------------------------------------------------------

Kernel::Kernel(BootOptions options) : options_(options) {
  if (g_kernel) {
    std::fprintf(stderr, "unit: a second kernel booted while one is running\n");
    EndReported();
  }
  if (const char* watchdog = std::getenv("UNIT_WATCHDOG_SECONDS")) options_.watchdogSeconds = std::atoi(watchdog);
  if (const char* planted = std::getenv("UNIT_PLANT_FAULT"); planted && *planted) plantedFault_ = planted;
  if (options_.oneCpu) cpu_ = ChooseUnitCpu();
  InstallFaultHandlers();
  scheduler_ = std::make_unique<Scheduler>(*this, options_.clock);
  g_kernel = this;
}

Kernel::~Kernel() {
  // End every process from a shutdown thread of our own, so that each unit thread unwinds where it
  // waits, then release everything in reverse order of creation.
  {
    Attachment shutdown(*this, u"shutdown", 255);
    for (const auto& process : Processes())
      if (process.get() != &shutdown.process() && !process->ended_) TerminateProcess(*process, 0);
    for (;;) {
      bool alive = false;
      for (const auto& thread : threads_)
        if (thread.get() != &shutdown.thread() && !thread->attached_ && thread->state_ != Thread::State::Ended)
          alive = true;
      if (!alive) break;
      scheduler_->Sleep(shutdown.thread(), 1);
    }
  }
  for (auto& thread : threads_)
    if (thread->host_.joinable()) thread->host_.join();
  scheduler_->Stop();
  for (auto& process : processes_) process->extensions_.Clear();
  for (auto& thread : threads_) thread->extensions_.Clear();
  while (!services_.empty()) services_.pop_back();
  serviceSlots_.clear();
  names_.clear();
  handles_ = HandleTable();
  threads_.clear();
  processes_.clear();
  g_kernel = nullptr;
}

Kernel* Kernel::Current() { return g_kernel; }

void Kernel::Halt(std::string why) { scheduler_->RequestHalt(std::move(why)); }

std::optional<std::string> Kernel::Halted() const { return scheduler_->HaltReport(); }

bool Kernel::halted() const { return scheduler_->halted(); }

uint64_t Kernel::Now() const { return scheduler_->Now(); }

RunResult Kernel::RunUntilIdle(uint64_t limitMs) {
  UNIT_CALL("RunUntilIdle");
  return scheduler_->RunUntilIdle(*CurrentThread(), limitMs);
}

void Kernel::RunFor(uint64_t ms) {
  UNIT_CALL("RunFor");
  scheduler_->RunFor(*CurrentThread(), ms);
}

size_t Kernel::WaitForLog(std::u16string_view text, uint64_t timeoutMs, size_t from) {
  UNIT_CALL("WaitForLog");
  auto appended = std::make_shared<Event>(false, false);
  int sink = log_.AddSink([event = appended.get()](const LogLine&) { event->Set(); });
  const uint64_t deadline = Now() + timeoutMs;
  size_t found;
  while ((found = log_.Find(text, from)) == DebugLog::npos) {
    uint64_t now = Now();
    if (now >= deadline || scheduler_->halted()) break;
    WaitFor(*appended, static_cast<uint32_t>(std::min<uint64_t>(deadline - now, 0xFFFFFFFE)));
  }
  log_.RemoveSink(sink);
  return found;
}

std::shared_ptr<Process> Kernel::CreateProcess(std::u16string name) {
  auto process = std::make_shared<Process>(*this, std::move(name));
  processes_.push_back(process);
  return process;
}

std::shared_ptr<Thread> Kernel::CreateThread(Process& process, std::u16string name, int priority,
                                             std::function<uint32_t()> body, bool suspended) {
  auto thread = std::make_shared<Thread>(*this, process, std::move(name), priority);
  thread->body_ = std::move(body);
  thread->suspended_ = suspended;
  process.threads_.push_back(thread.get());
  threads_.push_back(thread);
  if (!suspended) scheduler_->MakeReady(*thread);
  thread->host_ = std::thread([this, thread] { ThreadMain(thread); });
  return thread;
}

void Kernel::ResumeThread(Thread& thread) {
  if (thread.suspended_ && thread.state_ == Thread::State::Created) {
    thread.suspended_ = false;
    scheduler_->MakeReady(thread);
  }
}

void Kernel::ThreadMain(const std::shared_ptr<Thread>& thread) {
  t_current = thread.get();
  thread->hostTid_ = static_cast<int>(::gettid());
  // A debugger lists the host thread under its program's name (the system keeps 15 bytes of it).
  pthread_setname_np(pthread_self(), ToUtf8(thread->process_->processName()).substr(0, 15).c_str());
  PinThisThread(cpu_);
  FaultStack faultStack;
  scheduler_->FirstRun(*thread);
  uint32_t code = thread->exitCode_;
  if (!thread->killed_) {
    try {
      code = thread->body_();
    } catch (const ThreadEnd& end) {
      code = end.exitCode;
    } catch (const abi::__forced_unwind&) {
      throw;
    } catch (...) {
      code = EndForUncaught(*thread, std::current_exception());
    }
  }
  thread->body_ = nullptr;
  EndThread(*thread, code);
  t_current = nullptr;
}

void Kernel::EndThread(Thread& thread, uint32_t exitCode) {
  if (thread.killed_ && thread.exitCode_ != 0x103) exitCode = thread.exitCode_;
  thread.exitCode_ = exitCode;
  // A mutex that its owner leaves behind is abandoned: the next waiter gets WAIT_ABANDONED.
  auto owned = std::move(thread.owned_);
  for (auto& mutex : owned) ReleaseAbandoned(*mutex, thread);
  for (auto it = services_.rbegin(); it != services_.rend(); ++it) (*it)->OnThreadExit(thread);
  thread.extensions_.Clear();
  Process& process = *thread.process_;
  std::erase(process.threads_, &thread);
  thread.state_ = Thread::State::Ended;
  thread.Signal();
  if (process.threads_.empty()) {
    if (process.exitCode_ == 0x103) process.exitCode_ = exitCode;
    EndProcess(process);
  }
  scheduler_->Leave(thread);
}

void Kernel::EndProcess(Process& process) {
  process.ending_ = true;
  for (auto it = services_.rbegin(); it != services_.rend(); ++it) (*it)->OnProcessExit(process);
  auto objects = handles_.RemoveAllOf(&process);
  objects.clear();
  process.ended_ = true;
  process.Signal();
  // Last, the process's own data: its modules are unloaded here, when no code of theirs can run.
  process.extensions_.Clear();
}

void Kernel::TerminateProcess(Process& process, uint32_t exitCode) {
  if (process.ending_) return;
  process.ending_ = true;
  process.exitCode_ = exitCode;
  Thread* self = CurrentThread();
  for (Thread* thread : std::vector<Thread*>(process.threads_)) {
    if (thread == self || thread->attached_) continue;
    thread->exitCode_ = exitCode;
    scheduler_->Kill(*thread);
  }
}

std::vector<std::shared_ptr<Process>> Kernel::Processes() const { return processes_; }

std::map<std::string, size_t> Kernel::HeldBy(const Process& process) const {
  std::map<std::string, size_t> held;
  for (const auto& [type, count] : handles_.CountOf(&process)) held[std::string(ObjectTypeName(type)) + " handle"] += count;
  if (!process.threads_.empty()) held["thread"] += process.threads_.size();
  for (const auto& service : services_) service->CountHeld(process, held);
  return held;
}

Process* Kernel::FindProcess(uint32_t id) const {
  for (const auto& process : processes_)
    if (process->id_ == id && !process->ended_) return process.get();
  return nullptr;
}

Thread* Kernel::FindThread(uint32_t id) const {
  for (const auto& thread : threads_)
    if (thread->id_ == id && thread->state_ != Thread::State::Ended) return thread.get();
  return nullptr;
}

bool Kernel::SetPriority(Thread& thread, int priority) {
  if (priority < 0 || priority > 255) return false;
  scheduler_->SetPriority(thread, priority);
  return true;
}

std::shared_ptr<Object> Kernel::FindNamed(ObjectType space, std::u16string_view name) const {
  auto it = names_.find(std::pair(space, std::u16string(name)));
  if (it == names_.end()) return nullptr;
  return it->second.lock();
}

void Kernel::AddNamed(const std::shared_ptr<Object>& object, std::u16string name) {
  AddNamed(object->type(), object, std::move(name));
}

void Kernel::AddNamed(ObjectType space, const std::shared_ptr<Object>& object, std::u16string name) {
  object->name_ = name;
  names_[std::pair(space, std::move(name))] = object;
}

// --- Attachment -----------------------------------------------------------------------------------

Attachment::Attachment(Kernel& kernel, std::u16string process, int priority) : kernel_(kernel) {
  if (t_current) {
    std::fprintf(stderr, "unit: a host thread attached twice\n");
    EndReported();
  }
  std::unique_lock<std::mutex> lock(kernel.scheduler().lock());
  for (const auto& existing : kernel.processes_)
    if (existing->name_ == process && !existing->ending_) process_ = existing;
  if (!process_) process_ = kernel.CreateProcess(std::move(process));
  thread_ = std::make_shared<Thread>(kernel, *process_, u"", priority);
  thread_->attached_ = true;
  process_->threads_.push_back(thread_.get());
  kernel.threads_.push_back(thread_);
  lock.unlock();
  t_current = thread_.get();
  thread_->hostTid_ = static_cast<int>(::gettid());
  pin_ = std::make_unique<CpuPin>(kernel.cpu_);
  kernel.scheduler().WaitForCpu(*thread_);
}

Attachment::~Attachment() {
  Thread& thread = *thread_;
  std::erase(process_->threads_, &thread);
  thread.exitCode_ = 0;
  for (auto it = kernel_.services_.rbegin(); it != kernel_.services_.rend(); ++it) (*it)->OnThreadExit(thread);
  thread.extensions_.Clear();
  thread.state_ = Thread::State::Ended;
  thread.Signal();
  if (process_->threads_.empty()) kernel_.EndProcess(*process_);
  t_current = nullptr;
  kernel_.scheduler().Leave(thread);
  pin_.reset();
}

// --- Helpers of the exported calls ----------------------------------------------------------------

namespace {

// UNIT_PLANT_FAULT: a fault of the stand-in's own, in the call it names.
[[gnu::noinline]] void PlantedFault() {
  static volatile int* volatile nowhere = nullptr;
  *nowhere = 0;
}

}  // namespace

CallScope::CallScope(const char* name) : thread_(t_current) {
  if (!thread_) {
    std::fprintf(stderr, "unit: %s called from a host thread that is not a unit thread\n", name);
    std::fflush(stderr);
    EndReported();
  }
  previous_ = thread_->call_;
  previousScope_ = thread_->scope_;
  thread_->call_ = name;
  thread_->scope_ = this;
  thread_->lastCall_ = name;
  ++thread_->callDepth_;
  Kernel& kernel = thread_->kernel_;
  kernel.scheduler().Stamp(name);
  if (!thread_->attached_) {
    if (kernel.options_.breakAtMs) [[unlikely]]
      kernel.scheduler().BreakAt(*thread_);
    if (!kernel.plantedFault_.empty() && kernel.plantedFault_ == name) [[unlikely]]
      PlantedFault();
  }
}

CallScope::~CallScope() noexcept(false) {
  --thread_->callDepth_;
  thread_->call_ = previous_;
  thread_->scope_ = previousScope_;
  thread_->kernel_.scheduler().PreemptionPoint(*thread_);
}

Thread* CurrentThread() { return t_current; }

Process* CurrentProcess() { return t_current ? &t_current->process() : nullptr; }

Kernel& TheKernel() { return *g_kernel; }

void SetError(uint32_t error) {
  if (t_current) t_current->setLastError(error);
}

uint32_t WaitFor(std::span<Waitable* const> objects, bool all, uint32_t timeoutMs, bool periodic) {
  return g_kernel->scheduler().Wait(*t_current, objects, all, timeoutMs, periodic);
}

uint32_t WaitFor(Waitable& object, uint32_t timeoutMs, bool periodic) {
  Waitable* objects[] = {&object};
  return WaitFor(objects, false, timeoutMs, periodic);
}

std::shared_ptr<Object> ResolveHandle(const void* handle, ObjectType type) {
  Process* owner = nullptr;
  const std::shared_ptr<Object>* object = g_kernel->handles().Peek(ToValue(handle), &owner);
  if (!object || (*object)->type() != type || (owner && owner != CurrentProcess())) {
    SetError(6);  // ERROR_INVALID_HANDLE
    return nullptr;
  }
  return *object;
}

std::shared_ptr<Waitable> ResolveWaitable(const void* handle) {
  if (handle == kCurrentThreadHandle) return std::static_pointer_cast<Waitable>(t_current->shared_from_this());
  if (handle == kCurrentProcessHandle) return std::static_pointer_cast<Waitable>(CurrentProcess()->shared_from_this());
  HandleValue value = ToValue(handle);
  auto waitable = std::dynamic_pointer_cast<Waitable>(g_kernel->handles().Lookup(value));
  Process* owner = g_kernel->handles().OwnerOf(value);
  if (!waitable || (owner && owner != CurrentProcess())) {
    SetError(6);  // ERROR_INVALID_HANDLE
    return nullptr;
  }
  return waitable;
}

void* MakeHandle(std::shared_ptr<Object> object) {
  HandleValue value = g_kernel->handles().Insert(std::move(object), CurrentProcess());
  if (value == 0) {
    SetError(4);  // ERROR_TOO_MANY_OPEN_FILES
    return nullptr;
  }
  return ToHandle<void*>(value);
}

}  // namespace unit
