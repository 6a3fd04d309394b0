// Notepad.exe: a text application with one edit line, the system's EDIT control, which takes the
// keys and the pen while the program has the focus. The window keeps the line as its own text
// too, so that anyone can read it with GetWindowTextW on the application's window; the window
// fills the screen, and a docked input panel lies above its lower part.
#include <string>

#include "wince.h"

namespace {

constexpr const WCHAR* kClass = u"Notepad";
constexpr int kEditId = 100;

// The edit line's frame, in client coordinates; the control lies inside it, placed so that its
// text begins 8 pixels in from the frame's left and 10 down from its top.
constexpr RECT kBox = {16, 48, 784, 88};
constexpr int kTextX = kBox.left + 8;
constexpr int kTextY = kBox.top + 10;
constexpr int kEditMargin = 1;  // the control's own margin before its text

HWND g_edit = nullptr;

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
  EndPaint(hwnd, &ps);
}

// The window's text follows the line's.
void Mirror(HWND hwnd) {
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(g_edit)) + 1, u'\0');
  GetWindowTextW(g_edit, text.data(), static_cast<int>(text.size()));
  DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

LRESULT CALLBACK NotepadProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      g_edit = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | ES_LEFT | ES_AUTOHSCROLL,
                               kTextX - kEditMargin, kTextY, kBox.right - 1 - (kTextX - kEditMargin),
                               kBox.bottom - 1 - kTextY, hwnd, reinterpret_cast<HMENU>(kEditId),
                               reinterpret_cast<CREATESTRUCTW*>(lParam)->hInstance, nullptr);
      return g_edit ? 0 : -1;
    case WM_SETFOCUS:
      // The keys go to the line.
      SetFocus(g_edit);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == kEditId && HIWORD(wParam) == EN_CHANGE) Mirror(hwnd);
      return 0;
    case WM_SETTEXT:
      // A text given to the application goes into its line.
      SetWindowTextW(g_edit, lParam ? reinterpret_cast<const WCHAR*>(lParam) : u"");
      Mirror(hwnd);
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
