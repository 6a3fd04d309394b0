// The unit's fault handlers (fault.h): signals of faulting code and C++ exceptions that leave a
// unit thread, told apart as the program's or the stand-in's, reported, and ended.
#include "fault.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "backtrace.h"
#include "kernel.h"
#include "sanitized.h"
#include "scheduler.h"
#include "text.h"

#include <unwind.h>

namespace unit {
namespace {

constexpr bool kSanitized = UNIT_SANITIZED;

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr size_t kNoFrame = SIZE_MAX;
constexpr size_t kAltStackBytes = 256 * 1024;

bool g_installed = false;
std::atomic<bool> g_reported{false};
// Set on a thread from its fault on: a second fault while the first is handled ends the run.
thread_local bool t_faulting = false;
// The stack where a unit program last threw, for the report of an exception nobody catches.
thread_local std::vector<StackFrame> t_throwStack;
thread_local const std::type_info* t_throwType = nullptr;

// The exception as the platform names it: its name, the processor's trap number where it has one,
// and the exception code (which becomes the process's exit code).
struct Exception {
  const char* name;
  int trap;  // -1: none
  uint32_t code;
};

constexpr Exception kAccessViolation{"Access Violation", 14, 0xC0000005};
constexpr Exception kStackOverflow{"Stack Overflow", 14, 0xC00000FD};
constexpr Exception kMisalignment{"Datatype Misalignment", 17, 0x80000002};
constexpr Exception kIllegalInstruction{"Illegal Instruction", 6, 0xC000001D};
constexpr Exception kIntegerDivide{"Integer Divide by Zero", 0, 0xC0000094};
constexpr Exception kIntegerOverflow{"Integer Overflow", 4, 0xC0000095};
constexpr Exception kFloatingPoint{"Floating-point Fault", 16, 0xC0000090};
constexpr Exception kAbort{"Abort", -1, 0x40000015};  // STATUS_FATAL_APP_EXIT, as abort() ends a program
constexpr Exception kCppException{"C++ Exception", -1, 0xE06D7363};

Exception ExceptionOf(int signal, const siginfo_t* info) {
  switch (signal) {
    case SIGSEGV: return kAccessViolation;
    case SIGBUS: return kMisalignment;
    case SIGILL: return kIllegalInstruction;
    case SIGFPE:
      if (info->si_code == FPE_INTDIV) return kIntegerDivide;
      if (info->si_code == FPE_INTOVF) return kIntegerOverflow;
      return kFloatingPoint;
    default: return kAbort;
  }
}

std::string Hex(uintptr_t value, int width = 8) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*zx", width, static_cast<size_t>(value));
  return text;
}

// An address as the module and offset it is at: the host's addresses change from run to run (the
// modules load where the host puts them), the offsets do not, so that a report is the same every time.
std::string Where(const FrameName& name) { return name.module + "+0x" + Hex(name.offset); }

size_t InnermostProgramFrame(const std::vector<FrameName>& names) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i].unitModule) return i;
  return kNoFrame;
}

std::vector<FrameName> Modules(const std::vector<StackFrame>& frames) {
  std::vector<FrameName> names;
  for (const StackFrame& frame : frames) names.push_back(ModuleOf(frame.pc));
  return names;
}

// The program's fault unless a platform call its thread made is open below the program's
// innermost frame: a call's scope lives in the entry point's frame, deeper in the stack (at a
// lower address) than the canonical frame address of the program's frame that called it.
bool ProgramsFault(const Thread* thread, const std::vector<StackFrame>& frames, size_t programFrame) {
  if (!thread || thread->attached() || programFrame == kNoFrame) return false;
  const auto scope = reinterpret_cast<uintptr_t>(thread->innermostCall());
  return !scope || scope >= frames[programFrame].cfa;
}

void Log(Kernel& kernel, const Thread& thread, const std::string& line) {
  kernel.log().Append(LogLine{kernel.Now(), thread.process().id(), thread.id(), thread.process().processName(),
                              ToUtf16(line + "\r\n")});
}

// Writes the device's report of a program's exception, with the backtrace of the faulting
// thread, records the crash and ends the program's process with the exception's code.
uint32_t EndProgram(Thread& thread, const Exception& exception, const std::vector<StackFrame>& frames,
                    uintptr_t badAddress, const std::string& detail) {
  Kernel& kernel = TheKernel();
  Process& process = thread.process();
  std::vector<FrameName> names = NameFrames(frames);
  EndWithProgram(names);
  const std::string program = ToUtf8(process.processName());
  std::vector<std::string> lines;
  std::string head = std::string("Exception '") + exception.name + "'";
  if (exception.trap >= 0) head += " (" + std::to_string(exception.trap) + ")";
  head += ": Thread-Id=" + Hex(thread.id()) + ", Proc-Id=" + Hex(process.id()) + " '" + program + "'";
  if (!names.empty()) head += ", PC=" + Where(names[0]);
  if (names.size() > 1) head += " RA=" + Where(ModuleOf(frames[1].pc + 1));
  head += ", BVA=" + Hex(badAddress);
  lines.push_back(head);
  if (!detail.empty()) lines.push_back(detail);
  const bool primary = !process.threads().empty() && process.threads().front() == &thread;
  lines.push_back(std::string(primary ? "Main" : "Secondary") + " thread in proc " + Hex(process.id()) +
                  " faulted, Exception code = " + Hex(exception.code) +
                  ", Exception Address = " + (names.empty() ? std::string("?") : Where(names[0])) + "!");
  lines.push_back("Backtrace of thread " + Hex(thread.id()) + " of " + program + ":");
  std::string trace = FormatFrames(names);
  size_t start = 0;
  while (start < trace.size()) {
    const size_t end = trace.find('\n', start);
    lines.push_back(trace.substr(start, end - start));
    start = end == std::string::npos ? trace.size() : end + 1;
  }
  lines.push_back("Terminating process " + Hex(process.id()) + " '" + program + "', exit code " +
                  Hex(exception.code));
  std::string report;
  for (const std::string& line : lines) {
    Log(kernel, thread, line);
    report += line + "\n";
  }
  kernel.RecordCrash(Crash{kernel.Now(), process.id(), thread.id(), process.processName(), exception.code, report});
  kernel.TerminateProcess(process, exception.code);
  return exception.code;
}

// A fault of the stand-in's own: the report on standard error, then the end of the run.
[[noreturn]] void EndRun(const Thread* thread, const std::string& what, const std::vector<StackFrame>& frames) {
  std::vector<FrameName> names = NameFrames(frames);
  EndWithProgram(names);
  const size_t programFrame = InnermostProgramFrame(names);
  std::string out = "unitsim: the stand-in faulted: " + what;
  if (!thread) {
    out += ", on a host thread that is not a unit thread\n";
  } else {
    const std::string program = ToUtf8(thread->process().processName());
    const char* call = thread->currentCall();
    out += ", on thread " + Hex(thread->id()) + " of " + program;
    if (call && *call) out += std::string(", in the call ") + call;
    out += "\n";
  }
  if (programFrame == kNoFrame) {
    out += "backtrace:\n" + FormatFrames(names);
  } else {
    out += "in the stand-in:\n" + FormatFrames(names, 0, programFrame);
    out += "in the program (" + names[programFrame].module + "), which made the call:\n" +
           FormatFrames(names, programFrame);
  }
  std::fflush(stdout);
  std::fputs(out.c_str(), stderr);
  std::fflush(stderr);
  ::_exit(3);
}

// The report is written with the C library's heap and locks. A fault that leaves them held (its
// allocator aborting on a damaged heap, say) would hang the handler, so before it starts, the
// handler keeps the report's essentials in static memory, and an alarm writes them and ends the
// run if the report is not done in time. Everything here is safe in a signal handler.
constexpr unsigned kReportSeconds = 3;

struct ShortReport {
  char text[512];
  size_t size;
  uintptr_t faultPc;  // the walk starts at the signal's frame
  bool started;
  uintptr_t pcs[32];
  std::atomic<size_t> frames;
};
ShortReport g_short;
std::atomic<bool> g_shortTaken{false};

void ShortAppend(char* out, size_t& size, size_t capacity, const char* text) {
  while (*text && size + 1 < capacity) out[size++] = *text++;
}

void ShortAppendHex(char* out, size_t& size, size_t capacity, uintptr_t value) {
  char digits[2 + 16];
  int n = 0;
  do {
    digits[n++] = "0123456789abcdef"[value & 15];
    value >>= 4;
  } while (value && n < 16);
  ShortAppend(out, size, capacity, "0x");
  while (n > 0 && size + 1 < capacity) out[size++] = digits[--n];
}

void ShortWrite(const char* text, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(STDERR_FILENO, text, size);
    if (written <= 0) return;
    text += written;
    size -= static_cast<size_t>(written);
  }
}

_Unwind_Reason_Code ShortVisit(_Unwind_Context* context, void*) {
  int beforeInstruction = 0;
  uintptr_t pc = _Unwind_GetIPInfo(context, &beforeInstruction);
  if (pc == 0) return _URC_END_OF_STACK;
  if (!beforeInstruction) --pc;
  if (!g_short.started && pc != g_short.faultPc) return _URC_NO_REASON;
  g_short.started = true;
  const size_t n = g_short.frames.load(std::memory_order_relaxed);
  if (n >= std::size(g_short.pcs)) return _URC_END_OF_STACK;
  g_short.pcs[n] = pc;
  g_short.frames.store(n + 1, std::memory_order_release);
  return _URC_NO_REASON;
}

// Reads a file of /proc a line at a time, through static buffers.
template <class OnLine>
void ForEachLine(const char* path, OnLine onLine) {
  static char chunk[4096];
  static char line[1024];
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  size_t used = 0;
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (chunk[i] != '\n') {
        if (used + 1 < sizeof line) line[used++] = chunk[i];
        continue;
      }
      line[used] = '\0';
      onLine(line);
      used = 0;
    }
  }
  ::close(fd);
}

uintptr_t ParseHex(const char*& at) {
  uintptr_t value = 0;
  for (;; ++at) {
    const char c = *at;
    if (c >= '0' && c <= '9') value = value * 16 + static_cast<uintptr_t>(c - '0');
    else if (c >= 'a' && c <= 'f') value = value * 16 + static_cast<uintptr_t>(c - 'a' + 10);
    else return value;
  }
}

bool Traced() {
  bool traced = false;
  ForEachLine("/proc/self/status", [&](const char* line) {
    if (std::strncmp(line, "TracerPid:", 10) != 0) return;
    for (const char* at = line + 10; *at; ++at)
      if (*at >= '1' && *at <= '9') traced = true;
  });
  return traced;
}

// One frame as "  #N crasher.exe+0x1234", the offset within the module's file (the module from
// the process's map: the loader's private copies are memory files named after the module file).
void ShortFrame(size_t index, uintptr_t pc) {
  static char out[256];
  size_t size = 0;
  ShortAppend(out, size, sizeof out, "  #");
  char number[4] = {static_cast<char>('0' + index / 10 % 10), static_cast<char>('0' + index % 10), ' ', 0};
  ShortAppend(out, size, sizeof out, index < 10 ? number + 1 : number);
  bool named = false;
  ForEachLine("/proc/self/maps", [&](const char* line) {
    if (named) return;
    const char* at = line;
    const uintptr_t start = ParseHex(at);
    if (*at++ != '-') return;
    const uintptr_t end = ParseHex(at);
    if (pc < start || pc >= end) return;
    while (*at && *at != ' ') ++at;  // the permissions
    while (*at == ' ') ++at;
    const uintptr_t offset = ParseHex(at);
    const char* path = std::strrchr(line, '/');
    const char* name = path ? path + 1 : "?";
    if (std::strncmp(line + (path ? path - line : 0), "/memfd:", 7) == 0) name = path + 7;
    size_t nameSize = 0;
    while (name[nameSize] && name[nameSize] != ' ') ++nameSize;
    if (nameSize > 3 && std::strncmp(name + nameSize - 3, ".so", 3) == 0 && std::strstr(name, ".exe.so")) nameSize -= 3;
    if (nameSize > 3 && std::strncmp(name + nameSize - 3, ".so", 3) == 0 && std::strstr(name, ".dll.so")) nameSize -= 3;
    for (size_t i = 0; i < nameSize && size + 1 < sizeof out; ++i) out[size++] = name[i];
    ShortAppend(out, size, sizeof out, "+");
    ShortAppendHex(out, size, sizeof out, pc - start + offset);
    named = true;
  });
  if (!named) ShortAppend(out, size, sizeof out, "?");
  ShortAppend(out, size, sizeof out, "\n");
  ShortWrite(out, size);
}

void OnReportOverdue(int) {
  if (Traced()) {
    // A debugger holds the process: its user takes what time they need.
    ::alarm(kReportSeconds);
    return;
  }
  ShortWrite(g_short.text, g_short.size);
  const size_t frames = g_short.frames.load(std::memory_order_acquire);
  for (size_t i = 0; i < frames; ++i) ShortFrame(i, g_short.pcs[i]);
  ::_exit(3);
}

// Keeps what the fault's report must say at least and arms the alarm; the first fault's, when
// several threads fault at once.
void BeginShortReport(int signal, const Thread* thread, uintptr_t pc) {
  if (g_shortTaken.exchange(true)) return;
  char* out = g_short.text;
  size_t& size = g_short.size;
  const size_t capacity = sizeof g_short.text;
  ShortAppend(out, size, capacity, "unitsim: ");
  if (thread) {
    char program[64];
    size_t n = 0;
    for (char16_t c : thread->process().processName())
      if (n + 1 < sizeof program) program[n++] = c < 0x80 ? static_cast<char>(c) : '?';
    program[n] = '\0';
    ShortAppend(out, size, capacity, program);
    ShortAppend(out, size, capacity, " (thread ");
    ShortAppendHex(out, size, capacity, thread->id());
    ShortAppend(out, size, capacity, ")");
  } else {
    ShortAppend(out, size, capacity, "a host thread");
  }
  ShortAppend(out, size, capacity, " faulted with SIG");
  ShortAppend(out, size, capacity, sigabbrev_np(signal) ? sigabbrev_np(signal) : "?");
  ShortAppend(out, size, capacity,
              ", and its report could not be written: the fault left the C library's heap or one of its "
              "locks unusable (a program that damaged the heap does that); the run ends here. Where the "
              "thread was:\n");
  ::alarm(kReportSeconds);
  g_short.frames.store(0, std::memory_order_relaxed);
  g_short.faultPc = pc;
  g_short.started = false;
  _Unwind_Backtrace(ShortVisit, nullptr);
}

// The report was written: the alarm is not needed any more.
void EndShortReport() {
  ::alarm(0);
  g_shortTaken.store(false);
}

void OnFault(int signal, siginfo_t* info, void* context) {
  if (t_faulting) {
    static const char kAgain[] = "unitsim: a fault while a fault was being handled\n";
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, kAgain, sizeof kAgain - 1);
    ::_exit(3);
  }
  t_faulting = true;
  if (signal == SIGABRT && g_reported) ::_exit(3);
  const auto* machine = static_cast<const ucontext_t*>(context);
  const auto pc = static_cast<uintptr_t>(machine->uc_mcontext.gregs[REG_RIP]);
  BeginShortReport(signal, CurrentThread(), pc);
  std::vector<StackFrame> frames = CaptureStack(pc);
  if (frames.empty()) frames.push_back({pc, 0});
  Exception exception = ExceptionOf(signal, info);
  const uintptr_t badAddress =
      signal == SIGSEGV || signal == SIGBUS ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
  // An access just below the stack pointer is the stack's guard page: the stack ran out.
  const auto sp = static_cast<uintptr_t>(machine->uc_mcontext.gregs[REG_RSP]);
  if (signal == SIGSEGV && badAddress && badAddress < sp + 4096 && badAddress + 64 * 1024 > sp)
    exception = kStackOverflow;
  Thread* thread = CurrentThread();
  const size_t programFrame = InnermostProgramFrame(Modules(frames));
  if (ProgramsFault(thread, frames, programFrame)) {
    // The thread unwinds from here to where it started, through the program's frames (built to
    // let a trapping instruction throw) and the stand-in's, whose destructors let go of what they
    // held; the kernel ends the process's other threads where they wait.
    const uint32_t code = EndProgram(*thread, exception, frames, badAddress, "");
    EndShortReport();
    throw ThreadEnd{code};
  }
  std::string what = std::string(exception.name) + " at PC=" + Where(ModuleOf(pc));
  if (badAddress || signal == SIGSEGV || signal == SIGBUS) what += ", BVA=" + Hex(badAddress);
  EndRun(thread, what, frames);
}

// SIGURG: a halt was requested (Kernel::Halt) while this thread held the CPU. Where it runs its
// program's own code, the halt is carried out here and the program ended; anywhere else the thread
// carries the halt out at its next platform call.
void OnNudge(int, siginfo_t*, void* context) {
  Thread* thread = CurrentThread();
  if (!thread || thread->attached() || t_faulting || !TheKernel().scheduler().haltRequested()) return;
  if (thread->state() != Thread::State::Running || TheKernel().scheduler().current() != thread) return;
  const auto* machine = static_cast<const ucontext_t*>(context);
  const auto pc = static_cast<uintptr_t>(machine->uc_mcontext.gregs[REG_RIP]);
  if (!ModuleOf(pc).unitModule) return;  // not in the program's own code (the C library, say)
  std::vector<StackFrame> frames = CaptureStack(pc);
  if (frames.empty() || !ProgramsFault(thread, frames, InnermostProgramFrame(Modules(frames)))) return;
  t_faulting = true;
  throw ThreadEnd{TheKernel().scheduler().HaltInProgram(*thread)};
}

std::string Demangle(const char* name) {
  int status = 0;
  char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string out = status == 0 && plain ? plain : name;
  std::free(plain);
  return out;
}

}  // namespace

void InstallFaultHandlers() {
  if (g_installed || kSanitized) return;
  g_installed = true;
  struct sigaction action {};
  action.sa_sigaction = OnFault;
  // SA_NODEFER: a fault while the first is handled comes back here and ends the run with a word.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) sigaction(signal, &action, nullptr);
  struct sigaction nudge {};
  nudge.sa_sigaction = OnNudge;
  // SA_RESTART: the host's system calls that the signal interrupts go on.
  nudge.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&nudge.sa_mask);
  sigaction(SIGURG, &nudge, nullptr);
  struct sigaction overdue {};
  overdue.sa_handler = OnReportOverdue;
  overdue.sa_flags = SA_ONSTACK;
  sigemptyset(&overdue.sa_mask);
  sigaction(SIGALRM, &overdue, nullptr);
}

void BreakAtReached(const Thread& thread, uint64_t now) {
  const std::string where = "unit time " + std::to_string(now) + " ms, thread " + Hex(thread.id(), 4) + " of " +
                            ToUtf8(thread.process().processName()) + " in " +
                            (*thread.currentCall() ? thread.currentCall() : "its program");
  if (!DebuggerAttached()) {
    std::fprintf(stderr, "unit: the break at %s came with no debugger attached\n", where.c_str());
    return;
  }
  std::fprintf(stderr, "unit: break at %s\n", where.c_str());
  std::fflush(stderr);
  ::raise(SIGTRAP);
}

bool FaultHandlersInstalled() { return g_installed; }

void EndReported() {
  g_reported = true;
  std::fflush(stdout);
  std::fflush(stderr);
  std::abort();
}

bool DebuggerAttached() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("TracerPid:")) return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
  return false;
}

FaultStack::FaultStack() {
  if (!g_installed) return;
  void* memory = ::mmap(nullptr, kAltStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (memory == MAP_FAILED) return;
  stack_t stack{};
  stack.ss_sp = memory;
  stack.ss_size = kAltStackBytes;
  if (::sigaltstack(&stack, nullptr) != 0) {
    ::munmap(memory, kAltStackBytes);
    return;
  }
  memory_ = memory;
}

FaultStack::~FaultStack() {
  if (!memory_) return;
  stack_t off{};
  off.ss_flags = SS_DISABLE;
  ::sigaltstack(&off, nullptr);
  ::munmap(memory_, kAltStackBytes);
}

uint32_t EndForUncaught(Thread& thread, std::exception_ptr exception) {
  const std::type_info* type = abi::__cxa_current_exception_type();
  std::string what;
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& caught) {
    what = caught.what();
  } catch (...) {
  }
  std::string description = "an exception of type " + (type ? Demangle(type->name()) : std::string("unknown"));
  if (!what.empty()) description += ": " + what;
  if (type && type == t_throwType && !t_throwStack.empty() && !thread.attached()) {
    std::vector<StackFrame> frames = std::move(t_throwStack);
    t_throwStack.clear();
    return EndProgram(thread, kCppException, frames, 0, "Uncaught C++ " + description);
  }
  EndRun(&thread, description + " left the thread", CaptureStack());
}

}  // namespace unit

// Unit modules are linked with --wrap=__cxa_throw: each throw of a program notes where it was
// thrown, so that the report of an exception nobody catches shows the program's stack as it was.
extern "C" __attribute__((visibility("default"), noreturn)) void __wrap___cxa_throw(void* object,
                                                                                   std::type_info* type,
                                                                                   void (*destroy)(void*)) {
  if (unit::Thread* thread = unit::CurrentThread(); thread && !thread->attached()) {
    unit::t_throwStack = unit::CaptureStack();
    if (!unit::t_throwStack.empty()) unit::t_throwStack.erase(unit::t_throwStack.begin());  // this function
    unit::t_throwType = type;
  }
  __cxxabiv1::__cxa_throw(object, type, destroy);
}
