// Exported calls: SystemParametersInfoW, the work area and the input panel's record.
#include "kernel/kernel.h"
#include "wince.h"
#include "windows/core.h"
#include "windows/input_panel.h"
#include "windows/manager.h"

using namespace unit;
using namespace unit::windows;

extern "C" {

BOOL WINAPI SystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni) {
  UNIT_CALL("SystemParametersInfoW");
  (void)uiParam;
  if (!pvParam) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  WindowManager& wm = Manager();
  switch (uiAction) {
    case SPI_GETWORKAREA:
      *static_cast<RECT*>(pvParam) = wm.WorkArea();
      return TRUE;
    case SPI_SETWORKAREA: {
      const RECT& area = *static_cast<const RECT*>(pvParam);
      const RECT screen{0, 0, wm.screen().width(), wm.screen().height()};
      if (area.left < screen.left || area.top < screen.top || area.right > screen.right ||
          area.bottom > screen.bottom || area.left >= area.right || area.top >= area.bottom) {
        SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      wm.workArea = area;
      if (fWinIni & SPIF_SENDCHANGE) PostMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
      return TRUE;
    }
    case SPI_GETSIPINFO:
      return panel::GetInfo(static_cast<SIPINFO*>(pvParam)) ? TRUE : FALSE;
    case SPI_SETSIPINFO:
      return panel::SetInfo(static_cast<const SIPINFO*>(pvParam)) ? TRUE : FALSE;
    default:
      SetError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}

}  // extern "C"
