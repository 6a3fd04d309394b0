/* Board: a captioned window with a border and a close button whose class brush is a system
 * colour, showing the drawing board (board_draw.c). Closing the window ends the program. */
#include <windows.h>

#include "board.h"

static LRESULT CALLBACK BoardWndProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    PAINTSTRUCT ps;
    switch (uMsg) {
    case WM_PAINT:
        BeginPaint(hwnd, &ps);
        DrawBoard(ps.hdc);
        EndPaint(hwnd, &ps);
        return 0;
    case WM_CLOSE:
        NKDbgPrintfW(L"[BOARD] closed\r\n");
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, uMsg, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR pszCmdLine, int nCmdShow)
{
    WNDCLASS wc = { 0 };
    HWND hwnd;
    RECT rc;
    MSG msg;
    (void)hPrevInstance;
    (void)pszCmdLine;

    wc.lpfnWndProc = BoardWndProc;
    wc.hInstance = hInstance;
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"Board";
    if (!RegisterClass(&wc))
        return 1;

    /* The window is as large as the board's client area needs. */
    rc.left = 0;
    rc.top = 0;
    rc.right = BOARD_WIDTH;
    rc.bottom = BOARD_HEIGHT;
    AdjustWindowRectEx(&rc, WS_OVERLAPPED | WS_SYSMENU, FALSE, 0);
    hwnd = CreateWindow(L"Board", L"Board", WS_OVERLAPPED | WS_SYSMENU | WS_VISIBLE, 40, 40,
                        rc.right - rc.left, rc.bottom - rc.top, NULL, NULL, hInstance, NULL);
    if (!hwnd)
        return 1;
    ShowWindow(hwnd, nCmdShow);
    NKDbgPrintfW(L"[BOARD] shown\r\n");
    while (GetMessage(&msg, NULL, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return (int)msg.wParam;
}
