// Point-to-point message queues and power notifications on the desktop, within one process.
//
// Each end of a queue is a handle of its own to one of the queue's two manual-reset events:
// a read end to the event that is set while a message waits, a write end to the one set while
// there is room, so WaitForSingleObject and WaitForMultipleObjects wait on an end as on the
// handheld. The rules are the handheld's (see the stand-in's host/msgqueue): a full queue fails a
// write with ERROR_TIMEOUT after its timeout, a message larger than the reader's buffer is used up
// and ERROR_INSUFFICIENT_BUFFER reported, alerts go to the front, and without MSGQUEUE_ALLOW_BROKEN
// a queue whose other side has all gone is broken. Queue names are the process's own: the desktop
// has no other process that speaks this protocol. Nothing on the desktop sends power
// notifications; a registration is kept and answers as on the handheld.
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "wince.h"

namespace {

constexpr DWORD kKnownQueueFlags = MSGQUEUE_NOPRECOMMIT | MSGQUEUE_ALLOW_BROKEN;

struct Message {
  std::vector<BYTE> data;
  bool alert;
};

struct Queue {
  std::wstring name;
  DWORD flags = 0;
  DWORD maxMessages = 0;  // 0: no limit
  DWORD maxMessageSize = 0;
  std::deque<Message> messages;
  size_t mostMessages = 0;
  int readers = 0;
  int writers = 0;
  bool hadReader = false;
  bool hadWriter = false;
  HANDLE readable = CreateEventW(NULL, TRUE, FALSE, NULL);
  HANDLE writable = CreateEventW(NULL, TRUE, TRUE, NULL);

  ~Queue() {
    CloseHandle(readable);
    CloseHandle(writable);
  }
  bool Full() const { return maxMessages != 0 && messages.size() >= maxMessages; }
  bool Broken() const { return !(flags & MSGQUEUE_ALLOW_BROKEN) && ((hadReader && readers == 0) || (hadWriter && writers == 0)); }
  // The events follow the state: readable while a message waits or the queue is broken (so that
  // a waiting reader wakes and learns it), writable while there is room or it is broken.
  void Update() {
    bool broken = Broken();
    if (!messages.empty() || broken) SetEvent(readable); else ResetEvent(readable);
    if (!Full() || broken) SetEvent(writable); else ResetEvent(writable);
  }
};

struct End {
  std::shared_ptr<Queue> queue;
  bool read;
};

struct Registration {
  std::shared_ptr<Queue> queue;
  DWORD flags;
};

std::mutex g_lock;
std::map<HANDLE, End> g_ends;
std::map<std::wstring, std::weak_ptr<Queue>> g_names;
std::map<HANDLE, Registration> g_registrations;

std::wstring Folded(const WCHAR* name) {
  std::wstring folded(name);
  for (auto& c : folded) c = static_cast<WCHAR>(towupper(c));
  return folded;
}

// A new end of `queue`; the caller holds g_lock.
HANDLE AddEnd(const std::shared_ptr<Queue>& queue, bool read) {
  HANDLE handle = NULL;
  if (!DuplicateHandle(GetCurrentProcess(), read ? queue->readable : queue->writable, GetCurrentProcess(), &handle, 0,
                       FALSE, DUPLICATE_SAME_ACCESS))
    return NULL;
  if (read) {
    ++queue->readers;
    queue->hadReader = true;
  } else {
    ++queue->writers;
    queue->hadWriter = true;
  }
  queue->Update();
  g_ends[handle] = End{queue, read};
  return handle;
}

bool Find(HANDLE handle, End* end) {
  auto found = g_ends.find(handle);
  if (found == g_ends.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  *end = found->second;
  return true;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

HANDLE FailHandle(DWORD error) {
  SetLastError(error);
  return NULL;
}

DWORD Remaining(DWORD timeout, DWORD start) {
  if (timeout == INFINITE) return INFINITE;
  DWORD elapsed = GetTickCount() - start;
  return elapsed >= timeout ? 0 : timeout - elapsed;
}

}  // namespace

extern "C" {

HANDLE WINAPI CreateMsgQueue(LPCWSTR lpszName, LPMSGQUEUEOPTIONS lpOptions) {
  if (!lpOptions || lpOptions->dwSize != sizeof(MSGQUEUEOPTIONS) || lpOptions->cbMaxMessage == 0 ||
      (lpOptions->dwFlags & ~kKnownQueueFlags))
    return FailHandle(ERROR_INVALID_PARAMETER);
  if (lpszName && wcslen(lpszName) > MAX_PATH) return FailHandle(ERROR_INVALID_PARAMETER);
  bool read = lpOptions->bReadAccess != FALSE;
  std::lock_guard<std::mutex> lock(g_lock);
  if (lpszName && *lpszName) {
    auto named = g_names.find(Folded(lpszName));
    if (named != g_names.end()) {
      if (auto existing = named->second.lock()) {
        HANDLE handle = AddEnd(existing, read);
        if (handle) SetLastError(ERROR_ALREADY_EXISTS);
        return handle;
      }
    }
  }
  auto queue = std::make_shared<Queue>();
  queue->flags = lpOptions->dwFlags;
  queue->maxMessages = lpOptions->dwMaxMessages;
  queue->maxMessageSize = lpOptions->cbMaxMessage;
  if (lpszName && *lpszName) {
    queue->name = Folded(lpszName);
    g_names[queue->name] = queue;
  }
  HANDLE handle = AddEnd(queue, read);
  if (handle) SetLastError(ERROR_SUCCESS);
  return handle;
}

HANDLE WINAPI OpenMsgQueue(HANDLE hSrcProc, HANDLE hMsgQ, LPMSGQUEUEOPTIONS lpOptions) {
  if (!lpOptions || lpOptions->dwSize != sizeof(MSGQUEUEOPTIONS)) return FailHandle(ERROR_INVALID_PARAMETER);
  if (hSrcProc != GetCurrentProcess() && GetProcessId(hSrcProc) != GetCurrentProcessId())
    return FailHandle(ERROR_INVALID_HANDLE);
  std::lock_guard<std::mutex> lock(g_lock);
  End end;
  if (!Find(hMsgQ, &end)) return NULL;
  HANDLE handle = AddEnd(end.queue, lpOptions->bReadAccess != FALSE);
  if (handle) SetLastError(ERROR_SUCCESS);
  return handle;
}

BOOL WINAPI ReadMsgQueue(HANDLE hMsgQ, LPVOID lpBuffer, DWORD cbBufferSize, LPDWORD lpNumberOfBytesRead,
                         DWORD dwTimeout, DWORD* pdwFlags) {
  DWORD start = GetTickCount();
  for (;;) {
    HANDLE wait = NULL;
    {
      std::lock_guard<std::mutex> lock(g_lock);
      End end;
      if (!Find(hMsgQ, &end)) return FALSE;
      if (!lpBuffer || cbBufferSize == 0 || !lpNumberOfBytesRead) return Fail(ERROR_INVALID_PARAMETER);
      if (!end.read) return Fail(ERROR_ACCESS_DENIED);
      *lpNumberOfBytesRead = 0;
      Queue& queue = *end.queue;
      if (!queue.messages.empty()) {
        Message message = std::move(queue.messages.front());
        queue.messages.pop_front();
        queue.Update();
        DWORD copied = static_cast<DWORD>(std::min<size_t>(message.data.size(), cbBufferSize));
        memcpy(lpBuffer, message.data.data(), copied);
        *lpNumberOfBytesRead = copied;
        if (pdwFlags) *pdwFlags = message.alert ? MSGQUEUE_MSGALERT : 0;
        return copied < message.data.size() ? Fail(ERROR_INSUFFICIENT_BUFFER) : TRUE;
      }
      if (queue.Broken()) return Fail(ERROR_PIPE_NOT_CONNECTED);
      wait = hMsgQ;
    }
    // Another reader may take the message first: then wait again with what is left.
    DWORD remaining = Remaining(dwTimeout, start);
    if (remaining == 0 || WaitForSingleObject(wait, remaining) != WAIT_OBJECT_0) return Fail(ERROR_TIMEOUT);
  }
}

BOOL WINAPI WriteMsgQueue(HANDLE hMsgQ, LPVOID lpBuffer, DWORD cbDataSize, DWORD dwTimeout, DWORD dwFlags) {
  DWORD start = GetTickCount();
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(g_lock);
      End end;
      if (!Find(hMsgQ, &end)) return FALSE;
      if (!lpBuffer || cbDataSize == 0 || (dwFlags & ~MSGQUEUE_MSGALERT)) return Fail(ERROR_INVALID_PARAMETER);
      if (end.read) return Fail(ERROR_ACCESS_DENIED);
      Queue& queue = *end.queue;
      if (cbDataSize > queue.maxMessageSize) return Fail(ERROR_INSUFFICIENT_BUFFER);
      if (queue.Broken()) return Fail(ERROR_PIPE_NOT_CONNECTED);
      if (!queue.Full()) {
        const BYTE* bytes = static_cast<const BYTE*>(lpBuffer);
        Message message{std::vector<BYTE>(bytes, bytes + cbDataSize), (dwFlags & MSGQUEUE_MSGALERT) != 0};
        if (message.alert) {
          // One alert at a time, at the front.
          if (!queue.messages.empty() && queue.messages.front().alert) queue.messages.front() = std::move(message);
          else queue.messages.push_front(std::move(message));
        } else {
          queue.messages.push_back(std::move(message));
        }
        queue.mostMessages = std::max(queue.mostMessages, queue.messages.size());
        queue.Update();
        return TRUE;
      }
    }
    DWORD remaining = Remaining(dwTimeout, start);
    if (remaining == 0 || WaitForSingleObject(hMsgQ, remaining) != WAIT_OBJECT_0) return Fail(ERROR_TIMEOUT);
  }
}

BOOL WINAPI GetMsgQueueInfo(HANDLE hMsgQ, LPMSGQUEUEINFO lpInfo) {
  std::lock_guard<std::mutex> lock(g_lock);
  End end;
  if (!Find(hMsgQ, &end)) return FALSE;
  if (!lpInfo || lpInfo->dwSize < sizeof(MSGQUEUEINFO)) return Fail(ERROR_INVALID_PARAMETER);
  const Queue& queue = *end.queue;
  lpInfo->dwFlags = queue.flags;
  lpInfo->dwMaxMessages = queue.maxMessages;
  lpInfo->cbMaxMessage = queue.maxMessageSize;
  lpInfo->dwCurrentMessages = static_cast<DWORD>(queue.messages.size());
  lpInfo->dwMaxQueueMessages = static_cast<DWORD>(queue.mostMessages);
  lpInfo->wNumReaders = static_cast<WORD>(queue.readers);
  lpInfo->wNumWriters = static_cast<WORD>(queue.writers);
  return TRUE;
}

BOOL WINAPI CloseMsgQueue(HANDLE hMsgQ) {
  std::lock_guard<std::mutex> lock(g_lock);
  End end;
  if (!Find(hMsgQ, &end)) return FALSE;
  g_ends.erase(hMsgQ);
  CloseHandle(hMsgQ);
  Queue& queue = *end.queue;
  if (end.read) --queue.readers; else --queue.writers;
  queue.Update();
  if (!queue.name.empty() && queue.readers == 0 && queue.writers == 0) {
    // The name lives as long as any end; registrations hold the queue, not its name.
    g_names.erase(queue.name);
  }
  return TRUE;
}

HANDLE WINAPI RequestPowerNotifications(HANDLE hMsgQ, DWORD Flags) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto found = g_ends.find(hMsgQ);
  if (found == g_ends.end() || Flags == 0) return FailHandle(ERROR_INVALID_PARAMETER);
  // The handle is a token of the registration: an event that is never set.
  HANDLE token = CreateEventW(NULL, TRUE, FALSE, NULL);
  if (token) g_registrations[token] = Registration{found->second.queue, Flags};
  return token;
}

DWORD WINAPI StopPowerNotifications(HANDLE h) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_registrations.erase(h) == 0) return ERROR_INVALID_HANDLE;
  CloseHandle(h);
  return ERROR_SUCCESS;
}

}  // extern "C"
