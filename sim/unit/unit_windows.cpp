// sim::Unit's helpers that work through windows: the input panel's requests, other programs'
// messages, pen input and window lookups. Kept apart from the boot so that a test that only boots
// a unit and drives its devices links without the window manager.
#include "programs/sip/protocol.h"
#include "unit/unit.h"

namespace sim {

HWND Unit::PanelWindow() const { return FindWindowW(sip::kPanelClass, nullptr); }

LRESULT Unit::SendToPanel(UINT message) {
  HWND panel = PanelWindow();
  if (!panel) return 0;
  LRESULT result = SendMessageW(panel, message, 0, 0);
  RunUntilIdle();
  return result;
}

bool Unit::ShowPanel() { return SendToPanel(sip::kShow) != 0; }
bool Unit::HidePanel() { return SendToPanel(sip::kHide) != 0; }
bool Unit::SwitchPanelOff() { return SendToPanel(sip::kOff) != 0; }
bool Unit::SwitchPanelOn() { return SendToPanel(sip::kOn) != 0; }
bool Unit::PanelOn() { return (SendToPanel(sip::kQuery) & sip::kStateOn) != 0; }
bool Unit::PanelShown() { return (SendToPanel(sip::kQuery) & sip::kStateShown) != 0; }

namespace {

LPARAM ClientPoint(HWND window, int x, int y) {
  POINT point{x, y};
  ScreenToClient(window, &point);
  return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(point.y)) << 16) |
                             static_cast<uint16_t>(point.x));
}

}  // namespace

// The pen goes to the window under it; the window that took the pen-down gets its pen-up
// wherever the pen is lifted, as a window that captured the pen does.
void Unit::PenDown(int x, int y) {
  penWindow_ = WindowFromPoint(POINT{x, y});
  if (penWindow_) PostMessageW(penWindow_, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(penWindow_, x, y));
  RunUntilIdle();
}

void Unit::PenUp(int x, int y) {
  HWND window = penWindow_ ? penWindow_ : WindowFromPoint(POINT{x, y});
  penWindow_ = nullptr;
  if (window) PostMessageW(window, WM_LBUTTONUP, 0, ClientPoint(window, x, y));
  RunUntilIdle();
}

void Unit::Tap(int x, int y) {
  PenDown(x, y);
  PenUp(x, y);
}

HWND Unit::FindTopWindow(const WCHAR* windowClass) { return FindWindowW(windowClass, nullptr); }

std::u16string Unit::WindowText(HWND window) {
  int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  int copied = GetWindowTextW(window, text.data(), length + 1);
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

bool Unit::Post(const WCHAR* windowClass, const WCHAR* title, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = FindWindowW(windowClass, title);
  if (window == nullptr || !PostMessageW(window, message, wParam, lParam)) return false;
  RunUntilIdle();
  return true;
}

bool Unit::Close(const WCHAR* windowClass, const WCHAR* title) { return Post(windowClass, title, WM_CLOSE); }

}  // namespace sim
