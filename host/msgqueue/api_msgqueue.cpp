// Exported calls: point-to-point message queues.
//
// Choices where the platform leaves room:
//   - A full queue makes WriteMsgQueue wait up to its timeout and then fail with ERROR_TIMEOUT,
//     a timeout of 0 included; the device gives ERROR_OUTOFMEMORY only when it runs out of memory
//     for a message, which the stand-in does not model.
//   - A message larger than ReadMsgQueue's buffer is taken from the queue all the same: the
//     first cbBufferSize bytes are copied and counted, and the call fails with
//     ERROR_INSUFFICIENT_BUFFER, as the device does. The rest of that message is lost.
#include <algorithm>
#include <cstring>

#include "kernel/kernel.h"
#include "kernel/text.h"
#include "msgqueue/queue.h"
#include "wince.h"

using namespace unit;

namespace {

constexpr DWORD kKnownQueueFlags = MSGQUEUE_NOPRECOMMIT | MSGQUEUE_ALLOW_BROKEN;

HANDLE FailHandle(uint32_t error) {
  SetError(error);
  return nullptr;
}

BOOL Fail(uint32_t error) {
  SetError(error);
  return FALSE;
}

bool ValidOptions(const MSGQUEUEOPTIONS* options) { return options && options->dwSize == sizeof(MSGQUEUEOPTIONS); }

// The time left of a wait that began at `start`: INFINITE stays INFINITE.
DWORD Remaining(DWORD timeout, uint64_t start) {
  if (timeout == INFINITE) return INFINITE;
  uint64_t elapsed = TheKernel().Now() - start;
  return elapsed >= timeout ? 0 : static_cast<DWORD>(timeout - elapsed);
}

}  // namespace

extern "C" {

HANDLE WINAPI CreateMsgQueue(LPCWSTR lpszName, LPMSGQUEUEOPTIONS lpOptions) {
  UNIT_CALL("CreateMsgQueue");
  if (!ValidOptions(lpOptions) || lpOptions->cbMaxMessage == 0 || (lpOptions->dwFlags & ~kKnownQueueFlags))
    return FailHandle(ERROR_INVALID_PARAMETER);
  std::u16string_view name = View(lpszName);
  if (name.size() > MAX_PATH) return FailHandle(ERROR_INVALID_PARAMETER);
  bool read = lpOptions->bReadAccess != FALSE;

  // A queue of that name exists: this call opens another end of it, and the rest of the options
  // (sizes and flags) are those the queue was created with.
  if (lpszName) {
    if (auto existing = TheKernel().FindNamed(ObjectType::MsgQueue, name)) {
      if (existing->type() != ObjectType::MsgQueue) return FailHandle(ERROR_INVALID_HANDLE);
      auto end = std::make_shared<QueueEnd>(std::static_pointer_cast<MessageQueue>(existing), read);
      HANDLE handle = MakeHandle(std::move(end));
      if (handle) SetError(ERROR_ALREADY_EXISTS);
      return handle;
    }
  }
  MessageQueue::Options options;
  options.flags = lpOptions->dwFlags;
  options.maxMessages = lpOptions->dwMaxMessages;
  options.maxMessageSize = lpOptions->cbMaxMessage;
  auto queue = std::make_shared<MessageQueue>(options);
  if (lpszName) TheKernel().AddNamed(queue, std::u16string(name));
  HANDLE handle = MakeHandle(std::make_shared<QueueEnd>(std::move(queue), read));
  if (handle) SetError(ERROR_SUCCESS);
  return handle;
}

HANDLE WINAPI OpenMsgQueue(HANDLE hSrcProc, HANDLE hMsgQ, LPMSGQUEUEOPTIONS lpOptions) {
  UNIT_CALL("OpenMsgQueue");
  if (!ValidOptions(lpOptions)) return FailHandle(ERROR_INVALID_PARAMETER);
  Process* source = nullptr;
  std::shared_ptr<Process> held;
  if (hSrcProc == GetCurrentProcess()) {
    source = CurrentProcess();
  } else {
    held = Resolve<Process>(hSrcProc, ObjectType::Process);
    if (!held) return nullptr;
    source = held.get();
  }
  // hMsgQ is a handle of the source process, which need not be the caller.
  HandleValue value = ToValue(hMsgQ);
  auto object = TheKernel().handles().Lookup(value);
  if (!object || object->type() != ObjectType::MsgQueue || TheKernel().handles().OwnerOf(value) != source)
    return FailHandle(ERROR_INVALID_HANDLE);
  auto& end = static_cast<QueueEnd&>(*object);
  HANDLE handle = MakeHandle(std::make_shared<QueueEnd>(end.sharedQueue(), lpOptions->bReadAccess != FALSE));
  if (handle) SetError(ERROR_SUCCESS);
  return handle;
}

BOOL WINAPI ReadMsgQueue(HANDLE hMsgQ, LPVOID lpBuffer, DWORD cbBufferSize, LPDWORD lpNumberOfBytesRead,
                         DWORD dwTimeout, DWORD* pdwFlags) {
  UNIT_CALL("ReadMsgQueue");
  auto end = Resolve<QueueEnd>(hMsgQ, ObjectType::MsgQueue);
  if (!end) return FALSE;
  if (!lpBuffer || cbBufferSize == 0 || !lpNumberOfBytesRead) return Fail(ERROR_INVALID_PARAMETER);
  if (!end->readEnd()) return Fail(ERROR_ACCESS_DENIED);
  *lpNumberOfBytesRead = 0;
  MessageQueue& queue = end->queue();
  uint64_t start = TheKernel().Now();
  // Another reader may take the message between the wake-up and this thread's turn: try again
  // with what is left of the timeout.
  for (;;) {
    MessageQueue::Message message;
    if (queue.TryRead(&message)) {
      DWORD copied = static_cast<DWORD>(std::min<size_t>(message.data.size(), cbBufferSize));
      std::memcpy(lpBuffer, message.data.data(), copied);
      *lpNumberOfBytesRead = copied;
      if (pdwFlags) *pdwFlags = message.alert ? MSGQUEUE_MSGALERT : 0;
      if (copied < message.data.size()) return Fail(ERROR_INSUFFICIENT_BUFFER);
      return TRUE;
    }
    if (queue.BrokenForReaders()) return Fail(ERROR_PIPE_NOT_CONNECTED);
    DWORD remaining = Remaining(dwTimeout, start);
    if (remaining == 0 || WaitFor(*end, remaining) == WAIT_TIMEOUT) return Fail(ERROR_TIMEOUT);
  }
}

BOOL WINAPI WriteMsgQueue(HANDLE hMsgQ, LPVOID lpBuffer, DWORD cbDataSize, DWORD dwTimeout, DWORD dwFlags) {
  UNIT_CALL("WriteMsgQueue");
  auto end = Resolve<QueueEnd>(hMsgQ, ObjectType::MsgQueue);
  if (!end) return FALSE;
  if (!lpBuffer || cbDataSize == 0 || (dwFlags & ~MSGQUEUE_MSGALERT)) return Fail(ERROR_INVALID_PARAMETER);
  if (end->readEnd()) return Fail(ERROR_ACCESS_DENIED);
  MessageQueue& queue = end->queue();
  std::span<const uint8_t> data(static_cast<const uint8_t*>(lpBuffer), cbDataSize);
  uint64_t start = TheKernel().Now();
  for (;;) {
    uint32_t error = queue.TryWrite(data, (dwFlags & MSGQUEUE_MSGALERT) != 0);
    if (error == 0) return TRUE;
    if (error != ERROR_TIMEOUT) return Fail(error);
    DWORD remaining = Remaining(dwTimeout, start);
    if (remaining == 0 || WaitFor(*end, remaining) == WAIT_TIMEOUT) return Fail(ERROR_TIMEOUT);
  }
}

BOOL WINAPI GetMsgQueueInfo(HANDLE hMsgQ, LPMSGQUEUEINFO lpInfo) {
  UNIT_CALL("GetMsgQueueInfo");
  auto end = Resolve<QueueEnd>(hMsgQ, ObjectType::MsgQueue);
  if (!end) return FALSE;
  if (!lpInfo || lpInfo->dwSize < sizeof(MSGQUEUEINFO)) return Fail(ERROR_INVALID_PARAMETER);
  const MessageQueue& queue = end->queue();
  lpInfo->dwFlags = queue.options().flags;
  lpInfo->dwMaxMessages = queue.options().maxMessages;
  lpInfo->cbMaxMessage = queue.options().maxMessageSize;
  lpInfo->dwCurrentMessages = static_cast<DWORD>(queue.messages());
  lpInfo->dwMaxQueueMessages = static_cast<DWORD>(queue.mostMessages());
  lpInfo->wNumReaders = static_cast<WORD>(queue.readers());
  lpInfo->wNumWriters = static_cast<WORD>(queue.writers());
  return TRUE;
}

BOOL WINAPI CloseMsgQueue(HANDLE hMsgQ) {
  UNIT_CALL("CloseMsgQueue");
  if (!Resolve<QueueEnd>(hMsgQ, ObjectType::MsgQueue)) return FALSE;
  TheKernel().handles().Remove(ToValue(hMsgQ));
  return TRUE;
}

}  // extern "C"
