// sim::Unit's helpers that work through windows: the input panel's requests, other programs'
// messages, pen input and window lookups. Kept apart from the boot so that a test that only boots
// a unit and drives its devices links without the window manager.
#include <algorithm>

#include "programs/sip/protocol.h"
#include "unit/unit.h"
#include "windows/input.h"

namespace sim {

HWND Unit::PanelWindow() const { return FindWindowW(sip::kPanelClass, nullptr); }

LRESULT Unit::SendToPanel(UINT message) {
  HWND panel = PanelWindow();
  if (!panel) return 0;
  LRESULT result = SendMessageW(panel, message, 0, 0);
  RunUntilIdle();
  return result;
}

bool Unit::ClosePanel(uint64_t limitMs) {
  HWND panel = PanelWindow();
  if (!panel) return true;
  DWORD processId = 0;
  GetWindowThreadProcessId(panel, &processId);
  unit::Process* process = kernel_->FindProcess(processId);
  if (!process || !PostMessageW(panel, WM_CLOSE, 0, 0)) return false;
  HANDLE handle = unit::MakeHandle(process->shared_from_this());
  const bool ended = WaitForSingleObject(handle, static_cast<DWORD>(std::min<uint64_t>(limitMs, 0xFFFFFFFE))) ==
                     WAIT_OBJECT_0;
  CloseHandle(handle);
  return ended;
}

bool Unit::ShowPanel() { return SendToPanel(sip::kShow) != 0; }
bool Unit::HidePanel() { return SendToPanel(sip::kHide) != 0; }
bool Unit::SwitchPanelOff() { return SendToPanel(sip::kOff) != 0; }
bool Unit::SwitchPanelOn() { return SendToPanel(sip::kOn) != 0; }
bool Unit::PanelOn() { return (SendToPanel(sip::kQuery) & sip::kStateOn) != 0; }
bool Unit::PanelShown() { return (SendToPanel(sip::kQuery) & sip::kStateShown) != 0; }

// Pen input goes through the window manager as the touch screen's does: to the window under the
// pen or the one that captured it, with double-clicks made by time and distance.
void Unit::PenDown(int x, int y) {
  unit::windows::PenDown(x, y);
  RunUntilIdle();
}

void Unit::PenUp(int x, int y) {
  unit::windows::PenUp(x, y);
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
