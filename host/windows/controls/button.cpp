// The BUTTON class: push buttons, check boxes, radio buttons and group boxes. A button keeps its
// state (BST_ bits, and whether the pen went down on it) in its window's extra bytes; a tap
// presses it while the pen is on it and clicks it when the pen is lifted there, which tells the
// parent with BN_CLICKED. Check boxes and radio buttons of the AUTO styles change their own check
// on a click.
#include "windows/controls/controls.h"

#include <vector>

#include "windows/manager.h"

namespace unit::controls {
namespace {

constexpr LONG kTracking = 0x100;  // the pen went down on the button and has the capture
constexpr int kBox = 13;           // the side of a check box's box and of a radio button's circle

DWORD TypeOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & 0x0F; }
LONG StateOf(HWND hwnd) { return GetWindowLongW(hwnd, 0); }
void SetState(HWND hwnd, LONG state) {
  if (StateOf(hwnd) == state) return;
  SetWindowLongW(hwnd, 0, state);
  InvalidateRect(hwnd, NULL, TRUE);
}

bool Checkable(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON ||
         type == BS_3STATE || type == BS_AUTO3STATE;
}

// An auto radio button clicked: it is checked and the other auto radio buttons of its group (the
// siblings from the one before it with WS_GROUP up to the next with WS_GROUP) are not.
void CheckInGroup(HWND hwnd) {
  auto self = windows::Manager().Resolve(hwnd);
  if (!self || !self->parent) return;
  // A parent's children lie in the order they were made, the uppermost (the first) first.
  std::vector<HWND> siblings;
  for (const windows::Window* child : self->parent->children) siblings.push_back(child->hwnd);
  size_t at = 0;
  while (at < siblings.size() && siblings[at] != hwnd) ++at;
  size_t first = at;
  while (first > 0 && !(GetWindowLongW(siblings[first], GWL_STYLE) & WS_GROUP)) --first;
  for (size_t i = first; i < siblings.size(); ++i) {
    if (i > first && (GetWindowLongW(siblings[i], GWL_STYLE) & WS_GROUP)) break;
    if (siblings[i] != hwnd && TypeOf(siblings[i]) == BS_AUTORADIOBUTTON)
      SendMessageW(siblings[i], BM_SETCHECK, BST_UNCHECKED, 0);
  }
  SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
}

void Click(HWND hwnd) {
  switch (TypeOf(hwnd)) {
    case BS_AUTOCHECKBOX:
      SendMessageW(hwnd, BM_SETCHECK, (StateOf(hwnd) & BST_CHECKED) ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    case BS_AUTO3STATE:
      SendMessageW(hwnd, BM_SETCHECK, ((StateOf(hwnd) & 3) + 1) % 3, 0);
      break;
    case BS_AUTORADIOBUTTON:
      CheckInGroup(hwnd);
      break;
    default:
      break;
  }
  Notify(hwnd, BN_CLICKED);
}

void Label(HWND hwnd, HDC dc, RECT area, UINT format) {
  WCHAR text[256];
  const int length = GetWindowTextW(hwnd, text, 256);
  if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, text, length, &area, format | DT_SINGLELINE | DT_VCENTER);
}

// A push button: a raised edge of two pixels round the face, sunk in while it is pressed, with a
// black frame round it all for the default push button.
// The parent is asked, but its brush is not used: a push button takes several colours of the
// scheme (face, light and shadow) and a single brush cannot stand for them.
void PaintPush(HWND hwnd, HDC dc, RECT r, LONG state, bool isDefault) {
  ControlColors(hwnd, dc, WM_CTLCOLORBTN, COLOR_BTNTEXT, COLOR_BTNFACE);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  if (isDefault) Edge(dc, r, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
  const bool pushed = (state & BST_PUSHED) != 0;
  if (pushed) {
    Edge(dc, r, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
  } else {
    Edge(dc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
    Edge(dc, r, COLOR_3DLIGHT, COLOR_BTNSHADOW);
  }
  FillRect(dc, &r, face);
  if (pushed) OffsetRect(&r, 1, 1);
  Label(hwnd, dc, r, DT_CENTER);
}

// A check box's box: sunk into its background, white inside, with a tick when checked and
// grey inside while it is pressed or indeterminate.
void PaintCheckBox(HDC dc, RECT box, LONG state) {
  Edge(dc, box, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
  Edge(dc, box, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  const bool grey = (state & BST_PUSHED) || (state & 3) == BST_INDETERMINATE;
  FillRect(dc, &box, GetSysColorBrush(grey ? COLOR_BTNFACE : COLOR_WINDOW));
  if ((state & 3) == BST_UNCHECKED) return;
  // The tick: three pixels thick, down from the left third and up to the right.
  HBRUSH ink = GetSysColorBrush((state & 3) == BST_INDETERMINATE ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT);
  const int x0 = box.left + 1, y0 = box.top + 3;
  for (int i = 0; i < 7; ++i) {
    const int y = i < 3 ? y0 + i : y0 + 4 - (i - 2);
    const RECT bar{x0 + i, y, x0 + i + 1, y + 3};
    FillRect(dc, &bar, ink);
  }
}

// A radio button's circle: a sunken ring, white inside, a dot when checked.
void PaintRadio(HDC dc, RECT box, LONG state) {
  HGDIOBJ oldPen = SelectObject(dc, CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
  HGDIOBJ oldBrush =
      SelectObject(dc, GetSysColorBrush((state & BST_PUSHED) ? COLOR_BTNFACE : COLOR_WINDOW));
  Ellipse(dc, box.left, box.top, box.right - 1, box.bottom - 1);
  DeleteObject(SelectObject(dc, oldPen));
  if (state & BST_CHECKED) {
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetSysColorBrush(COLOR_WINDOWTEXT));
    Ellipse(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
    SelectObject(dc, oldPen);
  }
  SelectObject(dc, oldBrush);
}

// Check boxes and radio buttons: the box at the left (at the right with BS_LEFTTEXT), the text
// beside it.
void PaintCheckable(HWND hwnd, HDC dc, RECT r, LONG state, DWORD type) {
  HBRUSH back = ControlColors(hwnd, dc, WM_CTLCOLORBTN, COLOR_BTNTEXT, COLOR_BTNFACE);
  FillRect(dc, &r, back);
  const bool leftText = (GetWindowLongW(hwnd, GWL_STYLE) & BS_LEFTTEXT) != 0;
  const int top = r.top + (r.bottom - r.top - kBox) / 2;
  RECT box{leftText ? r.right - kBox : r.left, top, 0, top + kBox};
  box.right = box.left + kBox;
  if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
    PaintRadio(dc, box, state);
  else
    PaintCheckBox(dc, box, state);
  RECT text = r;
  if (leftText)
    text.right = box.left - 4;
  else
    text.left = box.right + 4;
  Label(hwnd, dc, text, leftText ? DT_RIGHT : DT_LEFT);
}

// A group box: an etched frame from the middle of the text's line down, the text in a gap of it
// at the top left.
void PaintGroup(HWND hwnd, HDC dc, RECT r) {
  HBRUSH back = ControlColors(hwnd, dc, WM_CTLCOLORBTN, COLOR_BTNTEXT, COLOR_BTNFACE);
  FillRect(dc, &r, back);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  RECT frame{r.left, r.top + metrics.tmHeight / 2, r.right, r.bottom};
  RECT outer = frame;
  Edge(dc, outer, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
  Edge(dc, outer, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
  WCHAR text[256];
  const int length = GetWindowTextW(hwnd, text, 256);
  if (length == 0) return;
  SIZE extent{};
  GetTextExtentPoint32W(dc, text, length, &extent);
  RECT label{r.left + 8, r.top, r.left + 8 + extent.cx + 4, r.top + metrics.tmHeight};
  FillRect(dc, &label, back);
  label.left += 2;
  if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, text, length, &label, DT_LEFT | DT_SINGLELINE);
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(hwnd, &client);
  const DWORD type = TypeOf(hwnd);
  const LONG state = StateOf(hwnd);
  if (type == BS_GROUPBOX)
    PaintGroup(hwnd, dc, client);
  else if (Checkable(type))
    PaintCheckable(hwnd, dc, client, state, type);
  else
    PaintPush(hwnd, dc, client, state, type == BS_DEFPUSHBUTTON);
  EndPaint(hwnd, &ps);
}

bool Inside(HWND hwnd, LPARAM lParam) {
  RECT client;
  GetClientRect(hwnd, &client);
  const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  return PtInRect(&client, pt) != 0;
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const LONG state = StateOf(hwnd);
  switch (message) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint fills the whole button
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (TypeOf(hwnd) == BS_GROUPBOX) return 0;
      SetCapture(hwnd);
      SetFocus(hwnd);
      SetState(hwnd, StateOf(hwnd) | BST_PUSHED | kTracking);
      return 0;
    case WM_MOUSEMOVE:
      if (state & kTracking) SetState(hwnd, Inside(hwnd, lParam) ? (state | BST_PUSHED) : (state & ~BST_PUSHED));
      return 0;
    case WM_LBUTTONUP: {
      if (!(state & kTracking)) return 0;
      const bool click = Inside(hwnd, lParam);
      SetState(hwnd, state & ~(BST_PUSHED | kTracking));
      ReleaseCapture();
      if (click) Click(hwnd);
      return 0;
    }
    case WM_CAPTURECHANGED:
      SetState(hwnd, state & ~(BST_PUSHED | kTracking));
      return 0;
    case BM_CLICK:
      SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      SendMessageW(hwnd, WM_LBUTTONUP, 0, 0);
      return 0;
    case BM_GETCHECK:
      return Checkable(TypeOf(hwnd)) ? (state & 3) : BST_UNCHECKED;
    case BM_SETCHECK: {
      const DWORD type = TypeOf(hwnd);
      if (!Checkable(type)) return 0;
      LONG check = static_cast<LONG>(wParam) & 3;
      if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) check = BST_CHECKED;
      SetState(hwnd, (state & ~3) | check);
      return 0;
    }
    case BM_GETSTATE:
      return state & (3 | BST_PUSHED | BST_FOCUS);
    case BM_SETSTATE:
      SetState(hwnd, wParam ? (state | BST_PUSHED) : (state & ~BST_PUSHED));
      return 0;
    case BM_SETSTYLE: {
      const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
      SetWindowLongW(hwnd, GWL_STYLE, (style & ~0xFFFF) | static_cast<LONG>(LOWORD(wParam)));
      if (lParam) InvalidateRect(hwnd, NULL, TRUE);
      return 0;
    }
    case WM_SETFOCUS:
      SetState(hwnd, state | BST_FOCUS);
      if (GetWindowLongW(hwnd, GWL_STYLE) & BS_NOTIFY) Notify(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      SetState(hwnd, state & ~(BST_FOCUS | BST_PUSHED));
      if (GetWindowLongW(hwnd, GWL_STYLE) & BS_NOTIFY) Notify(hwnd, BN_KILLFOCUS);
      return 0;
    case WM_SETTEXT: {
      const LRESULT done = DefWindowProcW(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, NULL, TRUE);
      return done;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd, NULL, TRUE);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace unit::controls
