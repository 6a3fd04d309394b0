// The input panel's calls on the desktop, which has no input panel: SipGetInfo tells of a panel
// that is off, whose visible desktop is the whole work area; the calls that would show, hide or
// move it fail as the unit's do when no panel manager runs.
#include "wince.h"

namespace {

bool Sized(const SIPINFO* info) {
  if (!info || info->cbSize != sizeof(SIPINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

BOOL NoPanel() {
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

}  // namespace

extern "C" BOOL WINAPI SipShowIM(DWORD dwFlag) {
  if (dwFlag != SIPF_ON && dwFlag != SIPF_OFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return NoPanel();
}

extern "C" BOOL WINAPI SipGetInfo(SIPINFO* pSipInfo) {
  if (!Sized(pSipInfo)) return FALSE;
  if (pSipInfo->dwImDataSize != 0) return NoPanel();
  pSipInfo->fdwFlags = SIPF_OFF;
  SetRectEmpty(&pSipInfo->rcSipRect);
  pSipInfo->pvImData = NULL;
  return SystemParametersInfoW(SPI_GETWORKAREA, 0, &pSipInfo->rcVisibleDesktop, 0);
}

extern "C" BOOL WINAPI SipSetInfo(SIPINFO* pSipInfo) {
  if (!Sized(pSipInfo)) return FALSE;
  return NoPanel();
}

extern "C" BOOL WINAPI SHSipPreference(HWND hwnd, SIPSTATE st) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (st < SIP_UP || st > SIP_INPUTDIALOG) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return NoPanel();
}
