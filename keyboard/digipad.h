// Digipad: the module's shared declarations. The module state lives once per loaded module;
// every file of the keyboard reaches it through the externs below.
#pragma once

#include "wince.h"
#include "keytable.h"

// Trace switches in g_dwTraceMask. Nothing sets the mask, so the traces stay silent unless a
// developer patches it in a debugger.
#define TRACE_DETAIL 0x0002 // hit test, key found or not, Select, window placement
#define TRACE_PEN 0x0004    // pen messages
#define TRACE_ENTRY 0x2000  // method entry
#define TRACE_QUERY 0x8000  // refused interface query

#define IM_TRACE(bit, args) ((g_dwTraceMask & (bit)) ? NKDbgPrintfW args : (void)0)

// Keyboard geometry.
#define KEYBOARD_WIDTH 462
#define KEYBOARD_HEIGHT 161
#define PANEL_WIDTH 465       // the width reported to the input panel
#define UPPER_CASE_OFFSET 166 // y of the upper-case keyboard within a layer image

// Bitmap resources of the two layers.
#define IDB_LATIN 500
#define IDB_CYRILLIC 501

// Text encodings of the language files.
#define TEXT_ENC_INVALID 0
#define TEXT_ENC_ANSI 1
#define TEXT_ENC_UTF8 2
#define TEXT_ENC_UTF16LE 3
#define TEXT_ENC_UTF16BE 4

#define LANGUAGE_COUNT 22

// ---------------------------------------------------------------------------------------------
// Module state

class CInputMethod;

extern BOOL g_bRussianLayout;    // layer in force: 1 Cyrillic, 0 Latin
extern IIMCallback *g_pCallback; // the input panel's callback; held without a reference
extern BOOL g_bShift;
extern BOOL g_bCtrl;
extern BOOL g_bAlt;
extern BOOL g_bCapsLock;
extern int g_nPressedKeys; // keys that carry KF_DOWN
extern int g_nHitRow;      // row and slot of the last key the hit test found
extern int g_nHitColumn;
extern KeyRecord *g_pCapturedKey; // the key that the next button-up sends
extern RECT g_rcCapturedKey;      // pen point on the way into the hit test, then the key's rectangle
extern int g_nPenX;
extern int g_nPenY;
extern BOOL g_bIgnoreButtonUp;
extern HWND g_hwndIM;
extern CInputMethod *g_pSelectedIM; // the object whose Select made the window; null when none
extern HDC g_hdcLatin;
extern HBITMAP g_hbmLatin;
extern HBITMAP g_hbmLatinOld;
extern HDC g_hdcCyrillic;
extern HBITMAP g_hbmCyrillic;
extern HBITMAP g_hbmCyrillicOld;
extern DWORD g_dwTraceMask;
extern int g_cRefDll; // live objects plus server locks
extern HINSTANCE g_hInstance;
extern int g_cchText;    // length in units of the language file being read
extern WCHAR *g_pszText; // its decoded text; null between reads

extern const WCHAR *const g_apszLanguageNames[LANGUAGE_COUNT];
extern const WCHAR *const g_apszLanguageFiles[LANGUAGE_COUNT];

extern "C" const CLSID CLSID_DigipadIM;

// ---------------------------------------------------------------------------------------------
// Hit test

KeyRecord *IM_FindKey(RECT *prc);
void IM_GetKeyRect(int nRow, int nSlot, RECT *prc);

// Pen input and key events

LRESULT CALLBACK IM_WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT IM_OnPenMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL IM_KeyEvent(BOOL bDown, KeyRecord *pKey, const RECT *prc);
void IM_ReleaseLatchedModifiers(void);

// Drawing

void IM_DrawArea(HDC hdc, const RECT *prc);
void IM_DrawKey(const RECT *prc, BOOL bPressed);
void IM_RedrawKeyboard(void);

// Language detection

BOOL IM_IsRussianLanguage(void);
BOOL IM_IsRussianInRegistry(void);
BOOL IM_IsRussianInFiles(void);
int IM_ReadLanguageFile(LPCWSTR pszFile, LPCWSTR pszKey);
BOOL IM_GetOemPath(WCHAR *pszPath);
int IM_DetectTextEncoding(const BYTE *pb, int cb);
BOOL IM_AnsiToUnicode(const BYTE *pb, int cb);
void IM_UpcaseAscii(WCHAR *psz);

// ---------------------------------------------------------------------------------------------
// COM objects

class CClassFactory : public IClassFactory
{
  public:
    CClassFactory(REFCLSID rclsid);

    STDMETHOD(QueryInterface)(REFIID riid, void **ppv);
    STDMETHOD_(ULONG, AddRef)();
    STDMETHOD_(ULONG, Release)();
    STDMETHOD(CreateInstance)(IUnknown *pUnkOuter, REFIID riid, void **ppv);
    STDMETHOD(LockServer)(BOOL fLock);
    virtual ~CClassFactory();

  private:
    LONG m_cRef;
    CLSID m_clsid;
};

// Only ever destroyed as itself, by its own Release or by the factory that made it; the
// interface has no virtual destructor.
class CInputMethod final : public IInputMethod
{
  public:
    CInputMethod(IUnknown *pUnkOuter, HINSTANCE hInstance);
    ~CInputMethod();

    STDMETHOD(QueryInterface)(REFIID riid, void **ppv);
    STDMETHOD_(ULONG, AddRef)();
    STDMETHOD_(ULONG, Release)();

    STDMETHOD(Select)(HWND hwndSip);
    STDMETHOD(Deselect)();
    STDMETHOD(Showing)();
    STDMETHOD(Hiding)();
    STDMETHOD(GetInfo)(IMINFO *pimi);
    STDMETHOD(ReceiveSipInfo)(SIPINFO *psi);
    STDMETHOD(RegisterCallback)(IIMCallback *lpIMCallback);
    STDMETHOD(GetImData)(DWORD dwSize, void *pvImData);
    STDMETHOD(SetImData)(DWORD dwSize, void *pvImData);
    STDMETHOD(UserOptionsDlg)(HWND hwndParent);

  private:
    LONG m_cRef;
    IUnknown *m_pUnkOuter;
};
