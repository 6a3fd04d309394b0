// Backeye's power monitor: a worker thread that reads the power manager's notifications from a
// message queue, leaves the video device alone while the unit goes to sleep, and brings the camera
// pin back to a known, stopped state when it wakes.

#include <string.h>

#include "backeye.h"

#define POWER_THREAD_PRIORITY 201 // just below the driver event threads

#define POWER_QUEUE_MESSAGES 32
#define POWER_QUEUE_MESSAGE_SIZE 80
#define POWER_READ_BUFFER_SIZE 2560
#define POWER_RECORD_MIN_SIZE 16 // records shorter than this are not looked at

// A read that fails keeps failing: back off between attempts and end the thread after this many
// failures in a row rather than loop on them.
#define POWER_READ_BACKOFF 500
#define POWER_READ_MAX_FAILURES 10

static_assert(sizeof(MSGQUEUEOPTIONS) == 20, "MSGQUEUEOPTIONS size");

// ---------------------------------------------------------------------------------------------

BOOL CAMERA_InitPowerMonitorThread(void)
{
    if (m_hPowerThread != NULL)
    {
        return TRUE;
    }

    // The priority failure line names 101, although 201 is what is asked for.
    if (!CAMERA_StartThread(&m_hPowerThread, &m_bStopPowerThread, CAMERA_PowMonitorThread,
                            POWER_THREAD_PRIORITY,
                            TEXT("[CAMERA] Fail to create CAMERA pow monitor thread \r\n"),
                            TEXT("[CAMERA] Fail to set CAMERA power monitor thread priority as 101 \r\n")))
    {
        return FALSE;
    }

    NKDbgPrintfW(TEXT("CAMERA_InitPowerMonitorThread ok!!\n\r"));
    return TRUE;
}

// The way down: no request goes to the device. From the moment the pin reads suspended, the
// signal-change thread drops camera events and the show path does nothing.
static void OnSystemSuspend(void)
{
    NKDbgPrintfW(TEXT("[Backeye]Received suspend message, turn off 5150. \r\n"));
    m_bCameraReady = FALSE;
    m_PinState = PIN_STATE_SUSPENDED;
    SendMessageW(m_hMainWnd, WM_CAMERA_SUSPEND, 0, 0);
}

static void OnSystemResume(void)
{
    m_bCameraReady = FALSE;
    NKDbgPrintfW(TEXT("[Backeye]Resume ReOpen Camera now. \r\n"));
    m_PinState = PIN_STATE_STOPPED;
    m_bSignalPresent = 1;
    HandleSystemResume(m_hMainWnd);
}

// Opens and stops the pin on this thread so that it is in a known state after the sleep, then
// hides the window until the camera reports a picture again.
BOOL HandleSystemResume(HWND hWnd)
{
    BOOL bResult;

    NKDbgPrintfW(TEXT("====HandleSystemResume====\r\n"));

    EnterPinSequence();
    m_PinParams.ReopenFlag = 0;
    CameraPinRunStart(CAMERA_PIN_OPEN);
    m_PinParams.KeepAlive = 1;
    m_PinParams.StopReason = PIN_REASON_PLUGOUT;
    bResult = CameraPinRunStart(CAMERA_PIN_STOP);
    LeavePinSequence();

    m_bCameraReady = TRUE;

    // Outside the pin lock: the window belongs to the window's thread, which carries this out.
    ShowWindow(hWnd, SW_HIDE);
    m_bStandby = FALSE;

    return bResult;
}

DWORD WINAPI CAMERA_PowMonitorThread(LPVOID lpParameter)
{
    MSGQUEUEOPTIONS options;
    HANDLE hNotifications = NULL;
    DWORD adwBuffer[POWER_READ_BUFFER_SIZE / sizeof(DWORD)]; // word-aligned for POWER_BROADCAST
    const POWER_BROADCAST *pBroadcast = (const POWER_BROADCAST *)adwBuffer;
    DWORD dwBytesRead;
    DWORD dwFlags;
    int nFailures = 0;

    UNREFERENCED_PARAMETER(lpParameter);

    NKDbgPrintfW(TEXT("CAMERA_PowMonitorThread\r\n"));

    options.dwSize = sizeof(MSGQUEUEOPTIONS);
    options.dwFlags = 0;
    options.dwMaxMessages = POWER_QUEUE_MESSAGES;
    options.cbMaxMessage = POWER_QUEUE_MESSAGE_SIZE;
    options.bReadAccess = TRUE;

    m_hPowerQueue = CreateMsgQueue(NULL, &options);
    if (m_hPowerQueue == NULL)
    {
        NKDbgPrintfW(TEXT("SPC!CreateMessageQueue ERROR\r\n"));
        goto Exit;
    }

    hNotifications = RequestPowerNotifications(m_hPowerQueue, PBT_TRANSITION | PBT_RESUME);
    if (hNotifications == NULL)
    {
        NKDbgPrintfW(TEXT("CAMERA RequestPowerNotifications ERROR!\r\n"));
        goto Exit;
    }

    if (m_bStopPowerThread)
    {
        goto Exit;
    }

    for (;;)
    {
        dwBytesRead = 0;
        memset(adwBuffer, 0, sizeof(adwBuffer));

        if (!ReadMsgQueue(m_hPowerQueue, adwBuffer, sizeof(adwBuffer), &dwBytesRead, INFINITE, &dwFlags))
        {
            NKDbgPrintfW(TEXT("CAM ReadMsgQueue: ERROR!\r\n"));
            if (++nFailures >= POWER_READ_MAX_FAILURES)
            {
                goto Exit;
            }
            Sleep(POWER_READ_BACKOFF);
        }
        else
        {
            nFailures = 0;
            if (dwBytesRead >= POWER_RECORD_MIN_SIZE)
            {
                // Only the two exact states count; any other transition is ignored.
                if (pBroadcast->Message == PBT_TRANSITION &&
                    (pBroadcast->Flags == POWER_STATE_OFF || pBroadcast->Flags == POWER_STATE_SUSPEND))
                {
                    OnSystemSuspend();
                }
                else if (pBroadcast->Message == PBT_RESUME)
                {
                    OnSystemResume();
                }
            }
        }

        if (m_bStopPowerThread)
        {
            goto Exit;
        }
    }

Exit:
    if (hNotifications != NULL)
    {
        StopPowerNotifications(hNotifications);
    }
    if (m_hPowerQueue != NULL)
    {
        CloseMsgQueue(m_hPowerQueue);
        m_hPowerQueue = NULL;
    }
    NKDbgPrintfW(TEXT("***ERR: CAMERA_PowMonitorThread  exit!!***\n\r"));
    return 0;
}
