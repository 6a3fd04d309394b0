// The Soft Input Panel: the records and interfaces between the input-panel manager and an input method.
#pragma once

#include "com.h"
#include "types.h"

// Defines how an on-screen keyboard and its manager talk in both directions. The manager drives
// the input method through IInputMethod and hands it an IIMCallback in RegisterCallback, through
// which the method sends keys and text back. IMINFO and SIPINFO carry the panel's images, flags
// and rectangles between them.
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
  // Has no type of its own; dwImDataSize gives its length in bytes.
  void* pvImData;
} SIPINFO, *PSIPINFO;

#ifdef __cplusplus
extern "C" {
#endif
extern const IID IID_IInputMethod;
extern const IID IID_IIMCallback;
#ifdef __cplusplus
}

interface IIMCallback : public IUnknown {
  STDMETHOD(SetImInfo)(IMINFO * pimi) PURE;
  STDMETHOD(SendVirtualKey)(BYTE bVk, DWORD dwFlags) PURE;
  STDMETHOD(SendCharEvents)(UINT uVk, UINT uKeyFlags, UINT uChars, UINT * puShift, UINT * puChars) PURE;
  STDMETHOD(SendString)(BSTR ptszStr, DWORD dwChars) PURE;
};

// The order of the methods fixes their slots in the vtable, so inserting or moving one breaks
// callers built against the old order.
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
