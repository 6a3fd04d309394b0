#include "windows/controls/combo_edit.h"

namespace unit::controls {
namespace {

// The EDIT class's procedure, which every field's own replaces; the same for every field.
WNDPROC g_editProc = nullptr;

// The keys that work the list go to the combo box: the arrows and the page keys, F4 and, while
// the list is open, Enter and Escape.
bool ForTheList(HWND edit, WPARAM vk) {
  switch (vk) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case 0x73:  // VK_F4
      return true;
    case VK_RETURN:
    case VK_ESCAPE:
      return SendMessageW(GetParent(edit), CB_GETDROPPEDSTATE, 0, 0) != 0;
    default:
      return false;
  }
}

LRESULT CALLBACK FieldProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_KEYDOWN && ForTheList(hwnd, wParam)) ||
      (message == WM_CHAR && (wParam == VK_RETURN || wParam == VK_ESCAPE) &&
       SendMessageW(GetParent(hwnd), CB_GETDROPPEDSTATE, 0, 0))) {
    if (message == WM_KEYDOWN) SendMessageW(GetParent(hwnd), WM_KEYDOWN, wParam, lParam);
    return 0;
  }
  if (message == WM_GETDLGCODE) {
    // The field keeps what its combo box keeps, beside its own keys.
    return CallWindowProcW(g_editProc, hwnd, message, wParam, lParam) |
           SendMessageW(GetParent(hwnd), WM_GETDLGCODE, wParam, lParam);
  }
  return CallWindowProcW(g_editProc, hwnd, message, wParam, lParam);
}

}  // namespace

HWND MakeComboEdit(HWND combo, DWORD style, const RECT& area, HINSTANCE instance) {
  DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_LEFT;
  if (style & CBS_AUTOHSCROLL) editStyle |= ES_AUTOHSCROLL;
  if (style & CBS_UPPERCASE) editStyle |= ES_UPPERCASE;
  if (style & CBS_LOWERCASE) editStyle |= ES_LOWERCASE;
  HWND edit = CreateWindowExW(0, u"EDIT", u"", editStyle, area.left, area.top, area.right - area.left,
                              area.bottom - area.top, combo, reinterpret_cast<HMENU>(kComboEditId), instance, NULL);
  if (!edit) return nullptr;
  const auto previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FieldProc)));
  if (!g_editProc) g_editProc = previous;
  return edit;
}

int ComboCodeFor(int editCode, bool setting) {
  switch (editCode) {
    case EN_CHANGE:
      return setting ? 0 : CBN_EDITCHANGE;
    case EN_UPDATE:
      return setting ? 0 : CBN_EDITUPDATE;
    case EN_SETFOCUS:
      return CBN_SETFOCUS;
    case EN_KILLFOCUS:
      return CBN_KILLFOCUS;
    default:
      return 0;
  }
}

}  // namespace unit::controls
