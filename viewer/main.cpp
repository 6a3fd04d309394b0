// Backeye start-up: the state block, the window class, the single full-screen window that waits
// hidden for the camera, the start of the device, events and worker threads, and the message loop.

#include <string.h>

#include "backeye.h"
#include "resource.h"

// ---------------------------------------------------------------------------------------------
// The state block. Four threads share it; see backeye.h for which fields are polled across threads.

int m_DisplayWidth = 800; // replaced by the screen metrics at start-up
int m_DisplayHeight = 480;
volatile BOOL m_bStopDDrawThread = TRUE; // a stop flag is TRUE while its thread is not meant to run
volatile BOOL m_bStopSignalThread = TRUE;
volatile BOOL m_bStopPowerThread = TRUE;
int m_RotateState = 2; // 2: idle, 1: a tap's reorientation is being applied
HWND m_hMainWnd = NULL;
HANDLE m_hMsdk = NULL;
HANDLE m_hPowerQueue = NULL;
int m_WindowWidth = 0;
int m_WindowHeight = 0;
CAMERA_DISPLAY_PARAMS m_DisplayParams;
CAMERA_PIN_PARAMS m_PinParams;
WCHAR m_szTitle[MAX_LOADSTRING];
WCHAR m_szWindowClass[MAX_LOADSTRING];
MSDK_REQUEST m_MsdkRequest;
volatile BYTE m_bSignalPresent = 0;
volatile WORD m_PinState = PIN_STATE_STOPPED;
volatile BOOL m_bStandby = FALSE;
volatile BOOL m_bWaitDisplayReady = FALSE;
volatile BOOL m_bResumePending = FALSE;
volatile BOOL m_bCameraReady = FALSE;
volatile BOOL m_bDDrawBusy = FALSE;
HANDLE m_hDDrawThread = NULL;
HANDLE m_hPowerThread = NULL;
BOOL m_FligData = FALSE;
int m_Rotate = 0;
HANDLE m_hSignalThread = NULL;
HANDLE m_hResumeEvent = NULL;
HANDLE volatile m_hDDrawStopEvent = NULL;
HANDLE volatile m_hDDrawStartEvent = NULL;
HANDLE m_hPlugInEvent = NULL;
HANDLE m_hPlugOutEvent = NULL;
HANDLE m_hGetImageEvent = NULL;
HANDLE m_hLossImageEvent = NULL;
UINT m_AvInMessage = 0;
BOOL m_bAvInputNotified = FALSE;
BOOL m_bAvInEndDue = FALSE; // read and written on the window's thread only
BOOL m_bAvInEndOnExit = FALSE; // read and written on the window's thread only
BOOL m_bExiting = FALSE; // set by the exit request; read and written on the window's thread only

// ---------------------------------------------------------------------------------------------

ATOM RegisterVideoWindowClass(HINSTANCE hInstance)
{
    WNDCLASSW wc;

    // Double clicks are asked for so that a quick second tap arrives as WM_LBUTTONDBLCLK, which the
    // window ignores, and does not turn the picture twice.
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = VideoWndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = hInstance;
    wc.hIcon = NULL;
    wc.hCursor = NULL;
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszMenuName = NULL;
    wc.lpszClassName = m_szWindowClass;

    return RegisterClassW(&wc);
}

BOOL InitVideoInstance(HINSTANCE hInstance, int nCmdShow)
{
    HANDLE hMutex;
    BOOL bAlreadyRunning;
    HWND hWnd;

    UNREFERENCED_PARAMETER(nCmdShow); // the window always starts hidden

    // The mutex handle is never closed: the name stays taken for as long as this instance runs.
    hMutex = CreateMutexW(NULL, TRUE, TEXT("BackeyeInstance"));
    bAlreadyRunning = (GetLastError() == ERROR_ALREADY_EXISTS);
    if (hMutex != NULL)
    {
        ReleaseMutex(hMutex);
    }
    if (bAlreadyRunning)
    {
        MessageBoxW(NULL, TEXT("Backeye.exe is already running!"), NULL, MB_OK);
        return FALSE;
    }

    m_DisplayWidth = m_WindowWidth = GetSystemMetrics(SM_CXSCREEN);
    m_DisplayHeight = m_WindowHeight = GetSystemMetrics(SM_CYSCREEN);

    hWnd = CreateWindowExW(0, m_szWindowClass, m_szTitle, WS_VISIBLE, 0, 0, m_WindowWidth, m_WindowHeight,
                           NULL, NULL, hInstance, NULL);
    if (hWnd == NULL)
    {
        return FALSE;
    }

    ShowWindow(FindWindowW(TEXT("HHTaskBar"), NULL), SW_HIDE);
    MoveWindow(hWnd, 0, 0, m_WindowWidth, m_WindowHeight, TRUE);

    // The window waits hidden until the camera delivers a picture.
    ShowWindow(hWnd, SW_HIDE);

    m_hMainWnd = hWnd;
    return TRUE;
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow)
{
    MSG msg;
    HACCEL hAccelTable;
    BOOL bRet;

    UNREFERENCED_PARAMETER(hPrevInstance);
    UNREFERENCED_PARAMETER(lpCmdLine);

    // The pin lock must exist before the first worker thread can reach the pin controller.
    InitPinLock();

    LoadStringW(hInstance, IDS_APP_TITLE, m_szTitle, MAX_LOADSTRING);
    LoadStringW(hInstance, IDC_BACKEYE, m_szWindowClass, MAX_LOADSTRING);
    RegisterVideoWindowClass(hInstance);

    GetVideoRegValue();
    NKDbgPrintfW(TEXT("----------GetVideoRegValue:m_FligData=%d,m_Rotate=%d----------\r\n"), m_FligData,
                 m_Rotate);

    if (!InitVideoInstance(hInstance, nCmdShow))
    {
        return 0;
    }

    m_bSignalPresent = 0;

    m_AvInMessage = RegisterWindowMessageW(TEXT("MTK3351_AV-IN"));
    NKDbgPrintfW(TEXT("[Backeye]: Get AV-IN Message ID = %d \r\n"), m_AvInMessage);

    // None of the set-up below stops start-up: a missing device, event or thread leaves the viewer
    // running without it.
    InitCameraResources();
    if (!CAMERA_InitSignalThread())
    {
        NKDbgPrintfW(TEXT("[CAMERA] Fail to init CAMERA loss image thread \r\n"));
    }
    if (!CAMERA_InitPowerMonitorThread())
    {
        NKDbgPrintfW(TEXT("[CAMERA] Fail to init CAMERA Pow monitor thread \r\n"));
    }
    CAMERA_InitDDrawNotifyThread();
    InitCamera();

    hAccelTable = LoadAcceleratorsW(hInstance, MAKEINTRESOURCEW(IDC_BACKEYE));

    memset(&msg, 0, sizeof(msg));
    while ((bRet = GetMessageW(&msg, NULL, 0, 0)) != 0)
    {
        // A queue that fails once fails on every call; end the program rather than spin on it.
        if (bRet == -1)
        {
            msg.wParam = 0;
            break;
        }
        if (!TranslateAcceleratorW(msg.hwnd, hAccelTable, &msg))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    return (int)msg.wParam;
}
