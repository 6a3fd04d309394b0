// Exported calls: threads, processes, priorities, time and the last error.
#include "kernel.h"
#include "scheduler.h"
#include "wince.h"

using namespace unit;

namespace {

HANDLE const kCurrentThread = kCurrentThreadHandle;
HANDLE const kCurrentProcess = kCurrentProcessHandle;

// The pseudo handle is answered here because it stands for whichever thread is asking. Both paths
// hand back a counted reference, so the object stays alive while the caller uses it.
std::shared_ptr<Thread> ResolveThread(HANDLE handle) {
  if (handle == kCurrentThread) return std::static_pointer_cast<Thread>(CurrentThread()->shared_from_this());
  return Resolve<Thread>(handle, ObjectType::Thread);
}

std::shared_ptr<Process> ResolveProcess(HANDLE handle) {
  if (handle == kCurrentProcess) return std::static_pointer_cast<Process>(CurrentProcess()->shared_from_this());
  return Resolve<Process>(handle, ObjectType::Process);
}

}  // namespace

extern "C" {

// The security attributes and the stack size are ignored. Priority 251 is 248 + 3, so
// GetThreadPriority reports 3 for a new thread. The value that the routine returns becomes the
// exit code.
HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, DWORD, LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                           DWORD dwCreationFlags, LPDWORD lpThreadId) {
  UNIT_CALL("CreateThread");
  if (!lpStartAddress) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Process& process = *CurrentProcess();
  // Terminating a process kills the threads it has at that moment, so one added afterwards would
  // be missed and keep the process from ending.
  if (process.ending()) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto thread = TheKernel().CreateThread(
      process, u"", 251, [lpStartAddress, lpParameter] { return lpStartAddress(lpParameter); },
      (dwCreationFlags & CREATE_SUSPENDED) != 0);
  if (lpThreadId) *lpThreadId = thread->id();
  return MakeHandle(thread);
}

// The exception unwinds the thread's stack, running destructors on the way, until ThreadMain
// catches it and takes the exit code from it.
void WINAPI ExitThread(DWORD dwExitCode) {
  UNIT_CALL("ExitThread");
  if (CurrentThread()->attached()) return;  // a host thread leaves the unit through its attachment
  throw ThreadEnd{dwExitCode};
}

BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
  UNIT_CALL("GetExitCodeThread");
  auto thread = ResolveThread(hThread);
  if (!thread) return FALSE;
  if (!lpExitCode) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpExitCode = thread->state() == Thread::State::Ended ? thread->exitCode() : STILL_ACTIVE;
  return TRUE;
}

DWORD WINAPI ResumeThread(HANDLE hThread) {
  UNIT_CALL("ResumeThread");
  auto thread = ResolveThread(hThread);
  if (!thread) return 0xFFFFFFFF;
  // The state is read before the resume changes it. A thread created suspended gives 1 on the
  // first call and 0 on the next; there is no deeper suspend count.
  bool wasSuspended = thread->state() == Thread::State::Created;
  TheKernel().ResumeThread(*thread);
  return wasSuspended ? 1 : 0;
}

HANDLE WINAPI GetCurrentThread(void) { return kCurrentThread; }

DWORD WINAPI GetCurrentThreadId(void) {
  UNIT_CALL("GetCurrentThreadId");
  return CurrentThread()->id();
}

HANDLE WINAPI GetCurrentProcess(void) { return kCurrentProcess; }

DWORD WINAPI GetCurrentProcessId(void) {
  UNIT_CALL("GetCurrentProcessId");
  return CurrentProcess()->id();
}

BOOL WINAPI CeSetThreadPriority(HANDLE hThread, int nPriority) {
  UNIT_CALL("CeSetThreadPriority");
  auto thread = ResolveThread(hThread);
  if (!thread) return FALSE;
  if (!TheKernel().SetPriority(*thread, nPriority)) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

int WINAPI CeGetThreadPriority(HANDLE hThread) {
  UNIT_CALL("CeGetThreadPriority");
  auto thread = ResolveThread(hThread);
  if (!thread) return THREAD_PRIORITY_ERROR_RETURN;
  return thread->priority();
}

// Maps the relative levels onto the last eight of the kernel's 256 priorities: 0 becomes 248, 3
// becomes 251 and 7 becomes 255. CeSetThreadPriority takes the kernel's own numbers instead.
BOOL WINAPI SetThreadPriority(HANDLE hThread, int nPriority) {
  UNIT_CALL("SetThreadPriority");
  auto thread = ResolveThread(hThread);
  if (!thread) return FALSE;
  if (nPriority < THREAD_PRIORITY_TIME_CRITICAL || nPriority > THREAD_PRIORITY_IDLE) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TheKernel().SetPriority(*thread, 248 + nPriority);
}

int WINAPI GetThreadPriority(HANDLE hThread) {
  UNIT_CALL("GetThreadPriority");
  auto thread = ResolveThread(hThread);
  if (!thread) return THREAD_PRIORITY_ERROR_RETURN;
  int priority = thread->priority();
  // A thread at 251 gives 3. Anything more urgent than 248, such as 100, has no relative level and
  // is reported as the highest one.
  return priority >= 248 ? priority - 248 : THREAD_PRIORITY_TIME_CRITICAL;
}

BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  UNIT_CALL("GetExitCodeProcess");
  auto process = ResolveProcess(hProcess);
  if (!process) return FALSE;
  if (!lpExitCode) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpExitCode = process->ended() ? process->exitCode() : STILL_ACTIVE;
  return TRUE;
}

void WINAPI ExitProcess(UINT uExitCode) {
  UNIT_CALL("ExitProcess");
  if (CurrentThread()->attached()) return;
  // The kernel skips the calling thread here, so this one has to end itself by the throw. The
  // process's exit code must be in place before this thread unwinds, or the thread's own end could
  // set it.
  TheKernel().TerminateProcess(*CurrentProcess(), uExitCode);
  throw ThreadEnd{uExitCode};
}

BOOL WINAPI TerminateProcess(HANDLE hProcess, DWORD uExitCode) {
  UNIT_CALL("TerminateProcess");
  auto process = ResolveProcess(hProcess);
  if (!process) return FALSE;
  if (process.get() == CurrentProcess() && !CurrentThread()->attached()) {
    TheKernel().TerminateProcess(*process, uExitCode);
    throw ThreadEnd{uExitCode};
  }
  TheKernel().TerminateProcess(*process, uExitCode);
  return TRUE;
}

void WINAPI Sleep(DWORD dwMilliseconds) {
  UNIT_CALL("Sleep");
  TheKernel().scheduler().Sleep(*CurrentThread(), dwMilliseconds);
}

DWORD WINAPI GetTickCount(void) {
  UNIT_CALL("GetTickCount");
  // The cast keeps the low 32 bits of the 64-bit time, so the count wraps to 0 after about 49.7
  // days.
  return static_cast<DWORD>(TheKernel().Now());
}

DWORD WINAPI GetLastError(void) {
  UNIT_CALL("GetLastError");
  return CurrentThread()->lastError();
}

void WINAPI SetLastError(DWORD dwErrCode) {
  UNIT_CALL("SetLastError");
  CurrentThread()->setLastError(dwErrCode);
}

}  // extern "C"
