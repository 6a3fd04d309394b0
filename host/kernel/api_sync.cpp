// Exported calls: events, mutexes, semaphores, critical sections, waits and CloseHandle.
#include <vector>

#include "kernel.h"
#include "sync.h"
#include "text.h"
#include "wince.h"

using namespace unit;

namespace {

// Creates a named or unnamed object. A null name makes an unnamed one; every other name, "" too,
// is looked up in the namespace of the object's type, with its case: a name that exists already
// gives a new handle to the existing object (with ERROR_ALREADY_EXISTS). A name held by an object
// of another type in that namespace (the board reserves some) fails with ERROR_INVALID_HANDLE.
template <class T, class Make>
HANDLE CreateNamed(LPCWSTR name, ObjectType type, Make make) {
  Kernel& kernel = TheKernel();
  std::u16string_view view = View(name);
  if (view.size() > MAX_PATH) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (name) {
    if (auto existing = kernel.FindNamed(type, view)) {
      if (existing->type() != type) {
        SetError(ERROR_INVALID_HANDLE);
        return nullptr;
      }
      HANDLE handle = MakeHandle(existing);
      if (handle) SetError(ERROR_ALREADY_EXISTS);
      return handle;
    }
  }
  std::shared_ptr<T> object = make();
  if (name) kernel.AddNamed(object, std::u16string(view));
  HANDLE handle = MakeHandle(object);
  if (handle) SetError(ERROR_SUCCESS);
  return handle;
}

}  // namespace

extern "C" {

HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCWSTR lpName) {
  UNIT_CALL("CreateEventW");
  return CreateNamed<Event>(lpName, ObjectType::Event,
                            [&] { return std::make_shared<Event>(bManualReset != FALSE, bInitialState != FALSE); });
}

HANDLE WINAPI OpenEventW(DWORD, BOOL, LPCWSTR lpName) {
  UNIT_CALL("OpenEventW");
  if (!lpName) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto existing = TheKernel().FindNamed(ObjectType::Event, View(lpName));
  if (!existing) {
    SetError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  if (existing->type() != ObjectType::Event) {
    SetError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return MakeHandle(existing);
}

static BOOL EventOp(HANDLE hEvent, void (Event::*op)()) {
  auto event = Resolve<Event>(hEvent, ObjectType::Event);
  if (!event) return FALSE;
  ((*event).*op)();
  return TRUE;
}

BOOL WINAPI SetEvent(HANDLE hEvent) {
  UNIT_CALL("SetEvent");
  return EventOp(hEvent, &Event::Set);
}

BOOL WINAPI ResetEvent(HANDLE hEvent) {
  UNIT_CALL("ResetEvent");
  return EventOp(hEvent, &Event::Reset);
}

BOOL WINAPI PulseEvent(HANDLE hEvent) {
  UNIT_CALL("PulseEvent");
  return EventOp(hEvent, &Event::Pulse);
}

HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCWSTR lpName) {
  UNIT_CALL("CreateMutexW");
  return CreateNamed<Mutex>(lpName, ObjectType::Mutex, [&] {
    auto mutex = std::make_shared<Mutex>();
    if (bInitialOwner) mutex->Acquire(*CurrentThread());
    return mutex;
  });
}

BOOL WINAPI ReleaseMutex(HANDLE hMutex) {
  UNIT_CALL("ReleaseMutex");
  auto mutex = Resolve<Mutex>(hMutex, ObjectType::Mutex);
  if (!mutex) return FALSE;
  if (!mutex->Release(*CurrentThread())) {
    SetError(ERROR_NOT_OWNER);
    return FALSE;
  }
  return TRUE;
}

HANDLE WINAPI CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG lInitialCount, LONG lMaximumCount, LPCWSTR lpName) {
  UNIT_CALL("CreateSemaphoreW");
  if (lMaximumCount <= 0 || lInitialCount < 0 || lInitialCount > lMaximumCount) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateNamed<Semaphore>(lpName, ObjectType::Semaphore,
                                [&] { return std::make_shared<Semaphore>(lInitialCount, lMaximumCount); });
}

BOOL WINAPI ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount) {
  UNIT_CALL("ReleaseSemaphore");
  auto semaphore = Resolve<Semaphore>(hSemaphore, ObjectType::Semaphore);
  if (!semaphore) return FALSE;
  if (!semaphore->Release(lReleaseCount, lpPreviousCount)) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE hObject) {
  UNIT_CALL("CloseHandle");
  if (hObject == GetCurrentThread() || hObject == GetCurrentProcess()) return TRUE;
  HandleValue value = ToValue(hObject);
  auto object = TheKernel().handles().Lookup(value);
  Process* owner = TheKernel().handles().OwnerOf(value);
  if (!object || (owner && owner != CurrentProcess())) {
    SetError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  switch (object->type()) {
    case ObjectType::Event:
    case ObjectType::Mutex:
    case ObjectType::Semaphore:
    case ObjectType::Thread:
    case ObjectType::Process:
    case ObjectType::File:
    case ObjectType::Device:
    case ObjectType::MsgQueue:
      break;
    default:
      SetError(ERROR_INVALID_HANDLE);
      return FALSE;
  }
  auto removed = TheKernel().handles().Remove(value);
  object.reset();
  removed.reset();
  return TRUE;
}

// Critical sections are recursive locks built on an unnamed kernel mutex kept in the record.
void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION cs) {
  UNIT_CALL("InitializeCriticalSection");
  if (!cs) return;
  memset(cs, 0, sizeof *cs);
  cs->hCrit = MakeHandle(std::make_shared<Mutex>());
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION cs) {
  UNIT_CALL("DeleteCriticalSection");
  if (!cs || !cs->hCrit) return;
  TheKernel().handles().Remove(ToValue(cs->hCrit));
  cs->hCrit = nullptr;
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION cs) {
  UNIT_CALL("EnterCriticalSection");
  if (!cs) return;
  auto mutex = Resolve<Mutex>(cs->hCrit, ObjectType::Mutex);
  if (!mutex) return;
  if (mutex->owner() && mutex->owner() != CurrentThread()) ++cs->dwContentions;
  WaitFor(*mutex, INFINITE);
  cs->OwnerThread = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(CurrentThread()->id()));
  ++cs->LockCount;
}

BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
  UNIT_CALL("TryEnterCriticalSection");
  if (!cs) return FALSE;
  auto mutex = Resolve<Mutex>(cs->hCrit, ObjectType::Mutex);
  if (!mutex || WaitFor(*mutex, 0) != WAIT_OBJECT_0) return FALSE;
  cs->OwnerThread = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(CurrentThread()->id()));
  ++cs->LockCount;
  return TRUE;
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION cs) {
  UNIT_CALL("LeaveCriticalSection");
  if (!cs) return;
  auto mutex = Resolve<Mutex>(cs->hCrit, ObjectType::Mutex);
  if (!mutex || mutex->owner() != CurrentThread()) return;
  if (--cs->LockCount == 0) cs->OwnerThread = nullptr;
  mutex->Release(*CurrentThread());
}

DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  UNIT_CALL("WaitForSingleObject");
  auto object = ResolveWaitable(hHandle);
  if (!object) return WAIT_FAILED;
  return WaitFor(*object, dwMilliseconds);
}

// The handheld platform waits for any one of the objects only: a wait for all is refused.
DWORD WINAPI WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds) {
  UNIT_CALL("WaitForMultipleObjects");
  if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || !lpHandles || bWaitAll) {
    SetError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<Waitable>> held;
  std::vector<Waitable*> objects;
  for (DWORD i = 0; i < nCount; ++i) {
    auto object = ResolveWaitable(lpHandles[i]);
    if (!object) return WAIT_FAILED;
    objects.push_back(object.get());
    held.push_back(std::move(object));
  }
  return WaitFor(objects, false, dwMilliseconds);
}

}  // extern "C"
