// Backeye's driver event threads: opening the multimedia device, the seven named events that the
// camera and display drivers signal, the signal-change thread that turns camera events into window
// messages, the DDraw notify thread that tracks the display driver's DirectDraw use, and the
// tear-down on exit.

#include "backeye.h"

#define SIGNAL_THREAD_PRIORITY 200
#define DDRAW_THREAD_PRIORITY 200

// A wait on valid events does not fail, so a failing one means an event is missing: the thread
// backs off between attempts and ends after this many failures in a row instead of spinning. It
// says so as it ends, since the camera is dead from then on.
#define CAMERA_WAIT_BACKOFF 100
#define CAMERA_WAIT_MAX_FAILURES 10

// The named events in creation order. A driver that uses the same name shares the event object,
// whichever side creates it first.
static const struct
{
    LPCWSTR pszName;
    HANDLE volatile *phEvent;
    LPCWSTR pszCreateFailed;
} s_CameraEvents[] = {
    {TEXT("CameraLossImage"), &m_hLossImageEvent,
     TEXT("[CAMERA] Fail to create CAMERA loss image event \r\n")},
    {TEXT("CameraGetImage"), &m_hGetImageEvent, TEXT("[CAMERA] Fail to create CAMERA get image event \r\n")},
    {TEXT("CameraPlugIn"), &m_hPlugInEvent, TEXT("[CAMERA] Fail to create SENSOR Plug in event \r\n")},
    {TEXT("CameraResume"), &m_hResumeEvent, TEXT("[SENSOR] Fail to create SENSOR resume event \r\n")},
    {TEXT("CameraPlugOut"), &m_hPlugOutEvent, TEXT("[CAMERA] Fail to create SENSOR Plug out event \r\n")},
    {TEXT("MT3351_DDRAW_SATRT"), &m_hDDrawStartEvent,
     TEXT("[CAMERA] Fail to create DDraw start notify event \r\n")},
    {TEXT("MT3351_DDRAW_STOP"), &m_hDDrawStopEvent,
     TEXT("[CAMERA] Fail to create DDraw stop notify event \r\n")},
};

// The order in which CloseCameraEvents lets them go.
static HANDLE volatile *const s_CloseOrder[] = {
    &m_hLossImageEvent, &m_hGetImageEvent,   &m_hPlugOutEvent,   &m_hPlugInEvent,
    &m_hResumeEvent,    &m_hDDrawStartEvent, &m_hDDrawStopEvent,
};

// What the signal-change thread does for each index of its wait: the message to the window, then
// the new m_bSignalPresent (-1: unchanged), then a log line.
#define SIGNAL_EVENT_COUNT 4
static const struct
{
    UINT uMessage;
    int nSignalPresent;
    LPCWSTR pszLog;
} s_SignalActions[SIGNAL_EVENT_COUNT] = {
    {WM_CAMERA_NOSIGNAL, -1, NULL},
    {WM_CAMERA_SIGNAL, 1, TEXT("***CAMERA get image event!! ***\n\r")},
    {WM_CAMERA_PLUGIN, 1, NULL},
    {WM_CAMERA_PLUGOUT, 0, NULL},
};

// ---------------------------------------------------------------------------------------------
// Set-up

// Opens the device once and creates whichever events are still missing.
BOOL InitCameraResources(void)
{
    BOOL bResult = TRUE;
    size_t i;

    if (m_hMsdk == NULL)
    {
        HANDLE hDevice;

        EnterPinSequence();
        m_PinParams.PictureWidth = (WORD)m_DisplayWidth;
        m_PinParams.PictureHeight = (WORD)m_DisplayHeight;
        m_PinParams.Rotation = 0;

        // Only a usable handle is kept, so that m_hMsdk is either open or null.
        hDevice = CreateFileW(TEXT("MDK1:"), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        if (hDevice != INVALID_HANDLE_VALUE && hDevice != NULL)
        {
            m_hMsdk = hDevice;
        }
        LeavePinSequence();

        if (m_hMsdk == NULL)
        {
            NKDbgPrintfW(TEXT("[CAMERA] Fail to create MSDK \r\n"));
            return FALSE;
        }
    }

    for (i = 0; i < sizeof(s_CameraEvents) / sizeof(s_CameraEvents[0]); i++)
    {
        if (*s_CameraEvents[i].phEvent == NULL)
        {
            HANDLE hEvent = CreateEventW(NULL, FALSE, FALSE, s_CameraEvents[i].pszName);
            if (hEvent == NULL)
            {
                NKDbgPrintfW(s_CameraEvents[i].pszCreateFailed);
                bResult = FALSE;
            }
            *s_CameraEvents[i].phEvent = hEvent;
        }
    }

    return bResult;
}

// The one pattern of every worker's starter: nothing to do when the thread exists; otherwise clear
// its stop flag, start it and set its priority. A thread whose priority could not be set keeps
// running at its default priority, and its handle stays stored.
BOOL CAMERA_StartThread(HANDLE *phThread, volatile BOOL *pbStop, LPTHREAD_START_ROUTINE pfnRoutine,
                        int nPriority, LPCWSTR pszCreateFailed, LPCWSTR pszPriorityFailed)
{
    if (*phThread != NULL)
    {
        return TRUE;
    }

    *pbStop = FALSE;
    *phThread = CreateThread(NULL, 0, pfnRoutine, NULL, 0, NULL);
    if (*phThread == NULL)
    {
        NKDbgPrintfW(pszCreateFailed);
        return FALSE;
    }

    if (!CeSetThreadPriority(*phThread, nPriority))
    {
        NKDbgPrintfW(pszPriorityFailed);
        return FALSE;
    }

    return TRUE;
}

BOOL CAMERA_InitSignalThread(void)
{
    return CAMERA_StartThread(&m_hSignalThread, &m_bStopSignalThread, CAMERA_SignalChangeThread,
                              SIGNAL_THREAD_PRIORITY,
                              TEXT("[Backeye] Fail to create CAMERA Signal Change Thread \r\n"),
                              TEXT("[Backeye] Fail to set CAMERA Signal Change Thread priority as 200 \r\n"));
}

BOOL CAMERA_InitDDrawNotifyThread(void)
{
    return CAMERA_StartThread(&m_hDDrawThread, &m_bStopDDrawThread, CAMERA_DDrawNotifyThread,
                              DDRAW_THREAD_PRIORITY,
                              TEXT("[CAMERA] Fail to create CAMERA DDraw Notify thread \r\n"),
                              TEXT("[CAMERA] Fail to set CAMERA DDraw Notify thread priority as 200 \r\n"));
}

// ---------------------------------------------------------------------------------------------
// Threads

// Turns the camera driver's events into window messages. Each message is sent and handled to its
// end before the next wait, so events signalled meanwhile are reported afterwards, lowest index
// first: loss of picture before a new picture, plug-in before plug-out.
DWORD WINAPI CAMERA_SignalChangeThread(LPVOID lpParameter)
{
    HANDLE hEvents[SIGNAL_EVENT_COUNT];
    DWORD dwIndex;
    int nFailures = 0;

    UNREFERENCED_PARAMETER(lpParameter);

    hEvents[0] = m_hLossImageEvent;
    hEvents[1] = m_hGetImageEvent;
    hEvents[2] = m_hPlugInEvent;
    hEvents[3] = m_hPlugOutEvent;

    if (m_bStopSignalThread)
    {
        return 0;
    }

    for (;;)
    {
        dwIndex =
            (DWORD)(WaitForMultipleObjects(SIGNAL_EVENT_COUNT, hEvents, FALSE, INFINITE) - WAIT_OBJECT_0);
        if (dwIndex >= SIGNAL_EVENT_COUNT)
        {
            if (++nFailures >= CAMERA_WAIT_MAX_FAILURES)
            {
                NKDbgPrintfW(TEXT("[CAMERA] CAMERA Signal Change Thread gives up after %d failed waits \r\n"),
                             nFailures);
                break;
            }
            Sleep(CAMERA_WAIT_BACKOFF);
        }
        else
        {
            nFailures = 0;
            // While suspended the event is consumed and lost: the camera must signal again after
            // the resume before the picture comes back.
            if (m_PinState != PIN_STATE_SUSPENDED)
            {
                SendMessageW(m_hMainWnd, s_SignalActions[dwIndex].uMessage, 0, 0);
                if (s_SignalActions[dwIndex].nSignalPresent >= 0)
                {
                    m_bSignalPresent = (BYTE)s_SignalActions[dwIndex].nSignalPresent;
                }
                if (s_SignalActions[dwIndex].pszLog != NULL)
                {
                    NKDbgPrintfW(s_SignalActions[dwIndex].pszLog);
                }
            }
        }

        if (m_bStopSignalThread)
        {
            break;
        }
    }

    return 0;
}

// Keeps the two flags that the show path reads while the mobile-TV player runs.
DWORD WINAPI CAMERA_DDrawNotifyThread(LPVOID lpParameter)
{
    HANDLE hEvents[2];
    DWORD dwWait;
    int nFailures = 0;

    UNREFERENCED_PARAMETER(lpParameter);

    hEvents[0] = m_hDDrawStartEvent;
    hEvents[1] = m_hDDrawStopEvent;

    if (m_bStopDDrawThread)
    {
        return 0;
    }

    for (;;)
    {
        // With neither event there is nothing to wait for, and nothing creates them later.
        if (m_hDDrawStartEvent == NULL && m_hDDrawStopEvent == NULL)
        {
            break;
        }

        dwWait = WaitForMultipleObjects(2, hEvents, FALSE, INFINITE);
        if (dwWait == WAIT_OBJECT_0)
        {
            nFailures = 0;
            m_bDDrawBusy = TRUE;
            m_bResumePending = FALSE;
        }
        else if (dwWait == WAIT_OBJECT_0 + 1)
        {
            nFailures = 0;
            m_bDDrawBusy = FALSE;
        }
        else
        {
            if (++nFailures >= CAMERA_WAIT_MAX_FAILURES)
            {
                NKDbgPrintfW(TEXT("[CAMERA] CAMERA DDraw Notify thread gives up after %d failed waits \r\n"),
                             nFailures);
                break;
            }
            Sleep(CAMERA_WAIT_BACKOFF);
        }

        if (m_bStopDDrawThread)
        {
            break;
        }
    }

    return 0;
}

// ---------------------------------------------------------------------------------------------
// Tear-down

// Flags the threads to stop and closes the device, the thread handles and the events. The threads
// are neither woken nor joined: each sees its flag after its next wake-up, and a thread still
// blocked ends with the process.
int DeinitCamera(BOOL bStop)
{
    m_bStopPowerThread = bStop;
    m_bStopSignalThread = bStop;
    m_bStopDDrawThread = bStop;

    // The power monitor may be inside a resume sequence; the device goes only between requests.
    EnterPinSequence();
    if (m_hMsdk != NULL)
    {
        CloseHandle(m_hMsdk);
        m_hMsdk = NULL;
    }
    LeavePinSequence();

    CloseCameraThreads();
    CloseCameraEvents();
    return 0;
}

BOOL CloseCameraThreads(void)
{
    HANDLE *const phThreads[] = {&m_hSignalThread, &m_hPowerThread, &m_hDDrawThread};
    size_t i;

    for (i = 0; i < sizeof(phThreads) / sizeof(phThreads[0]); i++)
    {
        if (*phThreads[i] != NULL)
        {
            CloseHandle(*phThreads[i]);
            *phThreads[i] = NULL;
        }
    }
    return TRUE;
}

BOOL CloseCameraEvents(void)
{
    size_t i;

    for (i = 0; i < sizeof(s_CloseOrder) / sizeof(s_CloseOrder[0]); i++)
    {
        if (*s_CloseOrder[i] != NULL)
        {
            CloseHandle(*s_CloseOrder[i]);
            *s_CloseOrder[i] = NULL;
        }
    }
    return TRUE;
}
