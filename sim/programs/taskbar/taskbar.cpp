// The unit's taskbar: a bar along the bottom edge of the screen with a start button and a clock.
// Programs find it by its class "HHTaskBar" to hide it while they own the whole screen and to show
// it again afterwards. It sets the work area aside for itself (SPI_SETWORKAREA: the screen above
// it) and gives it back when it ends, and it lies under the docked input panel, which it never
// covers. While a window that covers the whole screen is the foreground window it lies at the
// bottom of the z-order, under that window, and comes back above the others once another window
// is in front (the window manager tells it of each new foreground window). It draws on demand only
// and keeps no timer, so a unit left alone goes idle.
#include "shell.h"

namespace {

const WCHAR kClassName[] = TASKBAR_CLASS;
constexpr int kBarHeight = 26;
UINT g_foregroundMessage;
bool g_lowered;  // under a full-screen foreground window

bool CoversTheScreen(HWND window) {
  RECT rect;
  if (!window || !IsWindowVisible(window) || !GetWindowRect(window, &rect)) return false;
  return rect.left <= 0 && rect.top <= 0 && rect.right >= GetSystemMetrics(SM_CXSCREEN) &&
         rect.bottom >= GetSystemMetrics(SM_CYSCREEN);
}

// Above the other windows, under a visible input panel; or at the bottom, under a full-screen
// foreground window.
void Place(HWND hWnd, HWND foreground, bool shownAgain) {
  const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  const bool lower = foreground != hWnd && CoversTheScreen(foreground);
  if (lower) {
    if (!g_lowered || shownAgain) SetWindowPos(hWnd, HWND_BOTTOM, 0, 0, 0, 0, flags);
    g_lowered = true;
    return;
  }
  const bool raise = g_lowered;
  g_lowered = false;
  if (raise) SetWindowPos(hWnd, HWND_TOPMOST, 0, 0, 0, 0, flags);
  HWND panel = FindWindowW(TEXT("SipWndClass"), NULL);
  if ((raise || shownAgain) && panel && IsWindowVisible(panel)) SetWindowPos(hWnd, panel, 0, 0, 0, 0, flags);
}

void PaintBar(HWND hWnd, HDC hdc) {
  RECT client;
  GetClientRect(hWnd, &client);

  HBRUSH face = CreateSolidBrush(RGB(192, 192, 192));
  HBRUSH light = CreateSolidBrush(RGB(255, 255, 255));
  HBRUSH shadow = CreateSolidBrush(RGB(96, 96, 96));
  FillRect(hdc, &client, face);
  RECT edge = {client.left, client.top, client.right, client.top + 1};
  FillRect(hdc, &edge, light);

  // The start button: a raised box at the left end.
  RECT button = {2, 3, 64, client.bottom - 2};
  RECT top = {button.left, button.top, button.right, button.top + 1};
  RECT left = {button.left, button.top, button.left + 1, button.bottom};
  RECT bottom = {button.left, button.bottom - 1, button.right, button.bottom};
  RECT right = {button.right - 1, button.top, button.right, button.bottom};
  FillRect(hdc, &top, light);
  FillRect(hdc, &left, light);
  FillRect(hdc, &bottom, shadow);
  FillRect(hdc, &right, shadow);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, RGB(0, 0, 0));
  DrawTextW(hdc, TEXT("Start"), -1, &button, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

  // The clock shows the time since the unit started: the unit keeps no calendar.
  DWORD minutes = GetTickCount() / 60000;
  WCHAR clock[16];
  wsprintfW(clock, TEXT("%u:%02u"), (unsigned)((minutes / 60) % 24), (unsigned)(minutes % 60));
  RECT clockRect = {client.right - 70, client.top + 2, client.right - 4, client.bottom - 2};
  DrawTextW(hdc, clock, -1, &clockRect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);

  DeleteObject(face);
  DeleteObject(light);
  DeleteObject(shadow);
}

LRESULT CALLBACK TaskbarWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hWnd, &ps);
      PaintBar(hWnd, hdc);
      EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_WINDOWPOSCHANGED: {
      // Shown again (by a program that had the whole screen), it comes up at the top of its band:
      // it goes back to its place.
      const WINDOWPOS* pos = (const WINDOWPOS*)lParam;
      if (pos && (pos->flags & SWP_SHOWWINDOW)) Place(hWnd, GetForegroundWindow(), true);
      return DefWindowProcW(hWnd, message, wParam, lParam);
    }
    case WM_DESTROY: {
      RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
      SystemParametersInfoW(SPI_SETWORKAREA, 0, &screen, SPIF_SENDCHANGE);
      PostQuitMessage(0);
      return 0;
    }
    default:
      if (message == g_foregroundMessage && g_foregroundMessage != 0) {
        Place(hWnd, (HWND)wParam, false);
        return 0;
      }
      return DefWindowProcW(hWnd, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int) {
  g_foregroundMessage = RegisterWindowMessageW(TASKBAR_FOREGROUND_MESSAGE);
  WNDCLASSW wc = {};
  wc.lpfnWndProc = TaskbarWndProc;
  wc.hInstance = hInstance;
  wc.lpszClassName = kClassName;
  if (!RegisterClassW(&wc)) return 1;

  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  HWND hWnd = CreateWindowExW(WS_EX_TOPMOST, kClassName, TEXT(""), WS_POPUP | WS_VISIBLE, 0,
                              height - kBarHeight, width, kBarHeight, NULL, NULL, hInstance, NULL);
  if (hWnd == NULL) return 1;
  RECT workArea = {0, 0, width, height - kBarHeight};
  SystemParametersInfoW(SPI_SETWORKAREA, 0, &workArea, SPIF_SENDCHANGE);

  MSG msg;
  while (GetMessageW(&msg, NULL, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return (int)msg.wParam;
}
