// Exported calls: the input panel (SipShowIM, SipGetInfo, SipSetInfo, SHSipPreference).
#include "kernel/kernel.h"
#include "wince.h"
#include "windows/input_panel.h"

using namespace unit;
using namespace unit::windows;

extern "C" {

BOOL WINAPI SipShowIM(DWORD dwFlag) {
  UNIT_CALL("SipShowIM");
  if (dwFlag != SIPF_ON && dwFlag != SIPF_OFF) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return panel::Request(dwFlag == SIPF_ON ? panel::kShow : panel::kHide) ? TRUE : FALSE;
}

BOOL WINAPI SipGetInfo(SIPINFO* pSipInfo) {
  UNIT_CALL("SipGetInfo");
  return panel::GetInfo(pSipInfo) ? TRUE : FALSE;
}

BOOL WINAPI SipSetInfo(SIPINFO* pSipInfo) {
  UNIT_CALL("SipSetInfo");
  return panel::SetInfo(pSipInfo) ? TRUE : FALSE;
}

BOOL WINAPI SHSipPreference(HWND hwnd, SIPSTATE st) {
  UNIT_CALL("SHSipPreference");
  if (!IsWindow(hwnd)) {
    SetError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const WPARAM asking = reinterpret_cast<WPARAM>(hwnd);
  switch (st) {
    case SIP_UP:
      return panel::Request(panel::kShow) ? TRUE : FALSE;
    case SIP_DOWN:
      return panel::Request(panel::kHideLater, asking) ? TRUE : FALSE;
    case SIP_FORCEDOWN:
      return panel::Request(panel::kHide) ? TRUE : FALSE;
    case SIP_UNCHANGED:
      return panel::Request(panel::kKeep) ? TRUE : FALSE;
    case SIP_INPUTDIALOG:
      return panel::Request(panel::kInputDialog, asking) ? TRUE : FALSE;
  }
  SetError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // extern "C"
