// The message box behind MessageBoxW: a topmost box of the calling thread with the text, the icon
// of its MB_ICON style and its buttons (the MB_DEFBUTTON one framed as the default), drawn with the
// GDI, and a message loop of its own on that thread until a button is
// tapped (or the box is answered from outside, DismissMessageBox). Meanwhile the thread goes on
// handling what is sent or posted to its other windows; the owner window, if any, is disabled for
// that time.
#include <algorithm>
#include <map>

#include "kernel/text.h"
#include "wince.h"
#include "windows/classes.h"
#include "windows/controls/controls.h"
#include "windows/core.h"
#include "windows/inspect.h"

namespace unit::windows {
namespace {

constexpr int kCaptionHeight = 24;
constexpr int kMargin = 12;
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 28;
constexpr int kButtonGap = 8;
constexpr int kMinWidth = 200;
constexpr int kIconSize = 32;

constexpr COLORREF kFrameColor = RGB(0, 0, 0);
constexpr COLORREF kCaptionColor = RGB(0, 0, 128);
constexpr COLORREF kFaceColor = RGB(212, 208, 200);

struct Button {
  int id;
  const char16_t* label;
};

struct Box {
  std::u16string text;
  std::vector<Button> buttons;
  std::vector<RECT> buttonRects;  // client coordinates
  RECT textRect{};
  UINT icon = 0;     // MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONASTERISK or 0
  RECT iconRect{};
  size_t defaultButton = 0;  // what Enter presses
  int pressed = -1;  // index of the button the pen went down on
  int result = 0;
  bool done = false;
};

// The boxes that wait for an answer, by window.
class Boxes final : public Service {
 public:
  explicit Boxes(Kernel&) {}
  std::map<HandleValue, Box*> open;
  Box* Find(HWND hwnd) {
    auto it = open.find(ToValue(hwnd));
    return it == open.end() ? nullptr : it->second;
  }
};

Boxes& TheBoxes() { return TheKernel().Get<Boxes>(); }

std::vector<Button> ButtonsOf(UINT type) {
  switch (type & 0x0F) {
    case MB_OK:
      return {{IDOK, u"OK"}};
    case MB_OKCANCEL:
      return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, u"Abort"}, {IDRETRY, u"Retry"}, {IDIGNORE, u"Ignore"}};
    case MB_YESNOCANCEL:
      return {{IDYES, u"Yes"}, {IDNO, u"No"}, {IDCANCEL, u"Cancel"}};
    case MB_YESNO:
      return {{IDYES, u"Yes"}, {IDNO, u"No"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, u"Retry"}, {IDCANCEL, u"Cancel"}};
    default:
      return {};
  }
}

void Fill(HDC dc, const RECT& area, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &area, brush);
  DeleteObject(brush);
}

// The icons as the platform's scheme draws them: a red disc with a white cross (MB_ICONHAND), a
// blue disc with a white question mark or letter i (MB_ICONQUESTION, MB_ICONASTERISK), a yellow
// triangle with a black exclamation mark (MB_ICONEXCLAMATION).
void PaintIcon(HDC dc, const RECT& r, UINT icon) {
  struct Look {
    UINT icon;
    COLORREF fill;
    COLORREF mark;
    const char16_t* glyph;
  };
  static constexpr Look kLooks[] = {{MB_ICONHAND, RGB(255, 0, 0), RGB(255, 255, 255), u"X"},
                                    {MB_ICONQUESTION, RGB(0, 0, 255), RGB(255, 255, 255), u"?"},
                                    {MB_ICONEXCLAMATION, RGB(255, 255, 0), RGB(0, 0, 0), u"!"},
                                    {MB_ICONASTERISK, RGB(0, 0, 255), RGB(255, 255, 255), u"i"}};
  const Look* look = nullptr;
  for (const Look& l : kLooks)
    if (l.icon == icon) look = &l;
  if (!look) return;
  HBRUSH brush = CreateSolidBrush(look->fill);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  if (icon == MB_ICONEXCLAMATION) {
    const POINT triangle[] = {{(r.left + r.right) / 2, r.top + 1}, {r.right - 1, r.bottom - 2}, {r.left, r.bottom - 2}};
    Polygon(dc, triangle, 3);
  } else {
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  SetTextColor(dc, look->mark);
  RECT mark = r;
  if (icon == MB_ICONEXCLAMATION) mark.top += 6;
  DrawTextW(dc, look->glyph, 1, &mark, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// A push button of the box: a raised edge, sunk while pressed; the default one framed.
void PaintButton(HDC dc, RECT r, const char16_t* label, bool pressed, bool isDefault) {
  if (isDefault) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  if (pressed) {
    controls::Edge(dc, r, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
  } else {
    controls::Edge(dc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
    controls::Edge(dc, r, COLOR_3DLIGHT, COLOR_BTNSHADOW);
  }
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (pressed) OffsetRect(&r, 1, 1);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  DrawTextW(dc, label, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void Paint(HWND hwnd, Box& box) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(hwnd, &client);
  Fill(dc, client, kFrameColor);
  RECT inner{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
  Fill(dc, inner, kFaceColor);
  RECT caption{inner.left, inner.top, inner.right, inner.top + kCaptionHeight};
  Fill(dc, caption, kCaptionColor);

  SetBkMode(dc, TRANSPARENT);
  WCHAR title[256];
  const int length = GetWindowTextW(hwnd, title, 256);
  SetTextColor(dc, RGB(255, 255, 255));
  RECT captionText{caption.left + 6, caption.top, caption.right - 6, caption.bottom};
  DrawTextW(dc, title, length, &captionText, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);

  SetTextColor(dc, RGB(0, 0, 0));
  RECT text = box.textRect;
  DrawTextW(dc, box.text.c_str(), static_cast<int>(box.text.size()), &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
  PaintIcon(dc, box.iconRect, box.icon);
  for (size_t i = 0; i < box.buttons.size(); ++i)
    PaintButton(dc, box.buttonRects[i], box.buttons[i].label, static_cast<int>(i) == box.pressed, i == box.defaultButton);
  EndPaint(hwnd, &ps);
}

int ButtonAt(const Box& box, LPARAM lParam) {
  const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  for (size_t i = 0; i < box.buttonRects.size(); ++i)
    if (PtInRect(&box.buttonRects[i], pt)) return static_cast<int>(i);
  return -1;
}

bool HasButton(const Box& box, int id) {
  return std::any_of(box.buttons.begin(), box.buttons.end(), [&](const Button& b) { return b.id == id; });
}

void Answer(Box& box, int id) {
  box.result = id;
  box.done = true;
}

LRESULT CALLBACK BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    TheBoxes().open[ToValue(hwnd)] = static_cast<Box*>(create->lpCreateParams);
    return 0;
  }
  Box* box = TheBoxes().Find(hwnd);
  if (!box) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_PAINT:
      Paint(hwnd, *box);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers it all
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      box->pressed = ButtonAt(*box, lParam);
      if (box->pressed >= 0) {
        SetCapture(hwnd);
        InvalidateRect(hwnd, &box->buttonRects[box->pressed], FALSE);
      }
      return 0;
    case WM_LBUTTONUP: {
      const int pressed = box->pressed;
      box->pressed = -1;
      ReleaseCapture();
      if (pressed < 0) return 0;
      InvalidateRect(hwnd, &box->buttonRects[pressed], FALSE);
      // A button answers when the pen is lifted on the button it went down on.
      if (ButtonAt(*box, lParam) == pressed) Answer(*box, box->buttons[pressed].id);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) Answer(*box, box->buttons[box->defaultButton].id);
      if (wParam == VK_ESCAPE && HasButton(*box, IDCANCEL)) Answer(*box, IDCANCEL);
      if (wParam == VK_ESCAPE && box->buttons.size() == 1) Answer(*box, box->buttons.front().id);
      return 0;
    case WM_CLOSE:
      if (HasButton(*box, IDCANCEL) || box->buttons.size() == 1)
        Answer(*box, HasButton(*box, IDCANCEL) ? IDCANCEL : box->buttons.front().id);
      return 0;
    case WM_DESTROY:
      TheBoxes().open.erase(ToValue(hwnd));
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

// Lays the box out around its text: as wide as the text's longest line needs (within the
// screen), as high as the wrapped text.
RECT Layout(Box& box, int screenWidth, int screenHeight) {
  HDC dc = CreateCompatibleDC(nullptr);
  SIZE extent{};
  GetTextExtentPoint32W(dc, box.text.c_str(), static_cast<int>(box.text.size()), &extent);
  const int buttonsWidth = static_cast<int>(box.buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
  const int iconWidth = box.icon ? kIconSize + kMargin : 0;
  const int width = std::clamp(std::max<int>(extent.cx + iconWidth, buttonsWidth) + 2 * kMargin + 2, kMinWidth,
                               std::max(kMinWidth, screenWidth - 20));
  RECT measure{0, 0, width - 2 * kMargin - 2 - iconWidth, 0};
  DrawTextW(dc, box.text.c_str(), static_cast<int>(box.text.size()), &measure,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  DeleteDC(dc);
  const int textHeight = std::max<int>(measure.bottom - measure.top, box.icon ? kIconSize : 1);
  const int height = 1 + kCaptionHeight + kMargin + textHeight + kMargin + kButtonHeight + kMargin + 1;

  const int top = 1 + kCaptionHeight + kMargin;
  box.iconRect = RECT{1 + kMargin, top, 1 + kMargin + kIconSize, top + kIconSize};
  box.textRect = RECT{1 + kMargin + iconWidth, top, width - 1 - kMargin, top + textHeight};
  int x = (width - buttonsWidth) / 2;
  const int y = box.textRect.bottom + kMargin;
  for (size_t i = 0; i < box.buttons.size(); ++i) {
    box.buttonRects.push_back(RECT{x, y, x + kButtonWidth, y + kButtonHeight});
    x += kButtonWidth + kButtonGap;
  }
  const int left = (screenWidth - width) / 2;
  const int boxTop = std::max(0, (screenHeight - height) / 2);
  return RECT{left, boxTop, left + width, boxTop + height};
}

}  // namespace

HWND FindMessageBox() {
  UNIT_CALL("FindMessageBox");
  Boxes& boxes = TheBoxes();
  for (Window* window : Manager().topLevels()) {
    Box* box = boxes.Find(window->hwnd);
    if (box && !box->done) return window->hwnd;
  }
  return nullptr;
}

std::u16string MessageBoxText(HWND hwnd) {
  UNIT_CALL("MessageBoxText");
  Box* box = TheBoxes().Find(hwnd);
  return box ? box->text : std::u16string();
}

bool DismissMessageBox(HWND hwnd, int result) {
  UNIT_CALL("DismissMessageBox");
  if (!hwnd) hwnd = FindMessageBox();
  Box* box = TheBoxes().Find(hwnd);
  auto window = Manager().Lookup(hwnd);
  if (!box || box->done || !window) return false;
  if (result == 0) result = box->buttons.front().id;
  if (!HasButton(*box, result)) return false;
  Answer(*box, result);
  // Wakes the box's loop, which then sees the answer.
  Post(*window->queue, hwnd, WM_NULL, 0, 0);
  return true;
}

bool DismissMessageBox(HWND hwnd, std::u16string_view label) {
  UNIT_CALL("DismissMessageBox");
  if (!hwnd) hwnd = FindMessageBox();
  Box* box = TheBoxes().Find(hwnd);
  if (!box) return false;
  for (const Button& button : box->buttons)
    if (label == button.label) return DismissMessageBox(hwnd, button.id);
  return false;
}

std::vector<std::u16string> MessageBoxButtons(HWND hwnd) {
  UNIT_CALL("MessageBoxButtons");
  std::vector<std::u16string> labels;
  if (!hwnd) hwnd = FindMessageBox();
  if (Box* box = TheBoxes().Find(hwnd))
    for (const Button& button : box->buttons) labels.emplace_back(button.label);
  return labels;
}

int MessageBoxCore(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  WindowManager& wm = Manager();
  std::shared_ptr<Window> owner;
  if (hWnd) {
    owner = wm.Resolve(hWnd);
    if (!owner) return 0;
  }
  Box box;
  // However the call ends (the thread may be ended inside the loop), the box is forgotten.
  struct Forget {
    Box* box;
    ~Forget() {
      std::erase_if(TheBoxes().open, [&](const auto& entry) { return entry.second == box; });
    }
  } forget{&box};
  box.text = std::u16string(View(lpText));
  box.buttons = ButtonsOf(uType);
  box.icon = uType & MB_ICONMASK;
  const size_t defaultButton = (uType & MB_DEFMASK) >> 8;
  if (box.buttons.empty() || (box.icon && box.icon > MB_ICONASTERISK)) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A default beyond the buttons there are is the first, as on the platform.
  box.defaultButton = defaultButton < box.buttons.size() ? defaultButton : 0;
  const RECT place = Layout(box, wm.screen().width(), wm.screen().height());
  auto cls = AddSystemClass(u"MessageBox", 0, BoxProc);

  // The owner takes no input while the box is up.
  const HWND ownerTop = owner ? owner->top().hwnd : nullptr;
  const bool disabled = owner && owner->top().thread && owner->top().enabled();
  if (disabled) EnableWindow(ownerTop, FALSE);

  const std::u16string caption = lpCaption ? std::u16string(View(lpCaption)) : std::u16string(u"Error");
  HWND hwnd = CreateWindowCore(WS_EX_TOPMOST, cls, caption.c_str(), WS_POPUP | WS_VISIBLE, place.left, place.top,
                               place.right - place.left, place.bottom - place.top, nullptr, nullptr, nullptr, &box);
  bool quit = false;
  int quitCode = 0;
  if (hwnd) {
    // A box waits for an answer: it takes the foreground whoever held it. When it goes, its
    // owner is activated.
    if (auto window = wm.Lookup(hwnd)) {
      window->owner = ownerTop;
      Activate(window.get());
    }
    MSG msg;
    while (!box.done && IsWindow(hwnd)) {
      const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got == 0) {
        // The thread is asked to end: the box goes, and the request is left for the thread's own
        // loop.
        quit = true;
        quitCode = static_cast<int>(msg.wParam);
        break;
      }
      if (got < 0) break;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (disabled && wm.Lookup(ownerTop)) EnableWindow(ownerTop, TRUE);
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  } else if (disabled && wm.Lookup(ownerTop)) {
    EnableWindow(ownerTop, TRUE);
  }
  if (disabled && wm.Lookup(ownerTop)) SetForegroundWindow(ownerTop);
  if (quit) PostQuitMessage(quitCode);
  return box.done ? box.result : 0;
}

}  // namespace unit::windows
