// Exported calls: the system colours and their brushes. A change is posted to every top-level
// window as WM_SYSCOLORCHANGE, and every window repaints.
#include <vector>

#include "gdi/syscolors.h"
#include "wince.h"
#include "windows/core.h"

using namespace unit;
using unit::gdi::SystemColors;

extern "C" {

DWORD WINAPI GetSysColor(int nIndex) {
  UNIT_CALL("GetSysColor");
  const auto element = SystemColors::ElementOf(nIndex);
  if (!element) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return TheKernel().Get<SystemColors>().Get(*element);
}

HBRUSH WINAPI GetSysColorBrush(int nIndex) {
  UNIT_CALL("GetSysColorBrush");
  const auto element = SystemColors::ElementOf(nIndex);
  if (!element) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return ToHandle<HBRUSH>(TheKernel().Get<SystemColors>().BrushHandle(*element));
}

BOOL WINAPI SetSysColors(int cElements, const INT* lpaElements, const COLORREF* lpaRgbValues) {
  UNIT_CALL("SetSysColors");
  if (cElements < 0 || (cElements > 0 && (lpaElements == nullptr || lpaRgbValues == nullptr))) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Every element is checked before any colour changes.
  std::vector<int> elements;
  for (int i = 0; i < cElements; ++i) {
    const auto element = SystemColors::ElementOf(lpaElements[i]);
    if (!element) {
      SetError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    elements.push_back(*element);
  }
  SystemColors& colors = TheKernel().Get<SystemColors>();
  for (int i = 0; i < cElements; ++i) colors.Set(elements[i], lpaRgbValues[i]);
  PostMessageW(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
  // Every visible window repaints in the new colours.
  unit::windows::InvalidateScreen(nullptr, true);
  return TRUE;
}

}  // extern "C"
