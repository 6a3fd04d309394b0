// The pop-up menu loop. Each open level (the menu, then the pop-up of an item of it, ...) is a
// topmost window of the calling thread; the first holds the capture, so the pen's messages come
// to it wherever the pen is, and are looked at in screen coordinates against every level. A tap
// on an item chooses it; a tap on a pop-up item opens its menu beside it; a tap outside every
// level closes them all, and the pen's lifting after it is taken too, so that the window under
// the pen sees neither.
#include "windows/menus/tracking.h"

#include <algorithm>
#include <map>

#include "windows/classes.h"
#include "windows/core.h"

namespace unit::windows {
namespace {

constexpr int kItemPadding = 6;     // above and below an item's text
constexpr int kSeparatorHeight = 7;
constexpr int kCheckColumn = 16;    // left of the text: the check mark
constexpr int kArrowColumn = 16;    // right of the text: a pop-up item's arrow
constexpr int kTextGap = 4;

struct Level {
  std::shared_ptr<Menu> menu;
  HWND window = nullptr;
  RECT place{};              // screen
  std::vector<RECT> items;   // client coordinates
  int hot = -1;
};

struct Tracking {
  TrackRequest request;
  std::vector<Level> levels;
  bool done = false;
  bool closing = false;  // closed by a pen going down outside: waits for it to be lifted
  bool penDown = false;
  UINT chosen = 0;
};

// The tracking of each thread that has a menu open, by the windows of its levels.
class Menus final : public Service {
 public:
  explicit Menus(Kernel&) {}
  std::map<HandleValue, Tracking*> byWindow;
  Tracking* Find(HWND hwnd) {
    auto it = byWindow.find(ToValue(hwnd));
    return it == byWindow.end() ? nullptr : it->second;
  }
};

Menus& TheMenus() { return TheKernel().Get<Menus>(); }

void Fill(HDC dc, const RECT& r, int color) { FillRect(dc, &r, GetSysColorBrush(color)); }

// Lays out a level's items and its size.
SIZE Layout(Level& level) {
  HDC dc = CreateCompatibleDC(nullptr);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int itemHeight = metrics.tmHeight + 2 * kItemPadding;
  int width = 0;
  for (const MenuItem& item : level.menu->items) {
    if (item.separator()) continue;
    RECT measure{0, 0, 0, 0};
    DrawTextW(dc, item.text.c_str(), static_cast<int>(item.text.size()), &measure,
              DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    width = std::max<int>(width, measure.right - measure.left);
  }
  DeleteDC(dc);
  width += kCheckColumn + kTextGap + kArrowColumn + 2;
  int y = 1;
  level.items.clear();
  for (const MenuItem& item : level.menu->items) {
    const int height = item.separator() ? kSeparatorHeight : itemHeight;
    level.items.push_back(RECT{1, y, width - 1, y + height});
    y += height;
  }
  return SIZE{width, y + 1};
}

void PaintCheck(HDC dc, const RECT& r, bool radio, COLORREF color) {
  const int cx = r.left + kCheckColumn / 2 + 1;
  const int cy = (r.top + r.bottom) / 2;
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HBRUSH brush = CreateSolidBrush(color);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  if (radio) {
    Ellipse(dc, cx - 3, cy - 3, cx + 3, cy + 3);
  } else {
    for (int dy = 0; dy < 2; ++dy) {
      const POINT mark[] = {{cx - 4, cy - 1 + dy}, {cx - 2, cy + 1 + dy}, {cx + 3, cy - 4 + dy}};
      Polyline(dc, mark, 3);
    }
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

void PaintArrow(HDC dc, const RECT& r, COLORREF color) {
  const int x = r.right - kArrowColumn / 2 - 1;
  const int cy = (r.top + r.bottom) / 2;
  HBRUSH brush = CreateSolidBrush(color);
  for (int i = 0; i < 4; ++i) {
    const RECT column{x + i, cy - 3 + i, x + i + 1, cy + 4 - i};
    FillRect(dc, &column, brush);
  }
  DeleteObject(brush);
}

void PaintLevel(HWND hwnd, const Level& level) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(hwnd, &client);
  Fill(dc, client, COLOR_WINDOWFRAME);
  RECT inner = client;
  InflateRect(&inner, -1, -1);
  Fill(dc, inner, COLOR_MENU);
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < level.items.size(); ++i) {
    const MenuItem& item = level.menu->items[i];
    const RECT& r = level.items[i];
    if (item.separator()) {
      const int y = (r.top + r.bottom) / 2;
      const RECT dark{r.left + 1, y - 1, r.right - 1, y};
      const RECT light{r.left + 1, y, r.right - 1, y + 1};
      Fill(dc, dark, COLOR_BTNSHADOW);
      Fill(dc, light, COLOR_BTNHIGHLIGHT);
      continue;
    }
    const bool hot = static_cast<int>(i) == level.hot;
    if (hot) Fill(dc, r, COLOR_HIGHLIGHT);
    const COLORREF color = !item.enabled() ? GetSysColor(COLOR_GRAYTEXT)
                           : hot            ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                            : GetSysColor(COLOR_MENUTEXT);
    SetTextColor(dc, color);
    RECT text{r.left + kCheckColumn + kTextGap, r.top, r.right - kArrowColumn, r.bottom};
    DrawTextW(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS);
    if (item.flags & MF_CHECKED) PaintCheck(dc, r, (item.flags & kRadioCheck) != 0, color);
    if (item.popup) PaintArrow(dc, r, color);
  }
  EndPaint(hwnd, &ps);
}

int ItemAt(const Level& level, POINT screen) {
  for (size_t i = 0; i < level.items.size(); ++i) {
    RECT r = level.items[i];
    OffsetRect(&r, level.place.left, level.place.top);
    if (PtInRect(&r, screen)) return static_cast<int>(i);
  }
  return -1;
}

void SetHot(Level& level, int hot) {
  if (level.hot == hot) return;
  if (level.hot >= 0) InvalidateRect(level.window, &level.items[static_cast<size_t>(level.hot)], FALSE);
  level.hot = hot;
  if (hot >= 0) InvalidateRect(level.window, &level.items[static_cast<size_t>(hot)], FALSE);
}

void CloseLevelsAbove(Tracking& tracking, size_t keep) {
  while (tracking.levels.size() > keep) {
    Level& level = tracking.levels.back();
    TheMenus().byWindow.erase(ToValue(level.window));
    if (IsWindow(level.window)) DestroyWindow(level.window);
    tracking.levels.pop_back();
  }
}

LRESULT CALLBACK MenuProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Opens `menu` as a new level at `at` (screen), placed as `flags` say and kept on the screen.
bool OpenLevel(Tracking& tracking, std::shared_ptr<Menu> menu, POINT at, UINT flags, int index) {
  if (!(tracking.request.flags & TPM_NONOTIFY))
    SendMessageW(tracking.request.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu->handle),
                 MAKELPARAM(index, FALSE));
  if (menu->items.empty()) return false;
  Level level;
  level.menu = std::move(menu);
  const SIZE size = Layout(level);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  int x = at.x, y = at.y;
  if (flags & TPM_RIGHTALIGN) x -= size.cx;
  else if (flags & TPM_CENTERALIGN) x -= size.cx / 2;
  if (flags & TPM_BOTTOMALIGN) y -= size.cy;
  else if (flags & TPM_VCENTERALIGN) y -= size.cy / 2;
  x = std::clamp<int>(x, 0, std::max<int>(0, screenWidth - size.cx));
  y = std::clamp<int>(y, 0, std::max<int>(0, screenHeight - size.cy));
  level.place = RECT{x, y, x + size.cx, y + size.cy};
  const std::shared_ptr<WindowClass> cls = AddSystemClass(u"MENU", 0, MenuProc);
  tracking.levels.push_back(std::move(level));
  Level& added = tracking.levels.back();
  added.window = CreateWindowCore(WS_EX_TOPMOST, cls, u"", WS_POPUP, x, y, size.cx, size.cy, nullptr, nullptr,
                                  nullptr, nullptr);
  if (!added.window) {
    tracking.levels.pop_back();
    return false;
  }
  TheMenus().byWindow[ToValue(added.window)] = &tracking;
  // A menu shows without taking the activation from its owner.
  SetWindowPos(added.window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  return true;
}

// The item at `index` of the uppermost level is chosen: a command ends the loop, a pop-up opens.
void Choose(Tracking& tracking, size_t levelIndex, int index) {
  Level& level = tracking.levels[levelIndex];
  const MenuItem& item = level.menu->items[static_cast<size_t>(index)];
  if (item.separator() || !item.enabled()) return;
  if (item.popup) {
    CloseLevelsAbove(tracking, levelIndex + 1);
    const RECT& r = level.items[static_cast<size_t>(index)];
    OpenLevel(tracking, item.popup, POINT{level.place.right - 2, level.place.top + r.top - 1}, 0, index);
    return;
  }
  tracking.chosen = item.id;
  tracking.done = true;
}

// The pen, in screen coordinates: which level and item it is over.
std::pair<int, int> HitTest(const Tracking& tracking, POINT screen) {
  for (size_t i = tracking.levels.size(); i-- > 0;) {
    const Level& level = tracking.levels[i];
    if (PtInRect(&level.place, screen)) return {static_cast<int>(i), ItemAt(level, screen)};
  }
  return {-1, -1};
}

void Pen(Tracking& tracking, UINT message, POINT screen) {
  const auto [levelIndex, item] = HitTest(tracking, screen);
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      tracking.penDown = true;
      if (levelIndex < 0) {
        tracking.closing = true;
        return;
      }
      SetHot(tracking.levels[static_cast<size_t>(levelIndex)], item);
      break;
    case WM_MOUSEMOVE:
      if (tracking.penDown && levelIndex >= 0) SetHot(tracking.levels[static_cast<size_t>(levelIndex)], item);
      break;
    case WM_LBUTTONUP:
      tracking.penDown = false;
      if (tracking.closing) {
        tracking.done = true;
        return;
      }
      if (levelIndex >= 0 && item >= 0) Choose(tracking, static_cast<size_t>(levelIndex), item);
      break;
    default:
      break;
  }
}

void Key(Tracking& tracking, WPARAM key) {
  Level& level = tracking.levels.back();
  const int count = static_cast<int>(level.menu->items.size());
  auto step = [&](int direction) {
    int at = level.hot;
    for (int n = 0; n < count; ++n) {
      at = ((at < 0 ? (direction > 0 ? -1 : 0) : at) + direction + count) % count;
      if (!level.menu->items[static_cast<size_t>(at)].separator()) break;
    }
    SetHot(level, at);
  };
  switch (key) {
    case VK_DOWN: step(1); break;
    case VK_UP: step(-1); break;
    case VK_RETURN:
    case VK_RIGHT:
      if (level.hot >= 0 && (key == VK_RETURN || level.menu->items[static_cast<size_t>(level.hot)].popup))
        Choose(tracking, tracking.levels.size() - 1, level.hot);
      break;
    case VK_ESCAPE:
    case VK_LEFT:
      if (tracking.levels.size() > 1) CloseLevelsAbove(tracking, tracking.levels.size() - 1);
      else tracking.done = true;
      break;
    default:
      break;
  }
}

LRESULT CALLBACK MenuProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Tracking* tracking = TheMenus().Find(hwnd);
  if (!tracking) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_PAINT:
      for (const Level& level : tracking->levels)
        if (level.window == hwnd) PaintLevel(hwnd, level);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE: {
      POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &screen);
      Pen(*tracking, message, screen);
      return 0;
    }
    case WM_KEYDOWN:
      Key(*tracking, wParam);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

UINT TrackMenu(const TrackRequest& request) {
  Tracking tracking;
  tracking.request = request;
  // However the loop ends, its windows go and the map forgets them.
  struct Close {
    Tracking& tracking;
    ~Close() {
      if (GetCapture() && TheMenus().Find(GetCapture()) == &tracking) ReleaseCapture();
      CloseLevelsAbove(tracking, 0);
    }
  } close{tracking};
  if (!OpenLevel(tracking, request.menu, request.at, request.flags, request.index)) return 0;
  HWND first = tracking.levels.front().window;
  SetCapture(first);
  // Keys come to the menu while it is open.
  HWND focus = GetFocus();
  bool quit = false;
  int quitCode = 0;
  MSG msg;
  while (!tracking.done && IsWindow(first)) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      quit = got == 0;
      quitCode = static_cast<int>(msg.wParam);
      break;
    }
    if (msg.message == WM_KEYDOWN) {
      Key(tracking, msg.wParam);
      continue;
    }
    if (msg.message == WM_KEYUP || msg.message == WM_CHAR) continue;
    // The pen belongs to the menu while it is open, whichever window it was meant for.
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST && msg.hwnd != first &&
        !TheMenus().Find(msg.hwnd)) {
      POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
      ClientToScreen(msg.hwnd, &screen);
      Pen(tracking, msg.message, screen);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    if (GetCapture() != first && !tracking.done) SetCapture(first);
  }
  (void)focus;
  if (quit) PostQuitMessage(quitCode);
  return tracking.done ? tracking.chosen : 0;
}

OpenMenu CurrentMenu() {
  OpenMenu open;
  for (const auto& [value, tracking] : TheMenus().byWindow) {
    if (tracking->levels.empty()) continue;
    const Level& level = tracking->levels.back();
    open.window = level.window;
    open.items.clear();
    for (RECT r : level.items) {
      OffsetRect(&r, level.place.left, level.place.top);
      open.items.push_back(r);
    }
  }
  return open;
}

}  // namespace unit::windows
