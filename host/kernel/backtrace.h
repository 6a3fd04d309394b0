// Backtraces for the unit's crash reports: the return addresses of a host thread's stack, each
// frame named by its module (a unit module by its unit name, "Backeye.exe"), its offset there and,
// where debug information exists, its function, file and line.
//
// The stack is walked by the C++ runtime's own unwinder (the tables every frame has on x86-64,
// through signal frames too); names, files and lines come from elfutils' libdw, which reads the
// DWARF that the compiler writes, the unit's private module copies included (they are opened by
// the /proc path they were loaded from). libdw is the debug-information module's
// (debug_names.h), loaded when a report first names its frames.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace unit {

struct StackFrame {
  uintptr_t pc = 0;     // the instruction: the faulting one, or a call's return address less one
  uintptr_t cfa = 0;    // the frame's canonical frame address (its caller's stack pointer)
};

struct FrameName {
  std::string module;   // "Backeye.exe", "libunithost.so", "libc.so.6"
  uintptr_t offset = 0; // from the module's load address
  bool unitModule = false;
  std::string function; // demangled, without its parameters; empty when unknown
  std::string file;     // empty without debug information
  int line = 0;
};

// The frames of the calling thread from the caller of this function outwards. Given the faulting
// instruction of a signal, the walk starts there (the handler's own frames are left out).
std::vector<StackFrame> CaptureStack(uintptr_t faultPc = 0, size_t limit = 48);

// The module and offset of an address; cheap (no debug information is read).
FrameName ModuleOf(uintptr_t pc);

// Every frame named, with files and lines where the modules have debug information.
std::vector<FrameName> NameFrames(std::span<const StackFrame> frames);

// Leaves out the frames beyond the one that called the outermost frame of a unit module: the
// host thread's start, the same in every trace.
void EndWithProgram(std::vector<FrameName>& frames);

// One line a frame: "  #0 CrashNullWrite (crash.cpp:21) [Crash.exe+0x1139]".
std::string FormatFrames(std::span<const FrameName> frames, size_t first = 0, size_t count = SIZE_MAX);

}  // namespace unit
