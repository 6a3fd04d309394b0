// SipManager.exe: the unit's input-panel manager. It owns the panel window at the bottom of the
// screen, loads the registered input method into it at start and answers the messages of
// protocol.h that show, hide and switch the panel. The panel starts hidden.
#include <memory>

#include "panel.h"
#include "protocol.h"

namespace {

std::unique_ptr<sip::Panel> g_panel;

void ClosePanel() {
  if (g_panel) g_panel->Close();
  g_panel.reset();
}

LRESULT State() {
  if (!g_panel) return 0;
  return (g_panel->on() ? sip::kStateOn : 0) | (g_panel->shown() ? sip::kStateShown : 0);
}

LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case sip::kShow:
      return g_panel && g_panel->Show();
    case sip::kHide:
      return g_panel && g_panel->Hide();
    case sip::kOff:
      if (g_panel) g_panel->SwitchOff();
      return TRUE;
    case sip::kOn:
      return g_panel && g_panel->SwitchOn();
    case sip::kQuery:
      return State();
    case sip::kHideLater:
      if (g_panel) g_panel->HideLater(reinterpret_cast<HWND>(wParam));
      return TRUE;
    case sip::kKeep:
      if (g_panel) g_panel->Keep();
      return TRUE;
    case sip::kInputDialog:
      if (g_panel) g_panel->MarkInputDialog(reinterpret_cast<HWND>(wParam));
      return TRUE;
    case WM_TIMER:
      if (g_panel) g_panel->TimerWentOff(wParam);
      return 0;
    case WM_PAINT: {
      // Only what the input method's window leaves uncovered.
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(hwnd, &ps);
      FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_CLOSE:
      // The input method's window is a child of the panel: deselect it before the panel goes.
      ClosePanel();
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int) {
  if (FindWindowW(sip::kPanelClass, nullptr)) return 0;  // one panel per unit

  WNDCLASSW wc{};
  wc.lpfnWndProc = PanelProc;
  wc.hInstance = hInstance;
  wc.lpszClassName = sip::kPanelClass;
  if (!RegisterClassW(&wc)) return 1;

  // Topmost, so that it lies above the application it types into, and never activated by a tap.
  int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, sip::kPanelClass, sip::kPanelTitle, WS_POPUP, 0,
                                screenHeight, 0, 0, nullptr, nullptr, hInstance, nullptr);
  if (!window) return 1;

  g_panel = std::make_unique<sip::Panel>(window);
  g_panel->SwitchOn();

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  ClosePanel();
  return static_cast<int>(msg.wParam);
}
