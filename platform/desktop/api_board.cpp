// AvInputNotify on the desktop: there is no board to route the video input, so the call is taken
// and answered as the board answers it.
#include "wince.h"

extern "C" DWORD WINAPI AvInputNotify(DWORD dwReserved, DWORD dwCode, DWORD dwParam, DWORD dwFlags) {
  UNREFERENCED_PARAMETER(dwReserved);
  UNREFERENCED_PARAMETER(dwCode);
  UNREFERENCED_PARAMETER(dwParam);
  UNREFERENCED_PARAMETER(dwFlags);
  return TRUE;
}
