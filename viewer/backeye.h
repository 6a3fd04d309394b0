// Backeye: the camera viewer's shared declarations. The state block that the window's thread and
// the three worker threads share, the viewer's window messages, the camera pin's control codes and
// the layouts of the multimedia device's request record and of both parameter blocks.
#pragma once

#include <stddef.h>

#include "wince.h"

// ---------------------------------------------------------------------------------------------
// Window messages

#define WM_CAMERA_HIDE (WM_USER + 2)
#define WM_CAMERA_INIT (WM_USER + 3)
#define WM_CAMERA_PLUGOUT (WM_USER + 4)
#define WM_CAMERA_PLUGIN (WM_USER + 5)
#define WM_CAMERA_NOSIGNAL (WM_USER + 6)
#define WM_CAMERA_SIGNAL (WM_USER + 7)
#define WM_CAMERA_SUSPEND (WM_USER + 8)
#define POWERKEY_DETECT 0x7001
#define WM_BACKEYE_EXIT 0x7002

// Broadcast to the other video programs so that they let go of the screen, and take it back.
#define WM_AVIN_BEGIN 0x9201
#define WM_AVIN_END 0x9202

// Codes for AvInputNotify: a picture has been started, a picture has been taken down.
#define AVIN_NOTIFY_SHOW 0x454
#define AVIN_NOTIFY_HIDE 0x455

// Display driver escape that reports its power state; 0 means fully powered.
#define DISPLAY_POWER_STATE_ESCAPE 0x321004

// ---------------------------------------------------------------------------------------------
// Camera pin

#define CAMERA_PIN_OPEN 1
#define CAMERA_PIN_RUN 2
#define CAMERA_PIN_STOP 4
#define CAMERA_PIN_CONFIG 0x20

// Values of m_PinState.
#define PIN_STATE_STOPPED 0
#define PIN_STATE_OPENED 1
#define PIN_STATE_CONFIGURED 2
#define PIN_STATE_RUNNING 3
#define PIN_STATE_SUSPENDED 4

// Values of the StopReason field: why the pin is stopped (or, for InitCamera, opened).
#define PIN_REASON_PLUGOUT 0 // camera unplugged; also the closing stop after a system resume
#define PIN_REASON_EXIT 1
#define PIN_REASON_STANDBY 2  // power key; also the stop that begins a reorientation
#define PIN_REASON_NOSIGNAL 3 // no signal, a failed open, and the open of InitCamera

// Channels of the multimedia device's request record.
#define MSDK_CHANNEL_PIN 0
#define MSDK_CHANNEL_DISPLAY 1
#define MSDK_DISPLAY_SHOW 4 // control code of the show-time request on the display channel

// The request record handed to "MDK1:" with IOCTL_MSDK_REQUEST. All requests share one record;
// bytes past the payload keep whatever earlier requests left there.
#define MSDK_REQUEST_SIZE 1024
#define MSDK_PAYLOAD_OFFSET 16

typedef struct _MSDK_REQUEST
{
    DWORD Channel; // 0: pin request, 1: show-time request
    DWORD CtrlCode;
    WORD PayloadLength;
    WORD Reserved;
    DWORD PayloadPointer; // address of Payload, as the device expects it in a 32-bit word
    BYTE Payload[MSDK_REQUEST_SIZE - MSDK_PAYLOAD_OFFSET];
} MSDK_REQUEST;

static_assert(offsetof(MSDK_REQUEST, Channel) == 0, "MSDK_REQUEST.Channel");
static_assert(offsetof(MSDK_REQUEST, CtrlCode) == 4, "MSDK_REQUEST.CtrlCode");
static_assert(offsetof(MSDK_REQUEST, PayloadLength) == 8, "MSDK_REQUEST.PayloadLength");
static_assert(offsetof(MSDK_REQUEST, Reserved) == 10, "MSDK_REQUEST.Reserved");
static_assert(offsetof(MSDK_REQUEST, PayloadPointer) == 12, "MSDK_REQUEST.PayloadPointer");
static_assert(offsetof(MSDK_REQUEST, Payload) == MSDK_PAYLOAD_OFFSET, "MSDK_REQUEST.Payload");
static_assert(sizeof(MSDK_REQUEST) == MSDK_REQUEST_SIZE, "MSDK_REQUEST size");

// The camera pin's parameter block, sent whole with every pin control code. Fields keep the value
// last written until a caller writes them again.
#define PIN_PARAMS_SIZE 56

typedef struct _CAMERA_PIN_PARAMS
{
    DWORD Configured;      // 1 from the first configuration on
    BYTE PictureLevels[4]; // picture adjustment levels, set by the show sequence
    BYTE Reserved0[16];
    BYTE ConfigByte;
    BYTE Reserved1;
    WORD PictureWidth;
    WORD PictureHeight;
    WORD Reserved2;
    DWORD ConfigMode;
    DWORD Rotation;   // 0..3 quarter turns
    DWORD Flip;       // 0 or 1
    DWORD KeepAlive;  // written before every stop: 0 only on exit
    DWORD ReopenFlag; // written before every open: 1 only for a reorientation
    WORD StopReason;  // PIN_REASON_*
    WORD Reserved3;
} CAMERA_PIN_PARAMS;

static_assert(offsetof(CAMERA_PIN_PARAMS, Configured) == 0, "CAMERA_PIN_PARAMS.Configured");
static_assert(offsetof(CAMERA_PIN_PARAMS, PictureLevels) == 4, "CAMERA_PIN_PARAMS.PictureLevels");
static_assert(offsetof(CAMERA_PIN_PARAMS, Reserved0) == 8, "CAMERA_PIN_PARAMS.Reserved0");
static_assert(offsetof(CAMERA_PIN_PARAMS, ConfigByte) == 24, "CAMERA_PIN_PARAMS.ConfigByte");
static_assert(offsetof(CAMERA_PIN_PARAMS, Reserved1) == 25, "CAMERA_PIN_PARAMS.Reserved1");
static_assert(offsetof(CAMERA_PIN_PARAMS, PictureWidth) == 26, "CAMERA_PIN_PARAMS.PictureWidth");
static_assert(offsetof(CAMERA_PIN_PARAMS, PictureHeight) == 28, "CAMERA_PIN_PARAMS.PictureHeight");
static_assert(offsetof(CAMERA_PIN_PARAMS, Reserved2) == 30, "CAMERA_PIN_PARAMS.Reserved2");
static_assert(offsetof(CAMERA_PIN_PARAMS, ConfigMode) == 32, "CAMERA_PIN_PARAMS.ConfigMode");
static_assert(offsetof(CAMERA_PIN_PARAMS, Rotation) == 36, "CAMERA_PIN_PARAMS.Rotation");
static_assert(offsetof(CAMERA_PIN_PARAMS, Flip) == 40, "CAMERA_PIN_PARAMS.Flip");
static_assert(offsetof(CAMERA_PIN_PARAMS, KeepAlive) == 44, "CAMERA_PIN_PARAMS.KeepAlive");
static_assert(offsetof(CAMERA_PIN_PARAMS, ReopenFlag) == 48, "CAMERA_PIN_PARAMS.ReopenFlag");
static_assert(offsetof(CAMERA_PIN_PARAMS, StopReason) == 52, "CAMERA_PIN_PARAMS.StopReason");
static_assert(offsetof(CAMERA_PIN_PARAMS, Reserved3) == 54, "CAMERA_PIN_PARAMS.Reserved3");
static_assert(sizeof(CAMERA_PIN_PARAMS) == PIN_PARAMS_SIZE, "CAMERA_PIN_PARAMS size");

// The payload of the show-time request. Only the word at byte 16 is ever written, always with 0,
// so the block goes out as 52 zero bytes.
#define DISPLAY_PARAMS_SIZE 52

typedef struct _CAMERA_DISPLAY_PARAMS
{
    BYTE Reserved0[16];
    DWORD ShowWord;
    BYTE Reserved1[32];
} CAMERA_DISPLAY_PARAMS;

static_assert(offsetof(CAMERA_DISPLAY_PARAMS, ShowWord) == 16, "CAMERA_DISPLAY_PARAMS.ShowWord");
static_assert(sizeof(CAMERA_DISPLAY_PARAMS) == DISPLAY_PARAMS_SIZE, "CAMERA_DISPLAY_PARAMS size");

static_assert(PIN_PARAMS_SIZE <= MSDK_REQUEST_SIZE - MSDK_PAYLOAD_OFFSET, "pin block fits the record");

// ---------------------------------------------------------------------------------------------
// The state block (main.cpp). Flags that one thread stores and another polls are volatile so that
// every pass reads them afresh; each is one aligned word (m_bSignalPresent one byte, m_PinState
// one 16-bit word) that is stored whole.

#define MAX_LOADSTRING 100

extern int m_DisplayWidth;
extern int m_DisplayHeight;
extern volatile BOOL m_bStopDDrawThread;
extern volatile BOOL m_bStopSignalThread;
extern volatile BOOL m_bStopPowerThread;
extern int m_RotateState;
extern HWND m_hMainWnd;
extern HANDLE m_hMsdk;
extern HANDLE m_hPowerQueue;
extern int m_WindowWidth;
extern int m_WindowHeight;
extern CAMERA_DISPLAY_PARAMS m_DisplayParams;
extern CAMERA_PIN_PARAMS m_PinParams;
extern WCHAR m_szTitle[MAX_LOADSTRING];
extern WCHAR m_szWindowClass[MAX_LOADSTRING];
extern MSDK_REQUEST m_MsdkRequest;
extern volatile BYTE m_bSignalPresent;
extern volatile WORD m_PinState;
extern volatile BOOL m_bStandby;
extern volatile BOOL m_bWaitDisplayReady;
extern volatile BOOL m_bResumePending;
extern volatile BOOL m_bCameraReady;
extern volatile BOOL m_bDDrawBusy;
extern HANDLE m_hDDrawThread;
extern HANDLE m_hPowerThread;
extern BOOL m_FligData;
extern int m_Rotate;
extern HANDLE m_hSignalThread;
extern HANDLE m_hResumeEvent;
extern HANDLE volatile m_hDDrawStopEvent;
extern HANDLE volatile m_hDDrawStartEvent;
extern HANDLE m_hPlugInEvent;
extern HANDLE m_hPlugOutEvent;
extern HANDLE m_hGetImageEvent;
extern HANDLE m_hLossImageEvent;
extern UINT m_AvInMessage;
extern BOOL m_bAvInputNotified;
// The show told the other programs to let go of the screen (WM_AVIN_BEGIN, "MTK3351_AV-IN" 0)
// and nothing has given it back since (WM_AVIN_END, "MTK3351_AV-IN" 1).
extern BOOL m_bAvInEndDue;
// The exit has given the screen back; nothing after it gives it back again.
extern BOOL m_bAvInEndOnExit;
extern BOOL m_bExiting;

// ---------------------------------------------------------------------------------------------
// Start-up and message loop (main.cpp)

ATOM RegisterVideoWindowClass(HINSTANCE hInstance);
BOOL InitVideoInstance(HINSTANCE hInstance, int nCmdShow);

// Window procedure (wndproc.cpp)

LRESULT CALLBACK VideoWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL OnSignal(HWND hWnd);
BOOL OnPlugOut(HWND hWnd);
BOOL OnNoSignal(HWND hWnd);
BOOL OnTapRotate(HWND hWnd, BOOL bRightHalf);
BOOL OnExit(HWND hWnd);
BOOL OnPowerKey(void);

// Pin controller and orientation settings (pin.cpp)

void InitPinLock(void);
void EnterPinSequence(void);
void LeavePinSequence(void);
BOOL SendMsdkRequest(DWORD dwChannel, DWORD dwCtrlCode, const void *pPayload, DWORD dwLength);
BOOL CameraPinRunStart(DWORD dwCtrlCode);
void SetPinOrientation(int nRotation);
BOOL ConfigureCameraPin(int nRotation, BOOL bToggleFlip);
BOOL InitCamera(void);
BOOL GetVideoRegValue(void);
BOOL SetVideoRegValue(int nRotation, BOOL bFlip);

// Driver event threads (camera.cpp)

BOOL InitCameraResources(void);
BOOL CAMERA_StartThread(HANDLE *phThread, volatile BOOL *pbStop, LPTHREAD_START_ROUTINE pfnRoutine,
                        int nPriority, LPCWSTR pszCreateFailed, LPCWSTR pszPriorityFailed);
BOOL CAMERA_InitSignalThread(void);
BOOL CAMERA_InitDDrawNotifyThread(void);
DWORD WINAPI CAMERA_SignalChangeThread(LPVOID lpParameter);
DWORD WINAPI CAMERA_DDrawNotifyThread(LPVOID lpParameter);
int DeinitCamera(BOOL bStop);
BOOL CloseCameraThreads(void);
BOOL CloseCameraEvents(void);

// Power monitor and resume (power.cpp)

BOOL CAMERA_InitPowerMonitorThread(void);
DWORD WINAPI CAMERA_PowMonitorThread(LPVOID lpParameter);
BOOL HandleSystemResume(HWND hWnd);
