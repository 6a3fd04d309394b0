// Services of the MT3351 board: the multimedia device's request code and the core library's
// audio/video input notification (its ordinal 398).
#pragma once

#include "files.h"
#include "types.h"

#define IOCTL_MSDK_REQUEST CTL_CODE(0x8800, 0x102, METHOD_BUFFERED, FILE_ANY_ACCESS)

#ifdef __cplusplus
extern "C" {
#endif

DWORD WINAPI AvInputNotify(DWORD dwReserved, DWORD dwCode, DWORD dwParam, DWORD dwFlags);

#ifdef __cplusplus
}
#endif
