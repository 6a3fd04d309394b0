// The handheld platform's 0..255 thread priorities on the desktop's seven levels. The eight
// levels 248..255 are SetThreadPriority's levels 0..7 on the handheld; the real-time priorities
// below 248 are more urgent than any of them, and the desktop's nearest is its time-critical level.
#include "wince.h"

namespace {

// Desktop level of each handheld priority 248 + n.
constexpr int kDesktopLevel[8] = {
    THREAD_PRIORITY_TIME_CRITICAL, THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_NORMAL,
    THREAD_PRIORITY_BELOW_NORMAL,  THREAD_PRIORITY_LOWEST,  THREAD_PRIORITY_LOWEST,       THREAD_PRIORITY_IDLE,
};

}  // namespace

extern "C" BOOL WINAPI CeSetThreadPriority(HANDLE hThread, int nPriority) {
  if (nPriority < 0 || nPriority > 255) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int level = nPriority < 248 ? THREAD_PRIORITY_TIME_CRITICAL : kDesktopLevel[nPriority - 248];
  return SetThreadPriority(hThread, level);
}

extern "C" int WINAPI CeGetThreadPriority(HANDLE hThread) {
  int level = GetThreadPriority(hThread);
  if (level == THREAD_PRIORITY_ERROR_RETURN) return THREAD_PRIORITY_ERROR_RETURN;
  for (int n = 0; n < 8; ++n)
    if (kDesktopLevel[n] == level) return 248 + n;
  return level > THREAD_PRIORITY_NORMAL ? 248 : 255;
}
