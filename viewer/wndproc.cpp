// Backeye's window procedure: showing and taking down the picture as the camera comes and goes,
// telling the other video programs to let go of the screen and take it back, taps that turn or
// flip the picture, the power key, suspend and the exit request.
//
// Every handler runs on the window's thread. The pin sequences in here hold the pin lock only
// around their own device requests: never across a Sleep or a SendMessageW, so that the power
// monitor's resume sequence is never kept waiting on a handler that is itself waiting.

#include "backeye.h"

// Other programs that may hold the screen, looked up only to learn whether they run.
#define CLASS_VIDEO_PLAYER TEXT("VIDEO_QUINTAR") // the unit's video (MP4) player
#define CLASS_MOBILE_TV TEXT("MERIDOX")          // the unit's mobile-TV (CMMB) player
#define TITLE_MOBILE_DATA TEXT("TOLVANE")        // the unit's mobile-data program

#define DISPLAY_POLL_RETRIES 15 // at most 16 polls, 3000 ms of sleep
#define DISPLAY_POLL_DELAY 200
#define DDRAW_WAIT_STEPS 200 // at most 1000 ms for the display driver's DirectDraw use to end
#define DDRAW_WAIT_DELAY 5
#define RESUME_SETTLE_DELAY 4000 // lets the mobile-TV player come back from a resume first

// ---------------------------------------------------------------------------------------------
// Steps shared by the handlers

// Reads the display driver's power state: 0 when the display is fully powered. A poll that does
// not answer leaves *pdwPowerState as it was.
static void PollDisplayPowerState(DWORD *pdwPowerState)
{
    HDC hdc = GetDC(NULL);
    if (hdc != NULL)
    {
        ExtEscape(hdc, DISPLAY_POWER_STATE_ESCAPE, 0, NULL, sizeof(DWORD), (LPSTR)pdwPowerState);
        ReleaseDC(NULL, hdc);
    }
}

static void BringToForeground(HWND hWnd)
{
    if (GetForegroundWindow() != hWnd)
    {
        SetForegroundWindow(hWnd);
    }
}

// Tell the platform that the video input now owns the screen, once per picture.
static void AvInputRouteOn(void)
{
    if (!m_bAvInputNotified)
    {
        AvInputNotify(0, AVIN_NOTIFY_SHOW, 0, 1);
        m_bAvInputNotified = TRUE;
    }
}

// The matching notice once the picture has been taken down.
static void AvInputRouteOff(void)
{
    if (m_bAvInputNotified)
    {
        AvInputNotify(0, AVIN_NOTIFY_HIDE, 0, 1);
        m_bAvInputNotified = FALSE;
    }
}

// Tell the other programs that they may take the screen back.
static void PostAvInEnd(void)
{
    PostMessageW(HWND_BROADCAST, WM_AVIN_END, 0, 0);
    m_bAvInEndDue = FALSE;
}

static void PostAvInBegin(void)
{
    PostMessageW(HWND_BROADCAST, WM_AVIN_BEGIN, 0, 0);
    m_bAvInEndDue = TRUE;
}

// Stop the pin for one occasion; the stop's fields and the request are one pin sequence.
static void StopCameraPin(DWORD dwKeepAlive, WORD wStopReason)
{
    EnterPinSequence();
    m_PinParams.KeepAlive = dwKeepAlive;
    m_PinParams.StopReason = wStopReason;
    CameraPinRunStart(CAMERA_PIN_STOP);
    LeavePinSequence();
}

// ---------------------------------------------------------------------------------------------
// Handlers

BOOL OnSignal(HWND hWnd)
{
    NKDbgPrintfW(TEXT("[Backeye] XXXXXXXX---- Has Signal ----XXXXXXX\r\n"));

    if (m_PinState == PIN_STATE_SUSPENDED)
    {
        return FALSE;
    }

    if (FindWindowW(CLASS_VIDEO_PLAYER, NULL) != NULL)
    {
        // After a suspend the player must find the display powered again before it lets go.
        if (m_bWaitDisplayReady)
        {
            DWORD dwPowerState = 4;
            int nRetries = 0;

            NKDbgPrintfW(TEXT("[Backeye] MP4 Player is Running.\r\n"));
            PollDisplayPowerState(&dwPowerState);
            while (dwPowerState != 0 && nRetries < DISPLAY_POLL_RETRIES)
            {
                Sleep(DISPLAY_POLL_DELAY);
                PollDisplayPowerState(&dwPowerState);
                nRetries++;
            }
            NKDbgPrintfW(TEXT("[Backeye] dwPowerState: %d.\r\n"), dwPowerState);
            m_bWaitDisplayReady = FALSE;
        }
        PostAvInBegin();
        Sleep(50);
    }

    if (FindWindowW(CLASS_MOBILE_TV, NULL) != NULL)
    {
        int nWait;

        NKDbgPrintfW(TEXT("[Backeye] CMMB Player is Running.\r\n"));
        if (m_bResumePending)
        {
            Sleep(RESUME_SETTLE_DELAY);
            m_bResumePending = FALSE;
        }
        PostMessageW(HWND_BROADCAST, m_AvInMessage, 0, 0);
        m_bAvInEndDue = TRUE;
        // The flag is written by the DDraw notify thread; it is read afresh before every sleep.
        for (nWait = 0; m_bDDrawBusy && nWait < DDRAW_WAIT_STEPS; nWait++)
        {
            Sleep(DDRAW_WAIT_DELAY);
        }
    }

    if (FindWindowW(NULL, TITLE_MOBILE_DATA) != NULL)
    {
        PostAvInBegin();
    }

    ShowWindow(hWnd, SW_SHOWNORMAL);
    if (GetForegroundWindow() != hWnd)
    {
        SetForegroundWindow(hWnd);
        SetWindowPos(hWnd, HWND_TOPMOST, 0, 0, m_DisplayWidth, m_DisplayHeight, SWP_NOSIZE | SWP_NOMOVE);
    }

    EnterPinSequence();
    m_DisplayParams.ShowWord = 0;
    SendMsdkRequest(MSDK_CHANNEL_DISPLAY, MSDK_DISPLAY_SHOW, &m_DisplayParams, sizeof(m_DisplayParams));

    // A failed open does not stop the show: CONFIG and RUN still go out.
    m_PinParams.ReopenFlag = 0;
    CameraPinRunStart(CAMERA_PIN_OPEN);

    m_PinParams.Configured = 1;
    m_PinParams.ConfigByte = 0;
    m_PinParams.ConfigMode = 2;
    m_PinParams.Flip = (DWORD)m_FligData;
    SetPinOrientation(m_Rotate);
    m_PinParams.PictureLevels[0] = 0;
    m_PinParams.PictureLevels[1] = 128;
    m_PinParams.PictureLevels[2] = 128;
    m_PinParams.PictureLevels[3] = 128;

    CameraPinRunStart(CAMERA_PIN_CONFIG);
    CameraPinRunStart(CAMERA_PIN_RUN);
    LeavePinSequence();

    return TRUE;
}

BOOL OnPlugOut(HWND hWnd)
{
    NKDbgPrintfW(TEXT("[Backeye] XXXXXXXX---- Plug Out ----XXXXXXX\r\n"));

    if (!(m_bCameraReady == TRUE && m_PinState == PIN_STATE_RUNNING))
    {
        // A resume takes the picture down without a word: the pin stopped, the window hidden. The
        // others were told to let go and get the screen back here, or the video player stays
        // paused for good. While the window still covers the screen (the power key, a turn whose
        // open failed, a suspend) they keep waiting; the exit gives it back then.
        if (m_bAvInEndDue && !IsWindowVisible(hWnd))
        {
            PostAvInEnd();
            PostMessageW(HWND_BROADCAST, m_AvInMessage, 1, 0);
        }
        return FALSE;
    }

    StopCameraPin(1, PIN_REASON_PLUGOUT);
    Sleep(10);
    BringToForeground(hWnd);
    InvalidateRect(hWnd, NULL, TRUE);
    SendMessageW(hWnd, WM_CAMERA_HIDE, 0, 0);
    Sleep(10);
    PostAvInEnd();
    PostMessageW(HWND_BROADCAST, m_AvInMessage, 1, 0);

    return TRUE;
}

BOOL OnNoSignal(HWND hWnd)
{
    NKDbgPrintfW(TEXT("[Backeye] XXXXXXXX---- NO Signal ----XXXXXXX\r\n"));

    StopCameraPin(1, PIN_REASON_NOSIGNAL);
    SendMessageW(hWnd, WM_CAMERA_HIDE, 0, 0);

    // A loss during the exit's wait: the exit has already given the screen back, and the others
    // must not hear it twice.
    if (m_bAvInEndOnExit)
    {
        return TRUE;
    }
    PostAvInEnd();
    Sleep(10);
    PostMessageW(HWND_BROADCAST, m_AvInMessage, 1, 0);

    return TRUE;
}

BOOL OnTapRotate(HWND hWnd, BOOL bRightHalf)
{
    // In standby the tap must not even raise the window.
    if (m_bStandby)
    {
        return FALSE;
    }

    ShowWindow(hWnd, SW_SHOWNORMAL);
    BringToForeground(hWnd);

    if (m_RotateState != 2)
    {
        return FALSE;
    }
    m_RotateState = 1;

    if (bRightHalf)
    {
        // Same rotation, flip toggled.
        if (m_Rotate >= 0 && m_Rotate <= 3)
        {
            ConfigureCameraPin(m_Rotate, TRUE);
        }
    }
    else
    {
        // Next quarter turn, flip cleared. The step wraps into 0 to 3, unsigned, so that a stored
        // value outside them becomes a valid one on the first left tap instead of blocking every
        // tap for good.
        m_Rotate = (int)(((DWORD)m_Rotate + 1) % 4);
        ConfigureCameraPin(m_Rotate, FALSE);
    }

    m_RotateState = 2;
    return TRUE;
}

BOOL OnExit(HWND hWnd)
{
    PAINTSTRUCT ps;
    RECT rect;
    HDC hdc;

    NKDbgPrintfW(TEXT("Received exit message, exit now \r\n"));

    // From here on no picture is shown again: a picture event handled during the wait below
    // would take the screen with nothing to give it back.
    m_bExiting = TRUE;

    StopCameraPin(0, PIN_REASON_EXIT);

    // The other programs get the screen back as after a loss of signal, when a show had told
    // them to let go and nothing has given it back since; the platform likewise.
    if (m_bAvInEndDue)
    {
        PostAvInEnd();
        PostMessageW(HWND_BROADCAST, m_AvInMessage, 1, 0);
        m_bAvInEndOnExit = TRUE;
    }
    AvInputRouteOff();

    m_bCameraReady = FALSE;

    DeinitCamera(TRUE);
    Sleep(1);

    // BeginPaint draws only where something waits to be repainted: the whole window is
    // invalidated first, so that the notice appears whatever was pending.
    ShowWindow(hWnd, SW_SHOW);
    InvalidateRect(hWnd, NULL, TRUE);
    hdc = BeginPaint(hWnd, &ps);
    GetClientRect(hWnd, &rect);
    DrawTextW(hdc, TEXT("No Video, exit now!"), 19, &rect, DT_CENTER);
    EndPaint(hWnd, &ps);
    InvalidateRect(hWnd, NULL, TRUE);

    // Runs the WM_DESTROY handler, which ends the message loop; the window goes with the process.
    SendMessageW(hWnd, WM_DESTROY, 0, 0);

    return TRUE;
}

BOOL OnPowerKey(void)
{
    NKDbgPrintfW(TEXT("[Backeye]------ POWERKEY_DETECT --------  \r\n"));

    if (m_bSignalPresent == 0)
    {
        return FALSE;
    }

    // Taps stay ignored until a system resume clears the standby; the window keeps its visibility.
    m_bStandby = TRUE;
    StopCameraPin(1, PIN_REASON_STANDBY);
    m_bSignalPresent = 0;
    return TRUE;
}

// ---------------------------------------------------------------------------------------------

LRESULT CALLBACK VideoWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    PAINTSTRUCT ps;

    switch (message)
    {
    case WM_DESTROY:
        Sleep(500);
        PostQuitMessage(0);
        ShowWindow(FindWindowW(TEXT("HHTaskBar"), NULL), SW_SHOW);
        break;

    case WM_ACTIVATE:
        break;

    case WM_PAINT:
        // The picture is put on the screen by the multimedia device; the window draws nothing.
        BeginPaint(hWnd, &ps);
        EndPaint(hWnd, &ps);
        break;

    case WM_ERASEBKGND:
        // Erasing would paint over the camera picture.
        break;

    case WM_LBUTTONDOWN:
        OnTapRotate(hWnd, (int)LOWORD(lParam) >= m_DisplayWidth / 2);
        break;

    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDBLCLK:
        break;

    case WM_CAMERA_HIDE:
        Sleep(10);
        ShowWindow(hWnd, SW_HIDE);
        break;

    case WM_CAMERA_INIT:
        Sleep(50);
        InitCamera();
        break;

    case WM_CAMERA_PLUGOUT:
        OnPlugOut(hWnd);
        AvInputRouteOff();
        break;

    case WM_CAMERA_PLUGIN:
        NKDbgPrintfW(TEXT("[Backeye] XXXXXXXX---- Plug In ----XXXXXXX\r\n"));
        Sleep(10);
        break;

    case WM_CAMERA_NOSIGNAL:
        OnNoSignal(hWnd);
        AvInputRouteOff();
        break;

    case WM_CAMERA_SIGNAL:
        // Once the exit has begun no new show starts.
        if (!m_bExiting)
        {
            OnSignal(hWnd);
            AvInputRouteOn();
        }
        break;

    case WM_CAMERA_SUSPEND:
        // The device is left alone: the power monitor has already marked the pin suspended.
        m_PinState = PIN_STATE_SUSPENDED;
        m_bResumePending = TRUE;
        m_bWaitDisplayReady = TRUE;
        m_bStandby = TRUE;
        break;

    case POWERKEY_DETECT:
        OnPowerKey();
        break;

    case WM_BACKEYE_EXIT:
        NKDbgPrintfW(TEXT("[Backeye]------ WM_BACKEYE_EXIT --------  \r\n"));
        OnExit(hWnd);
        break;

    default:
        return DefWindowProcW(hWnd, message, wParam, lParam);
    }
    return 0;
}
