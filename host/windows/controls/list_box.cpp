// The LISTBOX class: a column of items, each a string (every list box of the platform keeps its
// strings, owner-drawn or not) and a value of the program's, one selected or, with
// LBS_MULTIPLESEL or LBS_EXTENDEDSEL, any number. The pen selects (and with the multiple styles
// toggles or extends), the arrow keys move the caret; the parent hears of what the user changed
// through WM_COMMAND (LBN_ codes, with LBS_NOTIFY) and draws the items itself with
// LBS_OWNERDRAWFIXED. The items that do not fit scroll with the window's own vertical bar.
// A combo box's drop-down list is a list box too, telling the combo box instead of its parent.
#include "windows/controls/list_box.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "windows/controls/controls.h"
#include "windows/controls/state.h"

namespace unit::controls {
namespace {

constexpr int kTextMargin = 2;

struct Item {
  std::u16string text;
  LPARAM data = 0;
  bool selected = false;  // multiple-selection lists; a single-selection list keeps `current`
};

struct ListState {
  std::vector<Item> items;
  int current = -1;  // the selected item of a single-selection list
  int caret = 0;     // the item with the focus rectangle
  int anchor = 0;    // where an extended selection starts
  int top = 0;       // the first item shown
  int itemHeight = 0;
  bool scrolls = false;  // created with WS_VSCROLL: the bar comes and goes as the items need it
  bool focused = false;
  bool redraw = true;  // WM_SETREDRAW
  bool pressed = false;  // the pen is down on the list and has the capture
  bool changed = false;  // the pen went down on an item: lifting it tells LBN_SELCHANGE
  HWND combo = nullptr;  // the combo box whose drop-down list this is
};

ListState* StateOf(HWND hwnd) { return controls::StateOf<ListState>(hwnd); }

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }
bool Multiple(DWORD style) { return (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool OwnerDrawn(DWORD style) { return (style & LBS_OWNERDRAWFIXED) != 0; }
int Count(const ListState& s) { return static_cast<int>(s.items.size()); }
bool Valid(const ListState& s, WPARAM index) { return static_cast<int>(index) >= 0 && static_cast<int>(index) < Count(s); }

bool Selected(const ListState& s, DWORD style, int index) {
  return Multiple(style) ? s.items[index].selected : index == s.current;
}

int Visible(HWND hwnd, const ListState& s) {
  RECT client;
  GetClientRect(hwnd, &client);
  return std::max(1, static_cast<int>(client.bottom / std::max(1, s.itemHeight)));
}

HWND NotifyTarget(HWND hwnd, const ListState& s) { return s.combo ? s.combo : GetParent(hwnd); }

void Tell(HWND hwnd, const ListState& s, int code) {
  HWND target = NotifyTarget(hwnd, s);
  if (!target) return;
  SendMessageW(target, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), static_cast<WORD>(code)),
               reinterpret_cast<LPARAM>(hwnd));
}
// What the user did to the selection; LBN_SELCHANGE and LBN_DBLCLK need LBS_NOTIFY, except in a
// combo box's list, which always tells its combo box.
void TellUser(HWND hwnd, const ListState& s, int code) {
  if (s.combo || (StyleOf(hwnd) & LBS_NOTIFY)) Tell(hwnd, s, code);
}

void Repaint(HWND hwnd, const ListState& s) {
  if (s.redraw) InvalidateRect(hwnd, NULL, TRUE);
}

// The vertical bar's range is the items, its page those that fit; without LBS_DISABLENOSCROLL it
// leaves the window while everything fits.
void UpdateScrollBar(HWND hwnd, const ListState& s) {
  if (!s.scrolls) return;
  SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, 0, Count(s) - 1,
                  static_cast<UINT>(Visible(hwnd, s)), s.top, 0};
  if (StyleOf(hwnd) & LBS_DISABLENOSCROLL) info.fMask |= SIF_DISABLENOSCROLL;
  if (Count(s) == 0) info.nMax = 0;
  SetScrollInfo(hwnd, SB_VERT, &info, s.redraw);
}

void SetTop(HWND hwnd, ListState& s, int top) {
  top = std::clamp(top, 0, std::max(0, Count(s) - Visible(hwnd, s)));
  if (top == s.top) return;
  s.top = top;
  UpdateScrollBar(hwnd, s);
  Repaint(hwnd, s);
}

// Scrolls so that `index` is whole on the screen.
void ShowItem(HWND hwnd, ListState& s, int index) {
  if (index < 0) return;
  const int visible = Visible(hwnd, s);
  if (index < s.top)
    SetTop(hwnd, s, index);
  else if (index >= s.top + visible)
    SetTop(hwnd, s, index - visible + 1);
}

// Selects `index` alone (-1: nothing) in a single-selection list; whether that changed anything.
bool Choose(HWND hwnd, ListState& s, int index) {
  if (index >= 0) s.caret = index;
  if (s.current == index) return false;
  s.current = index;
  Repaint(hwnd, s);
  return true;
}

// Sets every item from `first` to `last` (either order) to `on` in a multiple-selection list;
// with `only`, every other item is cleared.
bool SelectRange(ListState& s, int first, int last, bool on, bool only) {
  if (first > last) std::swap(first, last);
  bool changed = false;
  for (int i = 0; i < Count(s); ++i) {
    const bool inside = i >= first && i <= last;
    if (!inside && !only) continue;
    const bool want = inside ? on : false;
    if (s.items[i].selected != want) {
      s.items[i].selected = want;
      changed = true;
    }
  }
  return changed;
}

int Insert(HWND hwnd, ListState& s, int index, LPCWSTR text) {
  Item item;
  if (text) item.text = text;
  if (index < 0 || index > Count(s)) index = Count(s);
  s.items.insert(s.items.begin() + index, std::move(item));
  if (s.current >= index) ++s.current;
  if (s.caret >= index && Count(s) > 1) ++s.caret;
  UpdateScrollBar(hwnd, s);
  Repaint(hwnd, s);
  return index;
}

// Where a sorted list takes `text`: after every item that does not sort after it.
int SortedPlace(const ListState& s, LPCWSTR text) {
  const WCHAR* key = text ? text : u"";
  int at = 0;
  while (at < Count(s) && _wcsicmp(s.items[at].text.c_str(), key) <= 0) ++at;
  return at;
}

// Owner-drawn lists, and items holding a value, tell their owner that an item goes.
void TellDeleted(HWND hwnd, const ListState& s, int index) {
  const Item& item = s.items[index];
  if (!OwnerDrawn(StyleOf(hwnd)) && !item.data) return;
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  DELETEITEMSTRUCT record{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(hwnd)), static_cast<UINT>(index), hwnd,
                          static_cast<ULONG_PTR>(item.data)};
  SendMessageW(parent, WM_DELETEITEM, record.CtlID, reinterpret_cast<LPARAM>(&record));
}

LRESULT Delete(HWND hwnd, ListState& s, WPARAM wParam) {
  if (!Valid(s, wParam)) return LB_ERR;
  const int index = static_cast<int>(wParam);
  TellDeleted(hwnd, s, index);
  s.items.erase(s.items.begin() + index);
  if (s.current == index)
    s.current = -1;
  else if (s.current > index)
    --s.current;
  if (s.caret >= Count(s)) s.caret = std::max(0, Count(s) - 1);
  s.top = std::clamp(s.top, 0, std::max(0, Count(s) - Visible(hwnd, s)));
  UpdateScrollBar(hwnd, s);
  Repaint(hwnd, s);
  return Count(s);
}

void Reset(HWND hwnd, ListState& s) {
  for (int i = 0; i < Count(s); ++i) TellDeleted(hwnd, s, i);
  s.items.clear();
  s.current = -1;
  s.caret = s.anchor = s.top = 0;
  UpdateScrollBar(hwnd, s);
  Repaint(hwnd, s);
}

// The first item after `start` (from the first with -1), going round to the beginning, whose
// text begins with `text` or, with `exact`, is `text`; either without regard to case.
LRESULT Find(const ListState& s, WPARAM start, LPCWSTR text, bool exact) {
  if (!text || Count(s) == 0) return LB_ERR;
  const size_t length = wcslen(text);
  int from = static_cast<int>(start);
  if (from < -1 || from >= Count(s)) from = -1;
  for (int n = 1; n <= Count(s); ++n) {
    const int i = (from + n) % Count(s);
    const std::u16string& item = s.items[i].text;
    if (exact ? _wcsicmp(item.c_str(), text) == 0 : _wcsnicmp(item.c_str(), text, length) == 0) return i;
  }
  return LB_ERR;
}

RECT ItemRect(HWND hwnd, const ListState& s, int index) {
  RECT client;
  GetClientRect(hwnd, &client);
  const int y = (index - s.top) * s.itemHeight;
  return RECT{0, y, client.right, y + s.itemHeight};
}

// The item nearest a point of the client area, and whether the point lies outside it or past
// the last item.
LRESULT ItemFromPoint(HWND hwnd, const ListState& s, int x, int y) {
  RECT client;
  GetClientRect(hwnd, &client);
  bool outside = x < 0 || x >= client.right || y < 0 || y >= client.bottom;
  int index = s.top + (y < 0 ? -1 : y / std::max(1, s.itemHeight));
  if (index >= Count(s)) {
    index = Count(s) - 1;
    outside = true;
  }
  index = std::max(index, 0);
  return MAKELONG(static_cast<WORD>(index), outside ? 1 : 0);
}

// A dotted ring one pixel wide just inside `r`, as the focus rectangle is drawn.
void FocusRing(HDC dc, const RECT& r, COLORREF color) {
  for (int x = r.left; x < r.right; x += 2) {
    SetPixel(dc, x, r.top, color);
    SetPixel(dc, x, r.bottom - 1, color);
  }
  for (int y = r.top; y < r.bottom; y += 2) {
    SetPixel(dc, r.left, y, color);
    SetPixel(dc, r.right - 1, y, color);
  }
}

void DrawOwnerItem(HWND hwnd, const ListState& s, HDC dc, int index, const RECT& r, bool selected, bool focus) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  UINT state = 0;
  if (selected) state |= ODS_SELECTED;
  if (focus) state |= ODS_FOCUS;
  if (!IsWindowEnabled(hwnd)) state |= ODS_DISABLED;
  DRAWITEMSTRUCT record{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(hwnd)), static_cast<UINT>(index),
                        ODA_DRAWENTIRE, state, hwnd, dc, r, static_cast<ULONG_PTR>(s.items[index].data)};
  SendMessageW(parent, WM_DRAWITEM, record.CtlID, reinterpret_cast<LPARAM>(&record));
}

void Paint(HWND hwnd, ListState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(hwnd, &client);
  const DWORD style = StyleOf(hwnd);
  HBRUSH back = ControlColors(hwnd, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOWTEXT, COLOR_WINDOW);
  FillRect(dc, &client, back);
  const COLORREF text = IsWindowEnabled(hwnd) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  SetBkMode(dc, TRANSPARENT);
  const int last = std::min(Count(s), s.top + Visible(hwnd, s) + 1);
  for (int i = s.top; i < last; ++i) {
    const RECT r = ItemRect(hwnd, s, i);
    const bool selected = Selected(s, style, i);
    const bool focus = s.focused && i == s.caret;
    if (OwnerDrawn(style)) {
      DrawOwnerItem(hwnd, s, dc, i, r, selected, focus);
      continue;
    }
    if (selected) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    RECT line = r;
    line.left += kTextMargin;
    const UINT tabs = (style & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0;
    DrawTextW(dc, s.items[i].text.c_str(), static_cast<int>(s.items[i].text.size()), &line,
              DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | tabs);
    if (focus) FocusRing(dc, r, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
  }
  EndPaint(hwnd, &ps);
}

// The item height: the font's, or what the owner answers to WM_MEASUREITEM. A list box without
// LBS_NOINTEGRALHEIGHT then trims its height to whole items.
void Create(HWND hwnd, const CREATESTRUCTW& cs) {
  ListState* state = MakeState<ListState>(hwnd);
  if (!state) return;
  ListState& s = *state;
  s.scrolls = (cs.style & WS_VSCROLL) != 0;
  s.redraw = !(cs.style & LBS_NOREDRAW);
  HDC dc = GetDC(hwnd);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  ReleaseDC(hwnd, dc);
  s.itemHeight = std::max<LONG>(1, metrics.tmHeight);
  const DWORD style = static_cast<DWORD>(cs.style);
  if (OwnerDrawn(style) && GetParent(hwnd)) {
    RECT client;
    GetClientRect(hwnd, &client);
    MEASUREITEMSTRUCT measure{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0,
                              static_cast<UINT>(client.right), static_cast<UINT>(s.itemHeight), 0};
    SendMessageW(GetParent(hwnd), WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    if (measure.itemHeight > 0) s.itemHeight = static_cast<int>(measure.itemHeight);
  }
  if (!(style & LBS_NOINTEGRALHEIGHT)) {
    RECT client;
    GetClientRect(hwnd, &client);
    const int extra = client.bottom % s.itemHeight;
    if (extra > 0 && client.bottom > s.itemHeight)
      SetWindowPos(hwnd, NULL, 0, 0, cs.cx, cs.cy - extra, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  UpdateScrollBar(hwnd, s);
}

bool Pressed(SHORT key) { return (key & 0x8000) != 0; }

// The pen on item `index`: a single-selection list selects it, LBS_MULTIPLESEL toggles it,
// LBS_EXTENDEDSEL selects it alone, toggles it with Ctrl, or selects from the anchor with Shift.
void PenOn(HWND hwnd, ListState& s, int index, bool first) {
  const DWORD style = StyleOf(hwnd);
  if (index < 0 || index >= Count(s) || (style & LBS_NOSEL)) return;
  if (!Multiple(style)) {
    Choose(hwnd, s, index);
  } else if (style & LBS_EXTENDEDSEL) {
    if (Pressed(GetKeyState(VK_SHIFT))) {
      SelectRange(s, s.anchor, index, true, !Pressed(GetKeyState(VK_CONTROL)));
    } else if (Pressed(GetKeyState(VK_CONTROL))) {
      if (first) {
        s.items[index].selected = !s.items[index].selected;
        s.anchor = index;
      }
    } else {
      if (first) s.anchor = index;
      SelectRange(s, s.anchor, index, true, true);
    }
    s.caret = index;
  } else if (first) {
    s.items[index].selected = !s.items[index].selected;
    s.caret = index;
  }
  s.changed = true;
  ShowItem(hwnd, s, index);
  Repaint(hwnd, s);
}

bool InClient(HWND hwnd, LPARAM lParam) {
  RECT client;
  GetClientRect(hwnd, &client);
  const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  return PtInRect(&client, pt) != 0;
}

void PenDown(HWND hwnd, ListState& s, LPARAM lParam) {
  if (s.combo && !InClient(hwnd, lParam)) {
    // A drop-down list keeps the pen while it is open: a tap anywhere else closes it, nothing
    // chosen.
    SendMessageW(s.combo, kComboListClosed, FALSE, 0);
    return;
  }
  if (!s.combo) SetFocus(hwnd);
  SetCapture(hwnd);
  s.pressed = true;
  s.changed = false;
  const LRESULT hit = ItemFromPoint(hwnd, s, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  if (Count(s) > 0 && !HIWORD(hit)) PenOn(hwnd, s, LOWORD(hit), true);
}

void PenUp(HWND hwnd, ListState& s, LPARAM lParam) {
  if (!s.pressed) return;
  s.pressed = false;
  if (s.combo) {
    // Lifted on the list, the item under the pen is the choice; lifted elsewhere (the tap on the
    // combo box that opened it), the list stays open.
    s.changed = false;
    if (InClient(hwnd, lParam)) SendMessageW(s.combo, kComboListClosed, TRUE, 0);
    return;
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  if (s.changed) TellUser(hwnd, s, LBN_SELCHANGE);
  s.changed = false;
}

// The arrow keys move the caret; a single-selection list and an extended one select what it
// comes to (Shift extends from the anchor), LBS_MULTIPLESEL leaves that to the space bar.
bool Key(HWND hwnd, ListState& s, WPARAM vk) {
  if (Count(s) == 0) return false;
  const DWORD style = StyleOf(hwnd);
  const int visible = Visible(hwnd, s);
  // With nothing selected, a single-selection list's caret stands before its first item.
  const int from = (!Multiple(style) && s.current < 0) ? -1 : s.caret;
  int to = from;
  switch (vk) {
    case VK_UP:
      to = from - 1;
      break;
    case VK_DOWN:
      to = from + 1;
      break;
    case VK_PRIOR:
      to = from - (visible - 1);
      break;
    case VK_NEXT:
      to = from + (visible - 1);
      break;
    case VK_HOME:
      to = 0;
      break;
    case VK_END:
      to = Count(s) - 1;
      break;
    case VK_SPACE:
      if (!(style & LBS_MULTIPLESEL)) return false;
      s.items[s.caret].selected = !s.items[s.caret].selected;
      Repaint(hwnd, s);
      TellUser(hwnd, s, LBN_SELCHANGE);
      return true;
    default:
      return false;
  }
  to = std::clamp(to, 0, Count(s) - 1);
  if (!Multiple(style)) {
    Choose(hwnd, s, to);
  } else if (style & LBS_EXTENDEDSEL) {
    if (!Pressed(GetKeyState(VK_SHIFT))) s.anchor = to;
    SelectRange(s, s.anchor, to, true, true);
  }
  s.caret = to;
  ShowItem(hwnd, s, to);
  Repaint(hwnd, s);
  // Every move of the caret tells, whether the selection changed or not (for a multiple-selection
  // list, as the platform says; the single-selection list does the same).
  TellUser(hwnd, s, LBN_SELCHANGE);
  return true;
}

void Scroll(HWND hwnd, ListState& s, WPARAM wParam) {
  const int visible = Visible(hwnd, s);
  switch (LOWORD(wParam)) {
    case SB_LINEUP:
      SetTop(hwnd, s, s.top - 1);
      break;
    case SB_LINEDOWN:
      SetTop(hwnd, s, s.top + 1);
      break;
    case SB_PAGEUP:
      SetTop(hwnd, s, s.top - visible);
      break;
    case SB_PAGEDOWN:
      SetTop(hwnd, s, s.top + visible);
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      SetTop(hwnd, s, HIWORD(wParam));
      break;
    case SB_TOP:
      SetTop(hwnd, s, 0);
      break;
    case SB_BOTTOM:
      SetTop(hwnd, s, Count(s));
      break;
    default:
      break;
  }
}

LRESULT GetText(const ListState& s, WPARAM index, LPARAM buffer) {
  if (!Valid(s, index)) return LB_ERR;
  const std::u16string& text = s.items[index].text;
  if (buffer) {
    auto* out = reinterpret_cast<WCHAR*>(buffer);
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = 0;
  }
  return static_cast<LRESULT>(text.size());
}

LRESULT SelectedItems(const ListState& s, DWORD style, WPARAM room, LPARAM buffer) {
  if (!Multiple(style)) return LB_ERR;
  int n = 0;
  auto* out = reinterpret_cast<int*>(buffer);
  for (int i = 0; i < Count(s) && n < static_cast<int>(room); ++i)
    if (s.items[i].selected) {
      if (!out) return LB_ERR;
      out[n++] = i;
    }
  return n;
}

// The list messages; `handled` false for a message that is not one of them.
LRESULT ListMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  const DWORD style = StyleOf(hwnd);
  handled = true;
  switch (message) {
    case LB_ADDSTRING: {
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      return Insert(hwnd, s, (style & LBS_SORT) ? SortedPlace(s, text) : Count(s), text);
    }
    case LB_INSERTSTRING: {
      const int index = static_cast<int>(wParam);
      if (index < -1 || index > Count(s)) return LB_ERR;
      return Insert(hwnd, s, index, reinterpret_cast<LPCWSTR>(lParam));
    }
    case LB_DELETESTRING:
      return Delete(hwnd, s, wParam);
    case LB_RESETCONTENT:
      Reset(hwnd, s);
      return LB_OKAY;
    case LB_GETCOUNT:
      return Count(s);
    case LB_GETCURSEL:
      if (Multiple(style)) return Count(s) ? s.caret : LB_ERR;
      return s.current >= 0 ? s.current : LB_ERR;
    case LB_SETCURSEL: {
      if (Multiple(style)) return LB_ERR;
      const int index = static_cast<int>(wParam);
      if (index < -1 || index >= Count(s)) return LB_ERR;
      Choose(hwnd, s, index);
      ShowItem(hwnd, s, index);
      return index < 0 ? LB_ERR : index;
    }
    case LB_GETSEL:
      if (!Valid(s, wParam)) return LB_ERR;
      return Selected(s, style, static_cast<int>(wParam)) ? 1 : 0;
    case LB_SETSEL: {
      const int index = static_cast<int>(lParam);
      if (index != -1 && !Valid(s, static_cast<WPARAM>(index))) return LB_ERR;
      if (!Multiple(style)) {
        // A single-selection list takes it as LB_SETCURSEL, whichever way it is asked (Wine).
        Choose(hwnd, s, index);
        return LB_OKAY;
      }
      if (index == -1) {
        SelectRange(s, 0, Count(s) - 1, wParam != 0, false);
      } else {
        s.items[index].selected = wParam != 0;
        s.caret = index;
      }
      Repaint(hwnd, s);
      return LB_OKAY;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
      if (!Multiple(style)) return LB_ERR;
      int first = message == LB_SELITEMRANGE ? LOWORD(lParam) : static_cast<int>(wParam);
      int last = message == LB_SELITEMRANGE ? HIWORD(lParam) : static_cast<int>(lParam);
      bool on = message == LB_SELITEMRANGE ? wParam != 0 : first <= last;
      if (Count(s) == 0) return LB_OKAY;
      first = std::clamp(first, 0, Count(s) - 1);
      last = std::clamp(last, 0, Count(s) - 1);
      SelectRange(s, first, last, on, false);
      Repaint(hwnd, s);
      return LB_OKAY;
    }
    case LB_GETTEXT:
      return GetText(s, wParam, lParam);
    case LB_GETTEXTLEN:
      return Valid(s, wParam) ? static_cast<LRESULT>(s.items[wParam].text.size()) : LB_ERR;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return Find(s, wParam, reinterpret_cast<LPCWSTR>(lParam), message == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      const LRESULT found = Find(s, wParam, reinterpret_cast<LPCWSTR>(lParam), false);
      if (found == LB_ERR) return LB_ERR;
      if (Multiple(style)) {
        s.items[found].selected = true;
        s.caret = static_cast<int>(found);
      } else {
        Choose(hwnd, s, static_cast<int>(found));
      }
      ShowItem(hwnd, s, static_cast<int>(found));
      Repaint(hwnd, s);
      return found;
    }
    case LB_GETITEMDATA:
      return Valid(s, wParam) ? s.items[wParam].data : LB_ERR;
    case LB_SETITEMDATA:
      if (!Valid(s, wParam)) return LB_ERR;
      s.items[wParam].data = lParam;
      return TRUE;
    case LB_GETTOPINDEX:
      return s.top;
    case LB_SETTOPINDEX:
      if (!Valid(s, wParam) && !(wParam == 0 && Count(s) == 0)) return LB_ERR;
      SetTop(hwnd, s, static_cast<int>(wParam));
      return LB_OKAY;
    case LB_GETSELCOUNT: {
      if (!Multiple(style)) return LB_ERR;
      return std::count_if(s.items.begin(), s.items.end(), [](const Item& i) { return i.selected; });
    }
    case LB_GETSELITEMS:
      return SelectedItems(s, style, wParam, lParam);
    case LB_GETITEMRECT: {
      if (!lParam || (!Valid(s, wParam) && wParam != 0)) return LB_ERR;
      *reinterpret_cast<RECT*>(lParam) = ItemRect(hwnd, s, static_cast<int>(wParam));
      return 1;
    }
    case LB_ITEMFROMPOINT:
      return ItemFromPoint(hwnd, s, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    case LB_GETITEMHEIGHT:
      return s.itemHeight;
    case LB_SETITEMHEIGHT: {
      // The platform's list boxes take any height; only 0 is refused.
      const int height = LOWORD(lParam);
      if (height <= 0) return LB_ERR;
      s.itemHeight = height;
      UpdateScrollBar(hwnd, s);
      Repaint(hwnd, s);
      return LB_OKAY;
    }
    case LB_GETCARETINDEX:
      return Count(s) ? s.caret : LB_ERR;
    case LB_SETCARETINDEX:
      if (!Valid(s, wParam)) return LB_ERR;
      s.caret = static_cast<int>(wParam);
      ShowItem(hwnd, s, s.caret);
      Repaint(hwnd, s);
      return LB_OKAY;
    case LB_GETANCHORINDEX:
      return s.anchor;
    case LB_SETANCHORINDEX:
      if (!Valid(s, wParam)) return LB_ERR;
      s.anchor = static_cast<int>(wParam);
      return LB_OKAY;
    default:
      handled = false;
      return 0;
  }
}

}  // namespace

void AttachToCombo(HWND list, HWND combo) {
  if (ListState* s = StateOf(list)) s->combo = combo;
}

void TrackFromCombo(HWND list) {
  ListState* s = StateOf(list);
  if (!s) return;
  SetCapture(list);
  s->pressed = true;
  s->changed = false;
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    Create(hwnd, *reinterpret_cast<const CREATESTRUCTW*>(lParam));
    return 0;
  }
  ListState* state = StateOf(hwnd);
  if (!state) return DefWindowProcW(hwnd, message, wParam, lParam);
  ListState& s = *state;
  bool handled = false;
  const LRESULT answer = ListMessage(hwnd, s, message, wParam, lParam, handled);
  if (handled) return answer;
  switch (message) {
    case WM_PAINT:
      Paint(hwnd, s);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint fills the whole list
    case WM_SIZE:
      s.top = std::clamp(s.top, 0, std::max(0, Count(s) - Visible(hwnd, s)));
      UpdateScrollBar(hwnd, s);
      return 0;
    case WM_LBUTTONDOWN:
      PenDown(hwnd, s, lParam);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (s.combo) {
        PenDown(hwnd, s, lParam);
        return 0;
      }
      // The first tap selected the item; the second only tells of itself.
      TellUser(hwnd, s, LBN_DBLCLK);
      return 0;
    case WM_MOUSEMOVE: {
      if (!s.pressed || (s.combo && !InClient(hwnd, lParam))) return 0;
      // The pen dragged over the list moves a single selection with it.
      const DWORD style = StyleOf(hwnd);
      if (Multiple(style) && !(style & LBS_EXTENDEDSEL)) return 0;
      const LRESULT hit = ItemFromPoint(hwnd, s, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      if (Count(s) > 0) PenOn(hwnd, s, LOWORD(hit), false);
      return 0;
    }
    case WM_LBUTTONUP:
      PenUp(hwnd, s, lParam);
      return 0;
    case WM_CAPTURECHANGED:
      if (s.combo) return 0;  // the combo box closes its list itself
      if (reinterpret_cast<HWND>(lParam) != hwnd && s.pressed) {
        s.pressed = false;
        if (s.changed) TellUser(hwnd, s, LBN_SELCHANGE);
        s.changed = false;
      }
      return 0;
    case WM_KEYDOWN:
      if (!Key(hwnd, s, wParam)) return DefWindowProcW(hwnd, message, wParam, lParam);
      return 0;
    case WM_CHAR: {
      // A letter selects the next item that begins with it.
      const WCHAR text[2] = {static_cast<WCHAR>(wParam), 0};
      if (wParam < 0x20 || Count(s) == 0 || Multiple(StyleOf(hwnd))) return 0;
      const LRESULT found = Find(s, static_cast<WPARAM>(s.caret), text, false);
      if (found != LB_ERR && Choose(hwnd, s, static_cast<int>(found))) {
        ShowItem(hwnd, s, static_cast<int>(found));
        TellUser(hwnd, s, LBN_SELCHANGE);
      }
      return 0;
    }
    case WM_VSCROLL:
      Scroll(hwnd, s, wParam);
      return 0;
    case WM_SETFOCUS:
      s.focused = true;
      Repaint(hwnd, s);
      Tell(hwnd, s, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s.focused = false;
      Repaint(hwnd, s);
      Tell(hwnd, s, LBN_KILLFOCUS);
      return 0;
    case WM_SETREDRAW:
      s.redraw = wParam != 0;
      if (s.redraw) {
        UpdateScrollBar(hwnd, s);
        InvalidateRect(hwnd, NULL, TRUE);
      }
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, NULL, TRUE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;  // a dialog leaves the arrows and letters to the list
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace unit::controls
