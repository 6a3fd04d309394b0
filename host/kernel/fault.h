// What happens when code faults: a unit program that faults (an access violation, a misaligned
// access, an illegal instruction, a division by zero, abort or a failed assert, a C++ exception it
// does not catch) is ended as the device ends it, with the device's kind of report in the unit's
// debug output and a backtrace of the faulting thread; the unit and its other programs go on. A
// fault in the stand-in's own code while it serves a program, or on a thread of its own, ends the
// host process with exit status 3 and a report on standard error that names the program, the
// call and both halves of the stack: the stand-in's frames and the program's that called it.
//
// A program's fault is told from the stand-in's by the stack: it is the program's when no platform
// call that the faulting thread's program made is still open below the program's innermost frame
// (its window procedure called by DispatchMessageW is the program's; a fault inside the C
// runtime's string functions, which open no call, is the program's too).
//
// A debugger attached to the host process sees every fault before these handlers do: it stops on
// the signal, and on a C++ exception where it is thrown when asked to (`catch throw`).
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace unit {

class Thread;

// One program's crash, as the unit reported it.
struct Crash {
  uint64_t time = 0;  // unit milliseconds
  uint32_t processId = 0;
  uint32_t threadId = 0;
  std::u16string program;
  uint32_t code = 0;    // the exception's code, which is the process's exit code
  std::string report;   // the lines written to the debug output, with the backtrace
};

// Installs the handlers for the host process; the first kernel to boot does. The sanitizer builds
// keep their own fault handlers and reports, so there this does nothing.
void InstallFaultHandlers();
bool FaultHandlersInstalled();

// Whether a debugger traces the host process now.
bool DebuggerAttached();

// The kernel has written its own report of why the run cannot go on (a deadlock, a misuse): the
// run ends as by abort(), where a debugger stops, and without a second report.
[[noreturn]] void EndReported();

// BootOptions::breakAtMs has come, on this unit thread: a debugger that traces the process stops
// here (SIGTRAP); without one, standard error says so and the run goes on.
void BreakAtReached(const Thread& thread, uint64_t now);

// Called where a unit thread started, for an exception that left its body: a C++ exception of the
// program ends the program as a crash; anything else is the stand-in's fault and ends the run.
// Returns the exit code the thread ends with.
uint32_t EndForUncaught(Thread& thread, std::exception_ptr exception);

// The stack that a unit thread's fault handler runs on, so that a thread that overflowed its own
// stack is reported too; one for each unit thread's host thread, for its lifetime.
class FaultStack {
 public:
  FaultStack();
  ~FaultStack();
  FaultStack(const FaultStack&) = delete;
  FaultStack& operator=(const FaultStack&) = delete;

 private:
  void* memory_ = nullptr;
};

}  // namespace unit
