// Walking and naming a thread's stack for crash reports (backtrace.h).
#include "backtrace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <unistd.h>
#include <unwind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "debug_names.h"
#include "host_module.h"

namespace unit {
namespace {

struct Walk {
  uintptr_t faultPc;
  size_t limit;
  bool started;
  std::vector<StackFrame>* frames;
};

_Unwind_Reason_Code Visit(_Unwind_Context* context, void* arg) {
  auto& walk = *static_cast<Walk*>(arg);
  int beforeInstruction = 0;
  uintptr_t pc = _Unwind_GetIPInfo(context, &beforeInstruction);
  if (pc == 0) return _URC_END_OF_STACK;
  // A return address points after its call; the call itself is what the frame is at. A signal's
  // frame holds the interrupted instruction itself.
  if (!beforeInstruction) --pc;
  if (!walk.started) {
    if (walk.faultPc && pc != walk.faultPc) return _URC_NO_REASON;
    walk.started = true;
    if (!walk.faultPc) return _URC_NO_REASON;  // CaptureStack's own frame
  }
  walk.frames->push_back({pc, static_cast<uintptr_t>(_Unwind_GetCFA(context))});
  return walk.frames->size() >= walk.limit ? _URC_END_OF_STACK : _URC_NO_REASON;
}

// "/memfd:Backeye.exe.so (deleted)" → "Backeye.exe": the loader's private copies are memory files
// named after the module file.
std::string UnitModuleName(const char* path) {
  char target[256];
  const ssize_t n = ::readlink(path, target, sizeof target - 1);
  if (n <= 0) return {};
  std::string name(target, static_cast<size_t>(n));
  if (!name.starts_with("/memfd:")) return {};
  name.erase(0, 7);
  if (const size_t deleted = name.find(" (deleted)"); deleted != std::string::npos) name.erase(deleted);
  if (name.ends_with(".so")) name.resize(name.size() - 3);
  return name;
}

std::string BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

std::string Demangled(const char* symbol) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(symbol, nullptr, nullptr, &status),
                                                   &std::free);
  std::string name = status == 0 && plain ? plain.get() : symbol;
  // The compiler's names for the parts and copies it made of a function say nothing to a reader.
  for (const char* suffix : {".localalias", ".cold", ".isra.", ".constprop.", ".part."})
    if (const size_t at = name.find(suffix); at != std::string::npos && at > 0) name.resize(at);
  // The parameters make a frame line long and say little the file and line do not: the last
  // balanced parenthesis at the end goes ("f(int) const" → "f").
  size_t end = name.size();
  if (name.ends_with(" const")) end -= 6;
  if (end > 0 && name[end - 1] == ')') {
    int depth = 0;
    for (size_t i = end; i-- > 0;) {
      if (name[i] == ')') ++depth;
      if (name[i] == '(' && --depth == 0) {
        if (i > 0) name.resize(i);
        break;
      }
    }
  }
  // A long template's arguments too ("std::_Function_handler<...>::_M_invoke").
  if (name.size() > 60) {
    std::string shorter;
    int depth = 0;
    for (char c : name) {
      if (c == '<' && depth++ == 0) shorter += "<...>";
      else if (c == '>' && depth > 0) --depth;
      else if (depth == 0) shorter += c;
    }
    name = shorter;
  }
  return name;
}

}  // namespace

std::vector<StackFrame> CaptureStack(uintptr_t faultPc, size_t limit) {
  std::vector<StackFrame> frames;
  frames.reserve(limit);
  Walk walk{faultPc, limit, false, &frames};
  _Unwind_Backtrace(Visit, &walk);
  return frames;
}

FrameName ModuleOf(uintptr_t pc) {
  FrameName name;
  Dl_info info{};
  if (!::dladdr(reinterpret_cast<void*>(pc), &info) || !info.dli_fname) {
    name.module = "?";
    name.offset = pc;
    return name;
  }
  name.offset = pc - reinterpret_cast<uintptr_t>(info.dli_fbase);
  const std::string path = info.dli_fname;
  if (path.starts_with("/proc/") && path.find("/fd/") != std::string::npos) {
    name.module = UnitModuleName(info.dli_fname);
    name.unitModule = !name.module.empty();
  }
  if (name.module.empty()) name.module = path.empty() ? "unitsim" : BaseName(info.dli_fname);
  return name;
}

std::vector<FrameName> NameFrames(std::span<const StackFrame> frames) {
  // Files and lines, and the names of functions that the dynamic symbols leave out, come from the
  // debug-information module, loaded the first time a report is made; without it each frame still
  // has its module, its offset and, where the object exports one, its function.
  static const HostModule symbols{"unithost_symbols.so", UNIT_SYMBOLS_MODULE, "the debug-information module"};
  std::vector<DebugName> debug(frames.size());
  std::string error;
  if (auto names = reinterpret_cast<DebugNamesFn>(HostModuleEntry(symbols, kDebugNamesEntry, &error))) {
    std::vector<uintptr_t> pcs;
    for (const StackFrame& frame : frames) pcs.push_back(frame.pc);
    names(pcs.data(), pcs.size(), debug.data());
  }
  std::vector<FrameName> names;
  for (size_t i = 0; i < frames.size(); ++i) {
    FrameName name = ModuleOf(frames[i].pc);
    if (!debug[i].symbol.empty()) name.function = Demangled(debug[i].symbol.c_str());
    name.file = std::move(debug[i].file);
    name.line = debug[i].line;
    if (name.function.empty()) {
      Dl_info info{};
      if (::dladdr(reinterpret_cast<void*>(frames[i].pc), &info) && info.dli_sname) name.function = Demangled(info.dli_sname);
    }
    names.push_back(std::move(name));
  }
  return names;
}

void EndWithProgram(std::vector<FrameName>& frames) {
  for (size_t i = frames.size(); i-- > 0;)
    if (frames[i].unitModule) {
      if (i + 2 < frames.size()) frames.resize(i + 2);
      return;
    }
}

std::string FormatFrames(std::span<const FrameName> frames, size_t first, size_t count) {
  std::string out;
  for (size_t i = first; i < frames.size() && i - first < count; ++i) {
    const FrameName& frame = frames[i];
    char head[32];
    std::snprintf(head, sizeof head, "  #%zu ", i - first);
    out += head;
    out += frame.function.empty() ? "??" : frame.function;
    if (!frame.file.empty()) out += " (" + frame.file + ":" + std::to_string(frame.line) + ")";
    char where[160];
    std::snprintf(where, sizeof where, " [%s+0x%zx]\n", frame.module.c_str(), static_cast<size_t>(frame.offset));
    out += where;
  }
  return out;
}

}  // namespace unit
