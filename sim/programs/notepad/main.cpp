// Notepad.exe: a text application with one edit line. It shows what is typed into it and keeps
// the line as its window text, so that a screenshot shows the text and anyone can read it with
// GetWindowTextW. The window fills the screen; a docked input panel lies above its lower part.
#include "line.h"
#include "wince.h"

namespace {

constexpr const WCHAR* kClass = u"Notepad";

// The edit line's box, in client coordinates.
constexpr RECT kBox = {16, 48, 784, 88};
constexpr int kTextX = kBox.left + 8;
constexpr int kTextY = kBox.top + 10;

notepad::Line g_line;

// The window text mirrors the line, so that WM_GETTEXT answers it without asking us.
void Changed(HWND hwnd) {
  DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(g_line.text().c_str()));
  InvalidateRect(hwnd, nullptr, TRUE);
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client{};
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  ExtTextOutW(dc, kBox.left, 16, 0, nullptr, u"Notepad", 7, nullptr);

  // A one-pixel frame around the line.
  HBRUSH frame = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  RECT edges[] = {{kBox.left, kBox.top, kBox.right, kBox.top + 1},
                  {kBox.left, kBox.bottom - 1, kBox.right, kBox.bottom},
                  {kBox.left, kBox.top, kBox.left + 1, kBox.bottom},
                  {kBox.right - 1, kBox.top, kBox.right, kBox.bottom}};
  for (const RECT& edge : edges) FillRect(dc, &edge, frame);

  const std::u16string& text = g_line.text();
  ExtTextOutW(dc, kTextX, kTextY, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);

  SIZE before{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(g_line.caret()), &before);
  RECT caret = {kTextX + before.cx, kBox.top + 6, kTextX + before.cx + 2, kBox.bottom - 6};
  FillRect(dc, &caret, frame);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK NotepadProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CHAR:
      if (g_line.Type(static_cast<char16_t>(wParam))) Changed(hwnd);
      return 0;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_LEFT: g_line.Left(); break;
        case VK_RIGHT: g_line.Right(); break;
        case VK_HOME: g_line.Home(); break;
        case VK_END: g_line.End(); break;
        case VK_DELETE: g_line.Delete(); break;
        default: return 0;
      }
      Changed(hwnd);
      return 0;
    case WM_SETTEXT:
      g_line.Set(lParam ? reinterpret_cast<const WCHAR*>(lParam) : u"");
      Changed(hwnd);
      return TRUE;
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the whole client area
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int nCmdShow) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = NotepadProc;
  wc.hInstance = hInstance;
  wc.lpszClassName = kClass;
  if (!RegisterClassW(&wc)) return 1;

  HWND hwnd = CreateWindowExW(0, kClass, u"", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                              GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, hInstance, nullptr);
  if (!hwnd) return 1;
  // The first window of a program that has just started comes forward and takes the keys.
  ShowWindow(hwnd, nCmdShow);
  UpdateWindow(hwnd);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
