// Backeye's pin controller: the only code that talks to the multimedia device "MDK1:". It keeps
// the camera pin's parameter block, sends it with the pin's control codes in the one request
// record, tracks what it last did to the pin, and keeps the picture's orientation in the registry.
//
// Two threads drive the pin: the window's thread and, during a system resume, the power monitor.
// Both share the request record and the parameter block, so every pin sequence (fields written,
// then requests sent) runs under one recursive lock, and CameraPinRunStart takes it as well. The
// lock is never held across a Sleep, a SendMessageW or a ShowWindow of another thread's window, so
// a thread waiting for it waits only for device calls to finish.

#include <string.h>

#include "backeye.h"

static CRITICAL_SECTION m_csPinSequence;

// The settings key is opened, never created: without it reorientations work but are not kept.
#define AVIN_KEY TEXT("AVIN")
#define AVIN_FLIP_VALUE TEXT("AvinFlag")
#define AVIN_ROTATE_VALUE TEXT("AvinRote")

// ---------------------------------------------------------------------------------------------
// The pin lock

void InitPinLock(void)
{
    InitializeCriticalSection(&m_csPinSequence);
}

void EnterPinSequence(void)
{
    EnterCriticalSection(&m_csPinSequence);
}

void LeavePinSequence(void)
{
    LeaveCriticalSection(&m_csPinSequence);
}

// ---------------------------------------------------------------------------------------------
// Requests

BOOL SendMsdkRequest(DWORD dwChannel, DWORD dwCtrlCode, const void *pPayload, DWORD dwLength)
{
    BOOL bResult;

    // The record holds at most 1008 payload bytes; a longer block would run past its end.
    if (dwLength > sizeof(m_MsdkRequest.Payload) || (pPayload == NULL && dwLength != 0))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }

    EnterPinSequence();
    m_MsdkRequest.Channel = dwChannel;
    m_MsdkRequest.CtrlCode = dwCtrlCode;
    m_MsdkRequest.PayloadLength = (WORD)dwLength;
    m_MsdkRequest.Reserved = 0;
    // The device reads the payload's address from a 32-bit word. Where addresses are wider, the
    // low 32 bits of the address of byte 16 go there, and the device checks exactly that.
    m_MsdkRequest.PayloadPointer = (DWORD)(UINT_PTR)&m_MsdkRequest.Payload[0];
    if (dwLength != 0)
    {
        memcpy(m_MsdkRequest.Payload, pPayload, dwLength);
    }

    bResult = DeviceIoControl(m_hMsdk, IOCTL_MSDK_REQUEST, &m_MsdkRequest, sizeof(m_MsdkRequest), NULL, 0,
                              NULL, NULL);
    LeavePinSequence();

    return bResult;
}

// Sends one pin control code unless the pin is already where the code would take it. The state
// moves whether or not the device accepted the request; the device's answer is returned.
BOOL CameraPinRunStart(DWORD dwCtrlCode)
{
    BOOL bResult;
    WORD wState;

    EnterPinSequence();

    wState = m_PinState;
    if (dwCtrlCode == CAMERA_PIN_OPEN && wState == PIN_STATE_OPENED)
    {
        LeavePinSequence();
        return TRUE;
    }
    if ((dwCtrlCode == CAMERA_PIN_CONFIG && wState == PIN_STATE_CONFIGURED) ||
        (dwCtrlCode == CAMERA_PIN_RUN && wState == PIN_STATE_RUNNING))
    {
        NKDbgPrintfW(TEXT("[Backeye]CameraPinRunStart: CtrlCode = %d return directly \r\n"), dwCtrlCode);
        LeavePinSequence();
        return TRUE;
    }

    bResult = SendMsdkRequest(MSDK_CHANNEL_PIN, dwCtrlCode, &m_PinParams, sizeof(m_PinParams));

    // The power monitor marks the pin suspended without the lock, also while a request is in the
    // device; a suspend found after CONFIG or RUN is left in place.
    switch (dwCtrlCode)
    {
    case CAMERA_PIN_STOP:
        m_PinState = PIN_STATE_STOPPED;
        break;
    case CAMERA_PIN_OPEN:
        m_PinState = PIN_STATE_OPENED;
        break;
    case CAMERA_PIN_CONFIG:
        if (m_PinState != PIN_STATE_SUSPENDED)
        {
            m_PinState = PIN_STATE_CONFIGURED;
        }
        break;
    case CAMERA_PIN_RUN:
        if (m_PinState != PIN_STATE_SUSPENDED)
        {
            m_PinState = PIN_STATE_RUNNING;
        }
        break;
    default:
        break;
    }

    LeavePinSequence();
    return bResult;
}

// The picture's size follows the turn: a quarter turn swaps width and height. Any other value is
// sent as it is and leaves the size alone.
void SetPinOrientation(int nRotation)
{
    m_PinParams.Rotation = (DWORD)nRotation;
    switch (nRotation)
    {
    case 0:
    case 2:
        m_PinParams.PictureWidth = (WORD)m_DisplayWidth;
        m_PinParams.PictureHeight = (WORD)m_DisplayHeight;
        break;
    case 1:
    case 3:
        m_PinParams.PictureWidth = (WORD)m_DisplayHeight;
        m_PinParams.PictureHeight = (WORD)m_DisplayWidth;
        break;
    default:
        break;
    }
}

// Restarts the pin with a new orientation and stores it. The picture levels are not touched: the
// pin runs with those of the last show.
BOOL ConfigureCameraPin(int nRotation, BOOL bToggleFlip)
{
    EnterPinSequence();

    m_PinParams.KeepAlive = 1;
    m_PinParams.ReopenFlag = 1;
    m_PinParams.StopReason = PIN_REASON_STANDBY;
    CameraPinRunStart(CAMERA_PIN_STOP);

    if (!CameraPinRunStart(CAMERA_PIN_OPEN))
    {
        // No signal: leave the flip and the stored settings as they were.
        m_PinParams.KeepAlive = 1;
        m_PinParams.StopReason = PIN_REASON_NOSIGNAL;
        CameraPinRunStart(CAMERA_PIN_STOP);
        LeavePinSequence();
        return FALSE;
    }

    // The toggle reads the flip the pin actually runs with, not the setting.
    if (!bToggleFlip)
    {
        m_PinParams.Flip = 0;
        m_FligData = FALSE;
        SetVideoRegValue(m_Rotate, FALSE);
    }
    else if (m_PinParams.Flip != 0)
    {
        m_FligData = FALSE;
        SetVideoRegValue(m_Rotate, FALSE);
        m_PinParams.Flip = 0;
    }
    else
    {
        m_FligData = TRUE;
        SetVideoRegValue(m_Rotate, TRUE);
        m_PinParams.Flip = 1;
    }

    m_PinParams.Configured = 1;
    m_PinParams.ConfigByte = 0;
    m_PinParams.ConfigMode = 2;
    SetPinOrientation(nRotation);

    CameraPinRunStart(CAMERA_PIN_CONFIG);
    CameraPinRunStart(CAMERA_PIN_RUN);

    LeavePinSequence();
    return TRUE;
}

// The first opening of the pin. A pin left open here lets the next show skip its own open.
BOOL InitCamera(void)
{
    EnterPinSequence();

    if (m_PinState == PIN_STATE_RUNNING)
    {
        NKDbgPrintfW(TEXT("InitCamera, already initialized, return now! \r\n"));
        LeavePinSequence();
        return TRUE;
    }
    if (m_PinState == PIN_STATE_SUSPENDED)
    {
        NKDbgPrintfW(TEXT("InitCamera, in suspend state, return now! \r\n"));
        LeavePinSequence();
        return TRUE;
    }

    m_PinParams.ReopenFlag = 0;
    m_PinParams.StopReason = PIN_REASON_NOSIGNAL;
    if (!CameraPinRunStart(CAMERA_PIN_OPEN))
    {
        NKDbgPrintfW(TEXT("CameraPinRunStart Not detect Single, Hide Window \r\n"));
        m_PinParams.KeepAlive = 1;
        m_PinParams.StopReason = PIN_REASON_NOSIGNAL;
        CameraPinRunStart(CAMERA_PIN_STOP);
    }

    if (m_PinState != PIN_STATE_SUSPENDED)
    {
        m_bCameraReady = TRUE;
    }

    LeavePinSequence();
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Orientation settings

// Reads the flip, then the rotation, straight into the settings; a missing value leaves the rest
// unread and the settings as they were.
BOOL GetVideoRegValue(void)
{
    HKEY hKey;
    DWORD dwType;
    DWORD dwSize;

    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, AVIN_KEY, 0, 0, &hKey) != ERROR_SUCCESS)
    {
        return FALSE;
    }

    dwSize = sizeof(DWORD);
    if (RegQueryValueExW(hKey, AVIN_FLIP_VALUE, NULL, &dwType, (LPBYTE)&m_FligData, &dwSize) != ERROR_SUCCESS)
    {
        RegCloseKey(hKey);
        return FALSE;
    }

    dwSize = sizeof(DWORD);
    if (RegQueryValueExW(hKey, AVIN_ROTATE_VALUE, NULL, &dwType, (LPBYTE)&m_Rotate, &dwSize) != ERROR_SUCCESS)
    {
        RegCloseKey(hKey);
        return FALSE;
    }

    RegCloseKey(hKey);
    return TRUE;
}

// Writes the rotation, then the flip.
BOOL SetVideoRegValue(int nRotation, BOOL bFlip)
{
    HKEY hKey;
    DWORD dwValue;

    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, AVIN_KEY, 0, 0, &hKey) != ERROR_SUCCESS)
    {
        return FALSE;
    }

    dwValue = (DWORD)nRotation;
    if (RegSetValueExW(hKey, AVIN_ROTATE_VALUE, 0, REG_DWORD, (const BYTE *)&dwValue, sizeof(DWORD)) !=
        ERROR_SUCCESS)
    {
        RegCloseKey(hKey);
        return FALSE;
    }

    dwValue = (DWORD)bFlip;
    if (RegSetValueExW(hKey, AVIN_FLIP_VALUE, 0, REG_DWORD, (const BYTE *)&dwValue, sizeof(DWORD)) !=
        ERROR_SUCCESS)
    {
        RegCloseKey(hKey);
        return FALSE;
    }

    RegCloseKey(hKey);
    return TRUE;
}
