// A small unit program for the window manager's tests: a hidden top-level window titled by the
// command line, with a child window, that logs every application message that reaches either.
#include "wince.h"

static WCHAR s_name[64];

static LRESULT CALLBACK PeerProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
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

    MSG msg;
    while (GetMessageW(&msg, NULL, 0, 0) > 0)
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
