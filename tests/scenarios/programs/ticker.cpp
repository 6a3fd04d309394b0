// A program of the kind a user of the unit writes, for the scenarios that run one: a full-screen
// window that counts the seconds and keeps the characters typed into it as its text. The count
// comes from a one-second window timer, or with the command line "sleep" from a thread that
// sleeps a second at a time in a loop and tells the window. With "sip" the window takes the work
// area, raises the input panel, keeps to the part of the work area the panel leaves visible as
// the panel comes and goes, and asks for the panel to go down when it is tapped.
#include <string.h>

#include "wince.h"

#define WM_TICKER_TICK (WM_APP + 1)

static HWND s_hWnd;
static BOOL s_bFollowPanel;
static int s_nTicks;
static WCHAR s_szText[256];

static void Tick(HWND hWnd)
{
    s_nTicks++;
    NKDbgPrintfW(TEXT("[Ticker] tick %d\r\n"), s_nTicks);
    InvalidateRect(hWnd, NULL, TRUE);
}

// The window takes what the panel leaves visible of the work area.
static void FollowPanel(HWND hWnd)
{
    SIPINFO si;
    memset(&si, 0, sizeof(si));
    si.cbSize = sizeof(si);
    if (!SipGetInfo(&si))
        return;
    NKDbgPrintfW(TEXT("[Ticker] panel %s, visible %d,%d,%d,%d\r\n"), (si.fdwFlags & SIPF_ON) ? TEXT("up") : TEXT("down"),
                 si.rcVisibleDesktop.left, si.rcVisibleDesktop.top, si.rcVisibleDesktop.right,
                 si.rcVisibleDesktop.bottom);
    MoveWindow(hWnd, si.rcVisibleDesktop.left, si.rcVisibleDesktop.top,
               si.rcVisibleDesktop.right - si.rcVisibleDesktop.left,
               si.rcVisibleDesktop.bottom - si.rcVisibleDesktop.top, TRUE);
}

static DWORD WINAPI SleepingTicker(LPVOID)
{
    for (;;)
    {
        Sleep(1000);
        PostMessageW(s_hWnd, WM_TICKER_TICK, 0, 0);
    }
}

static LRESULT CALLBACK TickerProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_TIMER:
    case WM_TICKER_TICK:
        Tick(hWnd);
        return 0;
    case WM_SETTINGCHANGE:
        if (s_bFollowPanel && wParam == SPI_SETSIPINFO)
            FollowPanel(hWnd);
        return 0;
    case WM_LBUTTONDOWN:
        if (s_bFollowPanel)
            NKDbgPrintfW(TEXT("[Ticker] panel down asked: %d\r\n"), SHSipPreference(hWnd, SIP_DOWN));
        return 0;
    case WM_CHAR:
    {
        size_t nLength = wcslen(s_szText);
        if (wParam >= 0x20 && nLength + 1 < sizeof(s_szText) / sizeof(s_szText[0]))
        {
            s_szText[nLength] = (WCHAR)wParam;
            s_szText[nLength + 1] = 0;
            SetWindowTextW(hWnd, s_szText);
        }
        return 0;
    }
    case WM_PAINT:
    {
        PAINTSTRUCT ps;
        WCHAR szCount[32];
        RECT rc;
        HDC hdc = BeginPaint(hWnd, &ps);
        GetClientRect(hWnd, &rc);
        wsprintfW(szCount, TEXT("%d s"), s_nTicks);
        DrawTextW(hdc, szCount, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        NKDbgPrintfW(TEXT("[Ticker] closed after %d ticks\r\n"), s_nTicks);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int nCmdShow)
{
    WNDCLASSW wc = {0};
    MSG msg;

    wc.lpfnWndProc = TickerProc;
    wc.hInstance = hInstance;
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = TEXT("Ticker");
    if (!RegisterClassW(&wc))
        return 1;
    s_hWnd = CreateWindowExW(0, TEXT("Ticker"), TEXT(""), WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                             GetSystemMetrics(SM_CYSCREEN), NULL, NULL, hInstance, NULL);
    if (!s_hWnd)
        return 1;
    ShowWindow(s_hWnd, nCmdShow);

    if (lpCmdLine && wcscmp(lpCmdLine, TEXT("sleep")) == 0)
        CloseHandle(CreateThread(NULL, 0, SleepingTicker, NULL, 0, NULL));
    else
        SetTimer(s_hWnd, 1, 1000, NULL);

    if (lpCmdLine && wcscmp(lpCmdLine, TEXT("sip")) == 0)
    {
        RECT rcWork;
        s_bFollowPanel = TRUE;
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
        MoveWindow(s_hWnd, rcWork.left, rcWork.top, rcWork.right - rcWork.left, rcWork.bottom - rcWork.top, TRUE);
        NKDbgPrintfW(TEXT("[Ticker] panel up: %d\r\n"), SipShowIM(SIPF_ON));
    }

    while (GetMessageW(&msg, NULL, 0, 0) > 0)
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
