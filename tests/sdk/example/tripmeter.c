/* Tripmeter: a small program written as for the device. It counts the seconds of the trip on a
 * one-second timer, counts taps on its window, raises the input panel and keeps the last line
 * typed on it, stores all three in the registry and logs what happens, including the power
 * manager's notifications. Its window fills the part of the work area the panel leaves visible. */
#include <windows.h>
#include <windowsx.h>
#include <tchar.h>
#include <commctrl.h>
#include <sipapi.h>
#include <aygshell.h>
#include <pm.h>
#include <msgqueue.h>

#include "resource.h"

#define TRIP_TIMER 1
#define TRIP_KEY TEXT("Software\\Tripmeter")

static HINSTANCE g_hInst;
static DWORD g_dwSeconds;
static DWORD g_dwTaps;
static TCHAR g_szLine[64];
static int g_cchLine;
static HANDLE g_hPowerQueue;
static HANDLE g_hPowerNotify;

static void SaveDword(LPCTSTR pszName, DWORD dwValue)
{
    HKEY hKey;
    DWORD dwDisposition;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, TRIP_KEY, 0, NULL, 0, 0, NULL, &hKey, &dwDisposition) == ERROR_SUCCESS) {
        RegSetValueEx(hKey, pszName, 0, REG_DWORD, (const BYTE *)&dwValue, sizeof(dwValue));
        RegCloseKey(hKey);
    }
}

static void SaveLine(void)
{
    HKEY hKey;
    DWORD dwDisposition;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, TRIP_KEY, 0, NULL, 0, 0, NULL, &hKey, &dwDisposition) == ERROR_SUCCESS) {
        RegSetValueEx(hKey, TEXT("Note"), 0, REG_SZ, (const BYTE *)g_szLine, (DWORD)((_tcslen(g_szLine) + 1) * sizeof(TCHAR)));
        RegCloseKey(hKey);
    }
}

/* The power manager writes its notifications into our queue; this thread logs them. */
static DWORD WINAPI PowerThread(LPVOID pvParam)
{
    union {
        POWER_BROADCAST pb;
        BYTE ab[sizeof(POWER_BROADCAST) + MAX_PATH * sizeof(WCHAR)];
    } u;
    DWORD cbRead, dwFlags;
    (void)pvParam;
    while (ReadMsgQueue(g_hPowerQueue, &u, sizeof(u), &cbRead, INFINITE, &dwFlags)) {
        if (u.pb.Message == PBT_RESUME)
            NKDbgPrintfW(L"[TRIP] resumed after %u s\r\n", g_dwSeconds);
        else if (u.pb.Message == PBT_TRANSITION)
            NKDbgPrintfW(L"[TRIP] power state 0x%08X\r\n", u.pb.Flags);
    }
    return 0;
}

static void StartPowerNotifications(void)
{
    MSGQUEUEOPTIONS opts;
    HANDLE hThread;
    ZeroMemory(&opts, sizeof(opts));
    opts.dwSize = sizeof(opts);
    opts.dwMaxMessages = 4;
    opts.cbMaxMessage = sizeof(POWER_BROADCAST) + MAX_PATH * sizeof(WCHAR);
    opts.bReadAccess = TRUE;
    g_hPowerQueue = CreateMsgQueue(NULL, &opts);
    if (g_hPowerQueue == NULL)
        return;
    g_hPowerNotify = RequestPowerNotifications(g_hPowerQueue, PBT_TRANSITION | PBT_RESUME);
    hThread = CreateThread(NULL, 0, PowerThread, NULL, 0, NULL);
    if (hThread != NULL)
        CloseHandle(hThread);
}

static void Paint(HWND hWnd)
{
    PAINTSTRUCT ps;
    RECT rc;
    TCHAR szText[128];
    HDC hdc = BeginPaint(hWnd, &ps);
    GetClientRect(hWnd, &rc);
    FillRect(hdc, &rc, GetStockBrush(WHITE_BRUSH));
    wsprintf(szText, TEXT("%u:%02u  taps %u  %s"), g_dwSeconds / 60, g_dwSeconds % 60, g_dwTaps, g_szLine);
    SetBkMode(hdc, TRANSPARENT);
    DrawText(hdc, szText, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(hWnd, &ps);
}

static void OnChar(HWND hWnd, TCHAR ch)
{
    if (ch == TEXT('\r')) {
        SaveLine();
        SetWindowText(hWnd, g_szLine);
        NKDbgPrintfW(L"[TRIP] line \"%s\"\r\n", g_szLine);
        g_cchLine = 0;
        g_szLine[0] = 0;
    } else if (ch == TEXT('\b')) {
        if (g_cchLine > 0)
            g_szLine[--g_cchLine] = 0;
    } else if (ch >= TEXT(' ') && g_cchLine < (int)(sizeof(g_szLine) / sizeof(g_szLine[0])) - 1) {
        g_szLine[g_cchLine++] = ch;
        g_szLine[g_cchLine] = 0;
    }
    InvalidateRect(hWnd, NULL, TRUE);
}

/* The panel moved, came or went: the window takes the visible desktop it leaves. */
static void OnSipChange(HWND hWnd)
{
    SIPINFO si;
    ZeroMemory(&si, sizeof(si));
    si.cbSize = sizeof(si);
    if (!SipGetInfo(&si))
        return;
    NKDbgPrintfW(L"[TRIP] panel %s, visible %d,%d-%d,%d\r\n", (si.fdwFlags & SIPF_ON) ? L"on" : L"off",
                 si.rcVisibleDesktop.left, si.rcVisibleDesktop.top, si.rcVisibleDesktop.right,
                 si.rcVisibleDesktop.bottom);
    MoveWindow(hWnd, si.rcVisibleDesktop.left, si.rcVisibleDesktop.top,
               si.rcVisibleDesktop.right - si.rcVisibleDesktop.left,
               si.rcVisibleDesktop.bottom - si.rcVisibleDesktop.top, TRUE);
}

static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_CREATE:
        SetTimer(hWnd, TRIP_TIMER, 1000, NULL);
        return 0;
    case WM_TIMER:
        if (wParam == TRIP_TIMER) {
            ++g_dwSeconds;
            SaveDword(TEXT("Seconds"), g_dwSeconds);
            NKDbgPrintfW(L"[TRIP] %u:%02u\r\n", g_dwSeconds / 60, g_dwSeconds % 60);
            InvalidateRect(hWnd, NULL, TRUE);
        }
        return 0;
    case WM_LBUTTONDOWN:
        ++g_dwTaps;
        SaveDword(TEXT("Taps"), g_dwTaps);
        NKDbgPrintfW(L"[TRIP] tap %u at %d,%d\r\n", g_dwTaps, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        InvalidateRect(hWnd, NULL, TRUE);
        return 0;
    case WM_CHAR:
        OnChar(hWnd, (TCHAR)wParam);
        return 0;
    case WM_SETTINGCHANGE:
        if (wParam == SPI_SETSIPINFO)
            OnSipChange(hWnd);
        return 0;
    case WM_PAINT:
        Paint(hWnd);
        return 0;
    case WM_DESTROY:
        KillTimer(hWnd, TRIP_TIMER);
        SipShowIM(SIPF_OFF);
        NKDbgPrintfW(L"[TRIP] stopped after %u s\r\n", g_dwSeconds);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hWnd, uMsg, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow)
{
    WNDCLASS wc;
    TCHAR szTitle[32];
    RECT rcWork;
    HWND hWnd;
    MSG msg;
    (void)hPrevInstance;
    (void)lpCmdLine;

    g_hInst = hInstance;
    LoadString(hInstance, IDS_TITLE, szTitle, sizeof(szTitle) / sizeof(szTitle[0]));

    ZeroMemory(&wc, sizeof(wc));
    wc.lpfnWndProc = WndProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = GetStockBrush(WHITE_BRUSH);
    wc.lpszClassName = TEXT("Tripmeter");
    if (!RegisterClass(&wc))
        return 1;

    if (!SystemParametersInfo(SPI_GETWORKAREA, 0, &rcWork, 0))
        SetRect(&rcWork, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    hWnd = CreateWindow(TEXT("Tripmeter"), szTitle, WS_VISIBLE, rcWork.left, rcWork.top, rcWork.right - rcWork.left,
                        rcWork.bottom - rcWork.top, NULL, NULL, hInstance, NULL);
    if (hWnd == NULL)
        return 1;
    ShowWindow(hWnd, nCmdShow);
    UpdateWindow(hWnd);
    StartPowerNotifications();
    NKDbgPrintfW(L"[TRIP] started \"%s\" in %d,%d-%d,%d\r\n", szTitle, rcWork.left, rcWork.top, rcWork.right,
                 rcWork.bottom);
    /* Its text comes from the on-screen keyboard. */
    SipShowIM(SIPF_ON);

    while (GetMessage(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    if (g_hPowerNotify != NULL)
        StopPowerNotifications(g_hPowerNotify);
    if (g_hPowerQueue != NULL)
        CloseMsgQueue(g_hPowerQueue);
    return (int)msg.wParam;
}
