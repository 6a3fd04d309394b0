// The control classes of the unit, and what their procedures share.
#include "windows/controls/controls.h"
#include "windows/controls/list_box.h"

#include "windows/classes.h"

namespace unit::controls {

void RegisterClasses() {
  // A button keeps its state in its window's extra bytes, as the platform's does.
  windows::AddSystemClass(u"BUTTON", CS_DBLCLKS, ButtonProc)->windowExtra = sizeof(LONG);
  windows::AddSystemClass(u"STATIC", 0, StaticProc);
  windows::AddSystemClass(u"EDIT", CS_DBLCLKS, EditProc);
  windows::AddSystemClass(u"SCROLLBAR", CS_DBLCLKS, ScrollBarProc);
  windows::AddSystemClass(u"LISTBOX", CS_DBLCLKS, ListBoxProc);
  windows::AddSystemClass(u"COMBOBOX", CS_DBLCLKS, ComboBoxProc);
}

HBRUSH ControlColors(HWND control, HDC dc, UINT message, int text, int back) {
  SetTextColor(dc, GetSysColor(text));
  SetBkColor(dc, GetSysColor(back));
  HWND parent = GetParent(control);
  LRESULT answer = parent ? SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)) : 0;
  return answer ? reinterpret_cast<HBRUSH>(answer) : GetSysColorBrush(back);
}

void Notify(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
               reinterpret_cast<LPARAM>(control));
}

void Edge(HDC dc, RECT& r, int topLeft, int bottomRight) {
  HBRUSH light = GetSysColorBrush(topLeft);
  HBRUSH dark = GetSysColorBrush(bottomRight);
  const RECT top{r.left, r.top, r.right - 1, r.top + 1};
  const RECT left{r.left, r.top, r.left + 1, r.bottom - 1};
  const RECT bottom{r.left, r.bottom - 1, r.right, r.bottom};
  const RECT right{r.right - 1, r.top, r.right, r.bottom};
  FillRect(dc, &top, light);
  FillRect(dc, &left, light);
  FillRect(dc, &bottom, dark);
  FillRect(dc, &right, dark);
  InflateRect(&r, -1, -1);
}

}  // namespace unit::controls
