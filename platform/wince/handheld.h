// What only the handheld platform has: the kernel's debug print and its 0-255 thread priorities,
// point-to-point message queues, power notifications, the MT3351 board's services, the input
// panel's records and interfaces, and the flags of key events. The components see these through
// wince.h on the unit and on the desktop alike; on the desktop a small library gives their bodies.
//
// Included by wince.h after the platform's base declarations (types, files, COM), which each
// platform brings in its own way.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Debug output: formats like wsprintfW and writes one line to the debug log.
void WINAPIV NKDbgPrintfW(LPCWSTR lpszFmt, ...);

// A stretched copy without the source's pixels of colour crTransparent; hSrc is a device context
// or a bitmap (the desktop's TransparentBlt takes a context alone).
BOOL WINAPI TransparentImage(HDC hdcDest, int nXDest, int nYDest, int nWidthDest, int nHeightDest, HANDLE hSrc,
                             int nXSrc, int nYSrc, int nWidthSrc, int nHeightSrc, COLORREF crTransparent);

// Thread priorities on the full 0..255 scale, lower is more urgent; level n of SetThreadPriority
// is priority 248 + n.
BOOL WINAPI CeSetThreadPriority(HANDLE hThread, int nPriority);
int WINAPI CeGetThreadPriority(HANDLE hThread);

// Point-to-point message queues.
typedef struct MSGQUEUEOPTIONS_OS {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwMaxMessages;
  DWORD cbMaxMessage;
  BOOL bReadAccess;
} MSGQUEUEOPTIONS, *LPMSGQUEUEOPTIONS, *PMSGQUEUEOPTIONS;

typedef struct MSGQUEUEINFO {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwMaxMessages;
  DWORD cbMaxMessage;
  DWORD dwCurrentMessages;
  DWORD dwMaxQueueMessages;
  WORD wNumReaders;
  WORD wNumWriters;
} MSGQUEUEINFO, *PMSGQUEUEINFO, *LPMSGQUEUEINFO;

#define MSGQUEUE_NOPRECOMMIT 0x00000001
#define MSGQUEUE_ALLOW_BROKEN 0x00000002
#define MSGQUEUE_MSGALERT 0x00000001

HANDLE WINAPI CreateMsgQueue(LPCWSTR lpszName, LPMSGQUEUEOPTIONS lpOptions);
HANDLE WINAPI OpenMsgQueue(HANDLE hSrcProc, HANDLE hMsgQ, LPMSGQUEUEOPTIONS lpOptions);
BOOL WINAPI ReadMsgQueue(HANDLE hMsgQ, LPVOID lpBuffer, DWORD cbBufferSize, LPDWORD lpNumberOfBytesRead,
                         DWORD dwTimeout, DWORD* pdwFlags);
BOOL WINAPI WriteMsgQueue(HANDLE hMsgQ, LPVOID lpBuffer, DWORD cbDataSize, DWORD dwTimeout, DWORD dwFlags);
BOOL WINAPI GetMsgQueueInfo(HANDLE hMsgQ, LPMSGQUEUEINFO lpInfo);
BOOL WINAPI CloseMsgQueue(HANDLE hMsgQ);

// Power manager notifications, delivered into a message queue as POWER_BROADCAST records.
#define PBT_TRANSITION 0x00000001
#define PBT_RESUME 0x00000002
#define PBT_POWERSTATUSCHANGE 0x00000004
#define PBT_POWERINFOCHANGE 0x00000008
#define POWER_NOTIFY_ALL 0xFFFFFFFF

#define POWER_STATE_ON 0x00010000
#define POWER_STATE_OFF 0x00020000
#define POWER_STATE_CRITICAL 0x00040000
#define POWER_STATE_BOOT 0x00080000
#define POWER_STATE_IDLE 0x00100000
#define POWER_STATE_SUSPEND 0x00200000
#define POWER_STATE_UNATTENDED 0x00400000
#define POWER_STATE_RESET 0x00800000
#define POWER_STATE_USERIDLE 0x01000000
#define POWER_STATE_PASSWORD 0x10000000

typedef struct _POWER_BROADCAST {
  DWORD Message;
  DWORD Flags;
  DWORD Length;
  WCHAR SystemPowerState[1];
} POWER_BROADCAST, *PPOWER_BROADCAST;

HANDLE WINAPI RequestPowerNotifications(HANDLE hMsgQ, DWORD Flags);
DWORD WINAPI StopPowerNotifications(HANDLE h);

// The MT3351 board: the multimedia device's request code and the core library's audio/video
// input notification (its ordinal 398).
#define IOCTL_MSDK_REQUEST CTL_CODE(0x8800, 0x102, METHOD_BUFFERED, FILE_ANY_ACCESS)
DWORD WINAPI AvInputNotify(DWORD dwReserved, DWORD dwCode, DWORD dwParam, DWORD dwFlags);

// Key events. keybd_event's flag for a key that makes no click, and the keyboard state flags that
// PostKeybdMessage and the input panel's SendCharEvents take.
#define KEYEVENTF_SILENT 0x0004

typedef UINT KEY_STATE_FLAGS;
#define KeyStateToggledFlag 0x0001
#define KeyStateGetAsyncDownFlag 0x0002
#define KeyStatePrevDownFlag 0x0040
#define KeyStateDownFlag 0x0080
#define KeyShiftAnyCtrlFlag 0x40000000
#define KeyShiftAnyShiftFlag 0x20000000
#define KeyShiftAnyAltFlag 0x10000000
#define KeyShiftCapitalFlag 0x08000000
#define KeyShiftLeftCtrlFlag 0x04000000
#define KeyShiftLeftShiftFlag 0x02000000
#define KeyShiftLeftAltFlag 0x01000000
#define KeyShiftLeftWinFlag 0x00800000
#define KeyShiftRightCtrlFlag 0x00400000
#define KeyShiftRightShiftFlag 0x00200000
#define KeyShiftRightAltFlag 0x00100000
#define KeyShiftRightWinFlag 0x00080000
#define KeyShiftDeadFlag 0x00020000
#define KeyShiftNoCharacterFlag 0x00010000

// Posts a key and its characters to `hwnd`, or with NULL or (HWND)-1 to the focus window of the
// foreground window's thread; characters whose shift state has KeyShiftNoCharacterFlag are left out.
BOOL WINAPI PostKeybdMessage(HWND hwnd, UINT VKey, KEY_STATE_FLAGS KeyStateFlags, UINT cCharacters,
                             UINT* pShiftStateBuffer, UINT* pCharacterBuffer);

// The Soft Input Panel: the records and interfaces between the input-panel manager and an input method.
#define SIPF_OFF 0x00000000
#define SIPF_ON 0x00000001
#define SIPF_DOCKED 0x00000002
#define SIPF_LOCKED 0x00000004

typedef struct {
  DWORD cbSize;
  HANDLE hImageNarrow;
  HANDLE hImageWide;
  int iNarrow;
  int iWide;
  DWORD fdwFlags;
  RECT rcSipRect;
} IMINFO, *LPIMINFO;

typedef struct {
  DWORD cbSize;
  DWORD fdwFlags;
  RECT rcVisibleDesktop;
  RECT rcSipRect;
  DWORD dwImDataSize;
  void* pvImData;
} SIPINFO, *PSIPINFO;

extern const IID IID_IInputMethod;
extern const IID IID_IIMCallback;

// The input panel as programs reach it: shown or hidden, its place and the part of the work area it
// leaves visible. SystemParametersInfoW takes SPI_GETSIPINFO and SPI_SETSIPINFO for the same record,
// and each change of the panel reaches the top-level windows as WM_SETTINGCHANGE with
// SPI_SETSIPINFO.
#define SPI_SETSIPINFO 224
#define SPI_GETSIPINFO 225

BOOL WINAPI SipShowIM(DWORD dwFlag);
BOOL WINAPI SipGetInfo(SIPINFO* pSipInfo);
BOOL WINAPI SipSetInfo(SIPINFO* pSipInfo);

// What a window asks of the panel (SHSipPreference): SIP_DOWN lowers it once a short timer has
// gone off, so that a SIP_UP of the next control keeps it up without a flash.
typedef enum tagSIPSTATE { SIP_UP = 0, SIP_DOWN, SIP_FORCEDOWN, SIP_UNCHANGED, SIP_INPUTDIALOG } SIPSTATE;
BOOL WINAPI SHSipPreference(HWND hwnd, SIPSTATE st);

// The command bar (commctrl): a strip along the top of a window's client area that shows the
// window's menu and, at its right, the close button (a tap posts WM_CLOSE to the window) and the
// optional help (WM_HELP) and OK (WM_COMMAND with IDOK) buttons.
#define CMDBAR_HELP 0x0001
#define CMDBAR_OK 0x0002
#ifndef WM_HELP
#define WM_HELP 0x0053
#endif
HWND WINAPI CommandBar_Create(HINSTANCE hInst, HWND hwndParent, int idCmdBar);
BOOL WINAPI CommandBar_InsertMenubar(HWND hwndCB, HINSTANCE hInst, WORD idMenu, int iButton);
// pszMenu names a MENU resource of hInst, or is an HMENU when hInst is null.
BOOL WINAPI CommandBar_InsertMenubarEx(HWND hwndCB, HINSTANCE hInst, LPWSTR pszMenu, int iButton);
BOOL WINAPI CommandBar_AddAdornments(HWND hwndCB, DWORD dwFlags, DWORD dwReserved);
int WINAPI CommandBar_Height(HWND hwndCB);
HMENU WINAPI CommandBar_GetMenu(HWND hwndCB, int iButton);
BOOL WINAPI CommandBar_DrawMenuBar(HWND hwndCB, int iButton);
BOOL WINAPI CommandBar_Show(HWND hwndCB, BOOL fShow);
BOOL WINAPI CommandBar_IsVisible(HWND hwndCB);
#define CommandBar_Destroy(hwndCB) DestroyWindow(hwndCB)

#ifdef __cplusplus
}

interface IIMCallback : public IUnknown {
  STDMETHOD(SetImInfo)(IMINFO * pimi) PURE;
  STDMETHOD(SendVirtualKey)(BYTE bVk, DWORD dwFlags) PURE;
  STDMETHOD(SendCharEvents)(UINT uVk, UINT uKeyFlags, UINT uChars, UINT * puShift, UINT * puChars) PURE;
  STDMETHOD(SendString)(BSTR ptszStr, DWORD dwChars) PURE;
};

interface IInputMethod : public IUnknown {
  STDMETHOD(Select)(HWND hwndSip) PURE;
  STDMETHOD(Deselect)() PURE;
  STDMETHOD(Showing)() PURE;
  STDMETHOD(Hiding)() PURE;
  STDMETHOD(GetInfo)(IMINFO * pimi) PURE;
  STDMETHOD(ReceiveSipInfo)(SIPINFO * psi) PURE;
  STDMETHOD(RegisterCallback)(IIMCallback * lpIMCallback) PURE;
  STDMETHOD(GetImData)(DWORD dwSize, void* pvImData) PURE;
  STDMETHOD(SetImData)(DWORD dwSize, void* pvImData) PURE;
  STDMETHOD(UserOptionsDlg)(HWND hwndParent) PURE;
};
#endif
