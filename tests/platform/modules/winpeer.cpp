// A small unit program for the window manager's tests: a hidden top-level window titled by the
// command line, with a child window, that logs every application message that reaches either.
// Titled "Shown", the window is shown as the program starts and the program logs whether it
// took the foreground and the focus; WM_USER + 100 then shows a second window and logs the same.
#include "wince.h"

#define WM_PEER_SHOW_ANOTHER (WM_USER + 100)

static WCHAR s_name[64];

static void LogForeground(HWND hWnd, const WCHAR* what)
{
    NKDbgPrintfW(TEXT("winpeer %s: %s foreground %d focus %d\r\n"), s_name, what,
                 GetForegroundWindow() == hWnd ? 1 : 0, GetFocus() == hWnd ? 1 : 0);
}

static LRESULT CALLBACK PeerProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_PEER_SHOW_ANOTHER)
    {
        HWND hSecond = CreateWindowExW(0, TEXT("WinPeer"), TEXT("Second"), 0, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
        ShowWindow(hSecond, SW_SHOWNORMAL);
        LogForeground(hSecond, TEXT("second"));
        return 0;
    }
    if (uMsg >= WM_USER)
    {
        NKDbgPrintfW(TEXT("winpeer %s: got 0x%04X %d\r\n"), s_name, uMsg, (int)wParam);
        return 0;
    }
    if (uMsg == WM_DESTROY && GetParent(hWnd) == NULL)
    {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int)
{
    if (lpCmdLine)
        wcsncpy(s_name, lpCmdLine, 63);

    WNDCLASSW wc = {0};
    wc.lpfnWndProc = PeerProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = TEXT("WinPeer");
    RegisterClassW(&wc);

    HWND hWnd = CreateWindowExW(0, TEXT("WinPeer"), s_name, 0, 0, 0, 10, 10, NULL, NULL, hInstance, NULL);
    CreateWindowExW(0, TEXT("WinPeer"), TEXT("child"), WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, hWnd, NULL, hInstance, NULL);
    if (wcscmp(s_name, TEXT("Shown")) == 0)
    {
        ShowWindow(hWnd, SW_SHOWNORMAL);
        LogForeground(hWnd, TEXT("first"));
    }

    MSG msg;
    while (GetMessageW(&msg, NULL, 0, 0) > 0)
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
