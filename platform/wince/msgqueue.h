// Point-to-point message queues and power notifications.
#pragma once

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Passes discrete messages between threads or processes through a queue, and lets the power
// manager report its events the same way. A queue is created or opened with the options record,
// then read, written and closed through the handle that comes back. For power events, the reading
// handle is given to RequestPowerNotifications, and each message read from it is a
// POWER_BROADCAST.
typedef struct MSGQUEUEOPTIONS_OS {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwMaxMessages;
  DWORD cbMaxMessage;
  // Fixes the direction of the handle: TRUE reads, FALSE writes. Traffic both ways takes two
  // handles.
  BOOL bReadAccess;
} MSGQUEUEOPTIONS, *LPMSGQUEUEOPTIONS, *PMSGQUEUEOPTIONS;

typedef struct MSGQUEUEINFO {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwMaxMessages;
  DWORD cbMaxMessage;
  DWORD dwCurrentMessages;
  // A high-water mark, unlike dwCurrentMessages, which is the number waiting now.
  DWORD dwMaxQueueMessages;
  WORD wNumReaders;
  WORD wNumWriters;
} MSGQUEUEINFO, *PMSGQUEUEINFO, *LPMSGQUEUEINFO;

#define MSGQUEUE_NOPRECOMMIT 0x00000001
#define MSGQUEUE_ALLOW_BROKEN 0x00000002
// Shares the value 1 with MSGQUEUE_NOPRECOMMIT, but belongs to a single message in the read and
// write calls, not to the options.
#define MSGQUEUE_MSGALERT 0x00000001

HANDLE WINAPI CreateMsgQueue(LPCWSTR lpszName, LPMSGQUEUEOPTIONS lpOptions);
HANDLE WINAPI OpenMsgQueue(HANDLE hSrcProc, HANDLE hMsgQ, LPMSGQUEUEOPTIONS lpOptions);
BOOL WINAPI ReadMsgQueue(HANDLE hMsgQ, LPVOID lpBuffer, DWORD cbBufferSize, LPDWORD lpNumberOfBytesRead,
                         DWORD dwTimeout, DWORD* pdwFlags);
BOOL WINAPI WriteMsgQueue(HANDLE hMsgQ, LPVOID lpBuffer, DWORD cbDataSize, DWORD dwTimeout, DWORD dwFlags);
BOOL WINAPI GetMsgQueueInfo(HANDLE hMsgQ, LPMSGQUEUEINFO lpInfo);
BOOL WINAPI CloseMsgQueue(HANDLE hMsgQ);

// Power manager notifications, delivered into a message queue as POWER_BROADCAST records.
#define PBT_TRANSITION 0x00000001
#define PBT_RESUME 0x00000002
#define PBT_POWERSTATUSCHANGE 0x00000004
#define PBT_POWERINFOCHANGE 0x00000008
#define POWER_NOTIFY_ALL 0xFFFFFFFF

#define POWER_STATE_ON 0x00010000
#define POWER_STATE_OFF 0x00020000
#define POWER_STATE_CRITICAL 0x00040000
#define POWER_STATE_BOOT 0x00080000
#define POWER_STATE_IDLE 0x00100000
#define POWER_STATE_SUSPEND 0x00200000
#define POWER_STATE_UNATTENDED 0x00400000
#define POWER_STATE_RESET 0x00800000
#define POWER_STATE_USERIDLE 0x01000000
#define POWER_STATE_PASSWORD 0x10000000

typedef struct _POWER_BROADCAST {
  DWORD Message;
  DWORD Flags;
  DWORD Length;
  // Declared with one element but runs on for Length bytes, so a read buffer of
  // sizeof(POWER_BROADCAST) is too small for a longer name.
  WCHAR SystemPowerState[1];
} POWER_BROADCAST, *PPOWER_BROADCAST;

HANDLE WINAPI RequestPowerNotifications(HANDLE hMsgQ, DWORD Flags);
// Takes the handle that RequestPowerNotifications returned, not the queue's handle.
DWORD WINAPI StopPowerNotifications(HANDLE h);

#ifdef __cplusplus
}
#endif
