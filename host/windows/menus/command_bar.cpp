// The command bar: a child strip across the top of its parent's client area. Its buttons are the
// items of the menu bar inserted into it, then the adornments at its right end. A tap on a menu
// button opens that item's pop-up menu below it, and the item chosen there goes to the parent as
// WM_COMMAND; a tap on an adornment posts its message to the parent when the pen is lifted on it.
#include <map>
#include <vector>

#include "kernel/text.h"
#include "windows/classes.h"
#include "windows/core.h"
#include "windows/menus/menu.h"
#include "windows/menus/tracking.h"

using namespace unit;
using namespace unit::windows;

namespace {

constexpr int kHeight = 26;
constexpr int kMenuPadding = 6;    // left and right of a menu button's text
constexpr int kAdornmentWidth = 22;
constexpr int kAdornmentInset = 3;  // above and below an adornment

enum class Kind { MenuItem, Close, Help, Ok };

struct Button {
  Kind kind = Kind::MenuItem;
  int item = 0;  // the menu item's position
  RECT rect{};
};

struct Bar {
  std::shared_ptr<Menu> menu;
  HMENU menuHandle = nullptr;
  DWORD adornments = 0;
  bool adorned = false;
  std::vector<Button> buttons;
  int pressed = -1;
};

class Bars final : public Service {
 public:
  explicit Bars(Kernel&) {}
  std::map<HandleValue, Bar> byWindow;
  Bar* Find(HWND hwnd) {
    auto it = byWindow.find(ToValue(hwnd));
    return it == byWindow.end() ? nullptr : &it->second;
  }
};

Bars& TheBars() { return TheKernel().Get<Bars>(); }

// The bar's buttons laid out from its state: the menu's items from the left, the adornments from
// the right (close rightmost).
void Layout(HWND hwnd, Bar& bar) {
  bar.buttons.clear();
  RECT client;
  GetClientRect(hwnd, &client);
  HDC dc = GetDC(hwnd);
  int x = 2;
  if (bar.menu) {
    for (size_t i = 0; i < bar.menu->items.size(); ++i) {
      const MenuItem& item = bar.menu->items[i];
      RECT measure{0, 0, 0, 0};
      DrawTextW(dc, item.text.c_str(), static_cast<int>(item.text.size()), &measure, DT_CALCRECT | DT_SINGLELINE);
      const int width = measure.right - measure.left + 2 * kMenuPadding;
      bar.buttons.push_back(Button{Kind::MenuItem, static_cast<int>(i), RECT{x, 2, x + width, kHeight - 2}});
      x += width;
    }
  }
  ReleaseDC(hwnd, dc);
  if (!bar.adorned) return;
  int right = client.right - 2;
  auto add = [&](Kind kind) {
    bar.buttons.push_back(Button{kind, 0, RECT{right - kAdornmentWidth, kAdornmentInset, right, kHeight - kAdornmentInset}});
    right -= kAdornmentWidth + 2;
  };
  add(Kind::Close);
  if (bar.adornments & CMDBAR_HELP) add(Kind::Help);
  if (bar.adornments & CMDBAR_OK) add(Kind::Ok);
}

void Fill(HDC dc, const RECT& r, int color) { FillRect(dc, &r, GetSysColorBrush(color)); }

// A raised button, or a sunk one while it is pressed.
void Frame(HDC dc, RECT r, bool pressed) {
  const int light = pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
  const int dark = pressed ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW;
  const RECT top{r.left, r.top, r.right - 1, r.top + 1};
  const RECT left{r.left, r.top, r.left + 1, r.bottom - 1};
  const RECT bottom{r.left, r.bottom - 1, r.right, r.bottom};
  const RECT rightEdge{r.right - 1, r.top, r.right, r.bottom};
  Fill(dc, top, light);
  Fill(dc, left, light);
  Fill(dc, bottom, dark);
  Fill(dc, rightEdge, dark);
}

void PaintClose(HDC dc, const RECT& r, int shift) {
  const int cx = (r.left + r.right) / 2 + shift, cy = (r.top + r.bottom) / 2 + shift;
  HBRUSH brush = GetSysColorBrush(COLOR_BTNTEXT);
  for (int i = -4; i <= 3; ++i) {
    const RECT a{cx + i, cy + i, cx + i + 2, cy + i + 1};
    const RECT b{cx + i, cy - i - 1, cx + i + 2, cy - i};
    FillRect(dc, &a, brush);
    FillRect(dc, &b, brush);
  }
}

void Paint(HWND hwnd, Bar& bar) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(hwnd, &client);
  Fill(dc, client, COLOR_BTNFACE);
  const RECT line{client.left, client.bottom - 1, client.right, client.bottom};
  Fill(dc, line, COLOR_BTNSHADOW);
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < bar.buttons.size(); ++i) {
    const Button& button = bar.buttons[i];
    const bool pressed = static_cast<int>(i) == bar.pressed;
    const int shift = pressed ? 1 : 0;
    if (button.kind == Kind::MenuItem) {
      const MenuItem& item = bar.menu->items[static_cast<size_t>(button.item)];
      if (pressed) Frame(dc, button.rect, true);
      SetTextColor(dc, GetSysColor(item.enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
      RECT text = button.rect;
      OffsetRect(&text, shift, shift);
      DrawTextW(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      continue;
    }
    Frame(dc, button.rect, pressed);
    if (button.kind == Kind::Close) {
      PaintClose(dc, button.rect, shift);
    } else {
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      RECT text = button.rect;
      OffsetRect(&text, shift, shift);
      DrawTextW(dc, button.kind == Kind::Help ? u"?" : u"OK", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }
  EndPaint(hwnd, &ps);
}

int ButtonAt(const Bar& bar, POINT pt) {
  for (size_t i = 0; i < bar.buttons.size(); ++i)
    if (PtInRect(&bar.buttons[i].rect, pt)) return static_cast<int>(i);
  return -1;
}

void Press(HWND hwnd, Bar& bar, int pressed) {
  if (bar.pressed == pressed) return;
  bar.pressed = pressed;
  InvalidateRect(hwnd, nullptr, FALSE);
}

// A menu button's pop-up opens below it; it stays pressed while the menu is open.
void OpenMenuOf(HWND hwnd, int index) {
  Bar* bar = TheBars().Find(hwnd);
  if (!bar) return;
  const Button button = bar->buttons[static_cast<size_t>(index)];
  const std::shared_ptr<Menu> menu = bar->menu;
  const MenuItem item = menu->items[static_cast<size_t>(button.item)];
  HWND parent = GetParent(hwnd);
  if (!item.enabled()) return;
  if (!item.popup) {
    // An item of the bar itself is a command.
    PostMessageW(parent, WM_COMMAND, MAKEWPARAM(item.id, 0), 0);
    return;
  }
  Press(hwnd, *bar, index);
  UpdateWindow(hwnd);
  POINT at{button.rect.left, kHeight};
  ClientToScreen(hwnd, &at);
  TrackRequest request;
  request.menu = item.popup;
  request.at = at;
  request.owner = parent;
  request.index = button.item;
  const UINT chosen = TrackMenu(request);
  if ((bar = TheBars().Find(hwnd))) Press(hwnd, *bar, -1);
  if (chosen) PostMessageW(parent, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
}

void Adornment(HWND hwnd, Kind kind) {
  HWND parent = GetParent(hwnd);
  switch (kind) {
    case Kind::Close: PostMessageW(parent, WM_CLOSE, 0, 0); break;
    case Kind::Ok: PostMessageW(parent, WM_COMMAND, MAKEWPARAM(IDOK, 0), reinterpret_cast<LPARAM>(hwnd)); break;
    case Kind::Help: PostMessageW(parent, WM_HELP, 0, 0); break;
    case Kind::MenuItem: break;
  }
}

LRESULT CALLBACK BarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Bar* bar = TheBars().Find(hwnd);
  if (!bar) return DefWindowProcW(hwnd, message, wParam, lParam);
  const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_PAINT:
      Paint(hwnd, *bar);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      Layout(hwnd, *bar);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const int at = ButtonAt(*bar, pt);
      if (at < 0) return 0;
      if (bar->buttons[static_cast<size_t>(at)].kind == Kind::MenuItem) {
        OpenMenuOf(hwnd, at);
        return 0;
      }
      Press(hwnd, *bar, at);
      SetCapture(hwnd);
      return 0;
    }
    case WM_LBUTTONUP: {
      const int pressed = bar->pressed;
      if (GetCapture() == hwnd) ReleaseCapture();
      Press(hwnd, *bar, -1);
      if (pressed >= 0 && ButtonAt(*bar, pt) == pressed) Adornment(hwnd, bar->buttons[static_cast<size_t>(pressed)].kind);
      return 0;
    }
    case WM_DESTROY:
      TheBars().byWindow.erase(ToValue(hwnd));
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

// The bar behind a handle; null with ERROR_INVALID_WINDOW_HANDLE when it is not a command bar.
Bar* BarOf(HWND hwnd) {
  Bar* bar = IsWindow(hwnd) ? TheBars().Find(hwnd) : nullptr;
  if (!bar) SetError(ERROR_INVALID_WINDOW_HANDLE);
  return bar;
}

BOOL InsertMenubar(HWND hwndCB, HMENU menuHandle) {
  Bar* bar = BarOf(hwndCB);
  if (!bar) return FALSE;
  auto menu = ResolveMenu(menuHandle);
  if (!menu) return FALSE;
  bar->menu = menu;
  bar->menuHandle = menuHandle;
  Layout(hwndCB, *bar);
  InvalidateRect(hwndCB, nullptr, FALSE);
  return TRUE;
}

}  // namespace

extern "C" {

HWND WINAPI CommandBar_Create(HINSTANCE hInst, HWND hwndParent, int idCmdBar) {
  UNIT_CALL("CommandBar_Create");
  RECT client;
  if (!GetClientRect(hwndParent, &client)) return nullptr;
  auto cls = AddSystemClass(u"ToolbarWindow32", 0, BarProc);
  auto parent = Manager().Resolve(hwndParent);
  if (!parent) return nullptr;
  HWND hwnd = CreateWindowCore(0, cls, u"", WS_CHILD | WS_VISIBLE, 0, 0, client.right, kHeight, parent.get(),
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(idCmdBar)), hInst, nullptr);
  if (!hwnd) return nullptr;
  TheBars().byWindow[ToValue(hwnd)] = Bar{};
  InvalidateRect(hwnd, nullptr, TRUE);
  return hwnd;
}

BOOL WINAPI CommandBar_InsertMenubar(HWND hwndCB, HINSTANCE hInst, WORD idMenu, int iButton) {
  UNIT_CALL("CommandBar_InsertMenubar");
  (void)iButton;  // the menu bar is the first group of buttons wherever it is asked for
  if (!BarOf(hwndCB)) return FALSE;
  HMENU menu = LoadMenuW(hInst, MAKEINTRESOURCEW(idMenu));
  return menu ? InsertMenubar(hwndCB, menu) : FALSE;
}

BOOL WINAPI CommandBar_InsertMenubarEx(HWND hwndCB, HINSTANCE hInst, LPWSTR pszMenu, int iButton) {
  UNIT_CALL("CommandBar_InsertMenubarEx");
  (void)iButton;
  if (!BarOf(hwndCB)) return FALSE;
  HMENU menu = hInst ? LoadMenuW(hInst, pszMenu) : reinterpret_cast<HMENU>(pszMenu);
  return menu ? InsertMenubar(hwndCB, menu) : FALSE;
}

BOOL WINAPI CommandBar_AddAdornments(HWND hwndCB, DWORD dwFlags, DWORD dwReserved) {
  UNIT_CALL("CommandBar_AddAdornments");
  Bar* bar = BarOf(hwndCB);
  if (!bar) return FALSE;
  if (dwReserved != 0 || (dwFlags & ~static_cast<DWORD>(CMDBAR_HELP | CMDBAR_OK))) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  bar->adorned = true;
  bar->adornments = dwFlags;
  Layout(hwndCB, *bar);
  InvalidateRect(hwndCB, nullptr, FALSE);
  return TRUE;
}

int WINAPI CommandBar_Height(HWND hwndCB) {
  UNIT_CALL("CommandBar_Height");
  RECT r;
  if (!BarOf(hwndCB) || !GetWindowRect(hwndCB, &r)) return 0;
  return r.bottom - r.top;
}

HMENU WINAPI CommandBar_GetMenu(HWND hwndCB, int iButton) {
  UNIT_CALL("CommandBar_GetMenu");
  (void)iButton;
  Bar* bar = BarOf(hwndCB);
  return bar ? bar->menuHandle : nullptr;
}

BOOL WINAPI CommandBar_DrawMenuBar(HWND hwndCB, int iButton) {
  UNIT_CALL("CommandBar_DrawMenuBar");
  (void)iButton;
  Bar* bar = BarOf(hwndCB);
  if (!bar) return FALSE;
  Layout(hwndCB, *bar);
  return InvalidateRect(hwndCB, nullptr, FALSE);
}

BOOL WINAPI CommandBar_Show(HWND hwndCB, BOOL fShow) {
  UNIT_CALL("CommandBar_Show");
  if (!BarOf(hwndCB)) return FALSE;
  ShowWindow(hwndCB, fShow ? SW_SHOW : SW_HIDE);
  return TRUE;
}

BOOL WINAPI CommandBar_IsVisible(HWND hwndCB) {
  UNIT_CALL("CommandBar_IsVisible");
  return BarOf(hwndCB) && IsWindowVisible(hwndCB);
}

}  // extern "C"
