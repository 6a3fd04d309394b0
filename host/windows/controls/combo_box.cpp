// The COMBOBOX class: a field with a button at its right over a list that drops down below it.
// The field of CBS_DROPDOWNLIST shows the chosen item, and a tap on it or on the button drops the
// list; CBS_DROPDOWN's is an EDIT control (combo_edit.h) that holds the chosen item's text or
// what the user typed, and the button alone drops the list. The list
// is a LISTBOX of its own (a topmost pop-up window, hidden while closed) that keeps the items;
// the CB_ messages are its LB_ messages. A tap on an item chooses it and closes the list
// (CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE); a tap anywhere else closes it
// (CBN_SELENDCANCEL, CBN_CLOSEUP). The arrow keys move the choice, open or closed, each move told
// with CBN_SELCHANGE (after CBN_SELENDOK while closed); losing the focus ends a choice with
// CBN_SELENDCANCEL. The combo box's own window is as high as its field; the height
// it was created with is the field and the dropped list together.
#include <algorithm>
#include <memory>

#include "windows/controls/combo_edit.h"
#include "windows/controls/controls.h"
#include "windows/controls/list_box.h"
#include "windows/controls/state.h"
#include "windows/scroll_bar.h"

namespace unit::controls {
namespace {

constexpr int kFieldPadding = 3;  // between the field's edge and its text, above and below
constexpr int kListBorder = 1;    // the dropped list's WS_BORDER
constexpr WPARAM kKeyF4 = 0x73;   // VK_F4, which opens and closes the list

struct ComboState {
  HWND list = nullptr;
  HWND edit = nullptr;   // CBS_DROPDOWN's field
  bool setting = false;  // the combo box is setting the field's text itself
  int fieldHeight = 0;
  int droppedHeight = 0;  // the field and the list, as the combo box was created
  int droppedWidth = 0;   // CB_SETDROPPEDWIDTH; 0 is the combo box's own width
  bool dropped = false;
  bool extendedUi = false;
  bool focused = false;
  int shown = -2;  // the item whose text the field holds (the window's text), -1 for none
};

ComboState* StateOf(HWND hwnd) { return controls::StateOf<ComboState>(hwnd); }

void Tell(HWND hwnd, int code) { Notify(hwnd, static_cast<WORD>(code)); }

LRESULT ToList(const ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageW(s.list, message, wParam, lParam);
}

int Current(const ComboState& s) { return static_cast<int>(ToList(s, LB_GETCURSEL, 0, 0)); }

// The window's text is the chosen item's, so that GetWindowTextW gives it to every process.
void Refresh(HWND hwnd, ComboState& s) {
  const int current = Current(s);
  if (current == s.shown) return;
  s.shown = current;
  std::u16string text;
  const LRESULT length = current >= 0 ? ToList(s, LB_GETTEXTLEN, static_cast<WPARAM>(current), 0) : 0;
  if (length > 0) {
    text.resize(static_cast<size_t>(length) + 1);
    ToList(s, LB_GETTEXT, static_cast<WPARAM>(current), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
  }
  DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  InvalidateRect(hwnd, NULL, FALSE);
  if (!s.edit || current < 0) return;
  s.setting = true;
  SetWindowTextW(s.edit, text.c_str());
  SendMessageW(s.edit, EM_SETSEL, 0, -1);
  s.setting = false;
}

// Chooses the item whatever was chosen before: the field takes its text again (what was typed
// goes).
void Rechoose(HWND hwnd, ComboState& s) {
  s.shown = -2;
  Refresh(hwnd, s);
}

// Where the field's text or its edit control lies: inside the sunken edge, left of the button.
RECT FieldRect(HWND hwnd);

RECT ButtonRect(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  InflateRect(&client, -2, -2);  // inside the sunken edge
  client.left = std::max(client.left, client.right - windows::kScrollBarWidth);
  return client;
}

RECT FieldRect(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  InflateRect(&r, -3, -3);
  r.right = ButtonRect(hwnd).left - 1;
  return r;
}

void Paint(HWND hwnd, const ComboState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT r;
  GetClientRect(hwnd, &r);
  HBRUSH back = ControlColors(hwnd, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOWTEXT, COLOR_WINDOW);
  Edge(dc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
  Edge(dc, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  FillRect(dc, &r, back);
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  windows::DrawArrowButton(dc, ButtonRect(hwnd), 1, s.dropped, enabled);
  if (s.edit) {
    EndPaint(hwnd, &ps);
    return;  // the edit control draws the text
  }
  RECT text = r;
  text.right = ButtonRect(hwnd).left;
  InflateRect(&text, -1, -1);
  // The focused field shows its item selected.
  const bool highlight = s.focused && !s.dropped;
  if (highlight) FillRect(dc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
  WCHAR item[256];
  const int length = GetWindowTextW(hwnd, item, 256);
  if (length > 0) {
    SetBkMode(dc, TRANSPARENT);
    if (highlight) SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    RECT line = text;
    line.left += 2;
    DrawTextW(dc, item, length, &line, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  EndPaint(hwnd, &ps);
}

// The dropped list's place on the screen: below the field, or above it where the screen ends;
// no higher than its items need.
RECT ListPlace(HWND hwnd, const ComboState& s) {
  RECT field;
  GetWindowRect(hwnd, &field);
  const int itemHeight = static_cast<int>(std::max<LRESULT>(1, ToList(s, LB_GETITEMHEIGHT, 0, 0)));
  const int count = static_cast<int>(ToList(s, LB_GETCOUNT, 0, 0));
  const int room = std::max(itemHeight, s.droppedHeight - s.fieldHeight - 2 * kListBorder);
  const int rows = std::max(1, std::min(count, room / itemHeight));
  const int height = rows * itemHeight + 2 * kListBorder;
  const int width = std::max<int>(s.droppedWidth, field.right - field.left);
  int top = field.bottom;
  if (top + height > GetSystemMetrics(SM_CYSCREEN) && field.top - height >= 0) top = field.top - height;
  return RECT{field.left, top, field.left + width, top + height};
}

void Drop(HWND hwnd, ComboState& s, bool underPen) {
  if (s.dropped) return;
  Tell(hwnd, CBN_DROPDOWN);
  if (s.edit) {
    // The list opens at the first item that begins with what the field holds, and the field
    // takes that item's text.
    WCHAR typed[256];
    GetWindowTextW(s.edit, typed, 256);
    const LRESULT found = typed[0] ? ToList(s, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(typed)) : LB_ERR;
    if (found != LB_ERR) {
      ToList(s, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
      Refresh(hwnd, s);
    }
  }
  const int current = Current(s);
  const RECT place = ListPlace(hwnd, s);
  SetWindowPos(s.list, HWND_TOPMOST, place.left, place.top, place.right - place.left, place.bottom - place.top,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  if (current >= 0) ToList(s, LB_SETTOPINDEX, static_cast<WPARAM>(current), 0);
  s.dropped = true;
  InvalidateRect(hwnd, NULL, FALSE);
  if (underPen)
    TrackFromCombo(s.list);
  else
    SetCapture(s.list);
}

// Ends a choice: the parent hears CBN_SELENDOK (`ok`) or CBN_SELENDCANCEL, and when the list was
// open it closes (CBN_CLOSEUP). `chosen`: the pen chose the list's current item, which the parent
// hears of last, with CBN_SELCHANGE.
void EndChoice(HWND hwnd, ComboState& s, bool ok, bool chosen = false) {
  Tell(hwnd, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (s.dropped) {
    s.dropped = false;
    ShowWindow(s.list, SW_HIDE);
    if (GetCapture() == s.list) ReleaseCapture();
    InvalidateRect(hwnd, NULL, FALSE);
    Tell(hwnd, CBN_CLOSEUP);
  }
  if (chosen) Tell(hwnd, CBN_SELCHANGE);
}

void CloseUp(HWND hwnd, ComboState& s, bool ok, bool chosen = false) {
  if (s.dropped) EndChoice(hwnd, s, ok, chosen);
}

void Create(HWND hwnd, const CREATESTRUCTW& cs) {
  ComboState* state = MakeState<ComboState>(hwnd);
  if (!state) return;
  ComboState& s = *state;
  const DWORD style = static_cast<DWORD>(cs.style);
  DWORD listStyle = WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT;
  if (style & CBS_SORT) listStyle |= LBS_SORT;
  if (style & CBS_DISABLENOSCROLL) listStyle |= LBS_DISABLENOSCROLL;
  s.list = CreateWindowExW(WS_EX_TOPMOST, u"LISTBOX", u"", listStyle, cs.x, cs.y, cs.cx, cs.cy, hwnd, NULL,
                           cs.hInstance, NULL);
  AttachToCombo(s.list, hwnd);
  const int itemHeight = static_cast<int>(ToList(s, LB_GETITEMHEIGHT, 0, 0));
  s.fieldHeight = itemHeight + 2 * kFieldPadding;
  s.droppedHeight = cs.cy;
  SetWindowPos(hwnd, NULL, 0, 0, cs.cx, s.fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if ((style & 3) == CBS_DROPDOWN) s.edit = MakeComboEdit(hwnd, style, FieldRect(hwnd), cs.hInstance);
}

// Keys on the closed combo box move its choice (F4 and Alt with the down arrow open it); on the
// open one they move in the list, Enter chooses and Escape closes as it was.
bool Key(HWND hwnd, ComboState& s, WPARAM vk) {
  const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
  if (vk == kKeyF4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
    if (s.dropped)
      CloseUp(hwnd, s, true);
    else
      Drop(hwnd, s, false);
    return true;
  }
  if (s.dropped) {
    if (vk == VK_RETURN) {
      CloseUp(hwnd, s, true);
      return true;
    }
    if (vk == VK_ESCAPE) {
      CloseUp(hwnd, s, false);
      return true;
    }
  }
  if (vk != VK_UP && vk != VK_DOWN && vk != VK_HOME && vk != VK_END && vk != VK_PRIOR && vk != VK_NEXT) return false;
  const int before = Current(s);
  ToList(s, WM_KEYDOWN, vk, 0);
  if (Current(s) != before) {
    InvalidateRect(hwnd, NULL, FALSE);
    // A move of the closed combo box's choice ends it at once; in the open list it goes on.
    if (!s.dropped) Tell(hwnd, CBN_SELENDOK);
    Tell(hwnd, CBN_SELCHANGE);
  }
  return true;
}

// The CB_ messages that are LB_ messages of the list; 0 for the others.
UINT ListMessageFor(UINT message) {
  switch (message) {
    case CB_ADDSTRING:
      return LB_ADDSTRING;
    case CB_INSERTSTRING:
      return LB_INSERTSTRING;
    case CB_DELETESTRING:
      return LB_DELETESTRING;
    case CB_GETCOUNT:
      return LB_GETCOUNT;
    case CB_GETLBTEXT:
      return LB_GETTEXT;
    case CB_GETLBTEXTLEN:
      return LB_GETTEXTLEN;
    case CB_FINDSTRING:
      return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT:
      return LB_FINDSTRINGEXACT;
    case CB_GETITEMDATA:
      return LB_GETITEMDATA;
    case CB_SETITEMDATA:
      return LB_SETITEMDATA;
    case CB_GETTOPINDEX:
      return LB_GETTOPINDEX;
    case CB_SETTOPINDEX:
      return LB_SETTOPINDEX;
    default:
      return 0;
  }
}

LRESULT ComboMessage(HWND hwnd, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  handled = true;
  if (const UINT forList = ListMessageFor(message)) {
    const LRESULT answer = ToList(s, forList, wParam, lParam);
    if (message == CB_DELETESTRING) InvalidateRect(hwnd, NULL, FALSE);
    return answer;
  }
  switch (message) {
    case CB_GETCURSEL:
      return Current(s);
    case CB_SETCURSEL: {
      const LRESULT answer = ToList(s, LB_SETCURSEL, wParam, 0);
      Rechoose(hwnd, s);
      return answer;
    }
    case CB_SELECTSTRING: {
      const LRESULT found = ToList(s, LB_SELECTSTRING, wParam, lParam);
      if (found != LB_ERR) Rechoose(hwnd, s);
      return found;
    }
    case CB_RESETCONTENT:
      ToList(s, LB_RESETCONTENT, 0, 0);
      InvalidateRect(hwnd, NULL, FALSE);
      return CB_OKAY;
    case CB_SHOWDROPDOWN:
      if (wParam)
        Drop(hwnd, s, false);
      else
        CloseUp(hwnd, s, false);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return s.dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      // Where the list drops down: below the field, to the height the combo box was made with.
      if (!lParam) return FALSE;
      RECT r;
      GetWindowRect(hwnd, &r);
      r.top = r.bottom;
      r.bottom = r.top + std::max(0, s.droppedHeight - s.fieldHeight);
      *reinterpret_cast<RECT*>(lParam) = r;
      return TRUE;
    }
    case CB_GETITEMHEIGHT:
      // -1 asks for the field's height, anything else for the items'.
      if (static_cast<int>(wParam) == -1) return s.fieldHeight;
      return ToList(s, LB_GETITEMHEIGHT, 0, 0);
    case CB_SETITEMHEIGHT: {
      const int height = LOWORD(lParam);
      if (static_cast<int>(wParam) != -1) return ToList(s, LB_SETITEMHEIGHT, 0, lParam);
      if (height <= 0) return CB_ERR;
      s.fieldHeight = height;
      RECT r;
      GetWindowRect(hwnd, &r);
      SetWindowPos(hwnd, NULL, 0, 0, r.right - r.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      return CB_OKAY;
    }
    case CB_SETEXTENDEDUI:
      s.extendedUi = wParam != 0;
      return CB_OKAY;
    case CB_GETEXTENDEDUI:
      return s.extendedUi ? TRUE : FALSE;
    case CB_GETDROPPEDWIDTH: {
      RECT r;
      GetWindowRect(hwnd, &r);
      return std::max<LRESULT>(s.droppedWidth, r.right - r.left);
    }
    case CB_SETDROPPEDWIDTH: {
      s.droppedWidth = static_cast<int>(wParam);
      RECT r;
      GetWindowRect(hwnd, &r);
      return std::max<LRESULT>(s.droppedWidth, r.right - r.left);
    }
    case CB_LIMITTEXT:
      if (!s.edit) return CB_ERR;  // a drop-down list has no text of its own to edit
      SendMessageW(s.edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_GETEDITSEL: {
      if (!s.edit) return CB_ERR;
      DWORD start = 0, end = 0;
      SendMessageW(s.edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
      return MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end));
    }
    case CB_SETEDITSEL:
      if (!s.edit) return CB_ERR;
      // -1 in either half is the end of the text.
      SendMessageW(s.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lParam))),
                   static_cast<short>(HIWORD(lParam)));
      return TRUE;
    default:
      handled = false;
      return 0;
  }
}

LRESULT ComboProc(HWND hwnd, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    Create(hwnd, *reinterpret_cast<const CREATESTRUCTW*>(lParam));
    return 0;
  }
  ComboState* state = StateOf(hwnd);
  if (!state || !state->list) return DefWindowProcW(hwnd, message, wParam, lParam);
  ComboState& s = *state;
  if (message == WM_DESTROY) {
    if (IsWindow(s.list)) DestroyWindow(s.list);
    s.list = nullptr;
    return 0;
  }
  const LRESULT answer = ComboProc(hwnd, s, message, wParam, lParam);
  if (s.list) Refresh(hwnd, s);
  return answer;
}

namespace {

LRESULT ComboProc(HWND hwnd, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  bool handled = false;
  const LRESULT answer = ComboMessage(hwnd, s, message, wParam, lParam, handled);
  if (handled) return answer;
  switch (message) {
    case WM_PAINT:
      Paint(hwnd, s);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint fills the whole field
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(hwnd);
      const RECT button = ButtonRect(hwnd);
      const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      if (s.edit && !PtInRect(&button, pt)) return 0;  // the field's edge: only the button drops
      if (s.dropped)
        CloseUp(hwnd, s, false);
      else
        Drop(hwnd, s, true);
      return 0;
    }
    case WM_KEYDOWN:
      if (!Key(hwnd, s, wParam)) return DefWindowProcW(hwnd, message, wParam, lParam);
      return 0;
    case WM_CHAR:
      // A letter moves the choice to the next item that begins with it, as in the list.
      {
        const int before = Current(s);
        ToList(s, WM_CHAR, wParam, lParam);
        if (Current(s) != before) {
          InvalidateRect(hwnd, NULL, FALSE);
          if (!s.dropped) Tell(hwnd, CBN_SELENDOK);
          Tell(hwnd, CBN_SELCHANGE);
        }
      }
      return 0;
    case WM_SETFOCUS:
      if (s.edit) {
        SetFocus(s.edit);  // which tells CBN_SETFOCUS
        return 0;
      }
      s.focused = true;
      InvalidateRect(hwnd, NULL, FALSE);
      Tell(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (s.edit) return 0;  // the focus went to the field, or the field tells its own loss
      EndChoice(hwnd, s, false);
      s.focused = false;
      InvalidateRect(hwnd, NULL, FALSE);
      Tell(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      if (!wParam) CloseUp(hwnd, s, false);
      InvalidateRect(hwnd, NULL, TRUE);
      return 0;
    case WM_COMMAND: {
      // The field's notifications are the combo box's own; the list's say nothing to pass on.
      if (!s.edit || reinterpret_cast<HWND>(lParam) != s.edit) return 0;
      const int editCode = HIWORD(wParam);
      if (editCode == EN_SETFOCUS) s.focused = true;
      if (editCode == EN_KILLFOCUS) {
        EndChoice(hwnd, s, false);
        s.focused = false;
      }
      if (editCode == EN_CHANGE && !s.setting) {
        // What is typed leaves nothing chosen while the list is closed; in the open list it
        // chooses the first item it begins. The field keeps it either way.
        WCHAR typed[256];
        GetWindowTextW(s.edit, typed, 256);
        const LRESULT found = typed[0] ? ToList(s, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(typed)) : LB_ERR;
        ToList(s, LB_SETCURSEL, static_cast<WPARAM>(s.dropped && found != LB_ERR ? found : -1), 0);
        if (found != LB_ERR) ToList(s, LB_SETTOPINDEX, static_cast<WPARAM>(found), 0);
        s.shown = Current(s);
      }
      if (const int code = ComboCodeFor(editCode, s.setting)) Tell(hwnd, code);
      return 0;
    }
    case WM_SETTEXT:
      // The field of a drop-down list holds the chosen item's text and no other.
      if (!s.edit) return CB_ERR;
      DefWindowProcW(hwnd, WM_SETTEXT, 0, lParam);
      s.setting = true;
      SetWindowTextW(s.edit, reinterpret_cast<LPCWSTR>(lParam));
      s.setting = false;
      return TRUE;
    case WM_GETDLGCODE: {
      // The arrows and letters are the combo box's; so are Enter and Escape while its list is
      // open, which close it rather than the dialog.
      LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
      const MSG* msg = reinterpret_cast<const MSG*>(lParam);
      if (s.dropped && msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      // CBS_DROPDOWN's text is its field's.
      if (s.edit) return SendMessageW(s.edit, message, wParam, lParam);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    default:
      if (message == kComboListClosed) {
        if (wParam) Rechoose(hwnd, s);
        CloseUp(hwnd, s, wParam != 0, wParam != 0);
        return 0;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

}  // namespace unit::controls
