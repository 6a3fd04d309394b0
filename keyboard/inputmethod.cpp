// The input-method object: its construction and IUnknown, and the methods through which the
// input-panel manager selects, shows, sizes and feeds the keyboard. Select and Deselect own the
// keyboard window and the two layer images it is drawn from.
#include "digipad.h"

static const WCHAR s_szClassName[] = TEXT("A523DFC7-1A7E-4af6-991A-510E75847828 - MicrosoftIMWndClass");

CInputMethod::CInputMethod(IUnknown *pUnkOuter, HINSTANCE hInstance)
{
    IM_TRACE(TRACE_ENTRY, (TEXT("+CInputMethod::CInputMethod(0x%08X, 0x%08X)\r\n"),
                           (DWORD)(UINT_PTR)pUnkOuter, (DWORD)(UINT_PTR)hInstance));
    m_cRef = 0;
    g_cRefDll++;
    m_pUnkOuter = pUnkOuter ? pUnkOuter : static_cast<IUnknown *>(this);
}

// The window and the drawing resources belong to Deselect (which the last Release of a selected
// object runs first), and the callback stays registered.
CInputMethod::~CInputMethod()
{
    IM_TRACE(TRACE_ENTRY, (TEXT("+CInputMethod::~CInputMethod()\r\n")));
    g_cRefDll--;
}

STDMETHODIMP CInputMethod::QueryInterface(REFIID riid, void **ppv)
{
    // The identifier is shown by its first two words, Data1 and then Data2 | Data3 << 16.
    IM_TRACE(TRACE_ENTRY, (TEXT("+CInputMethod::QueryInterface(0x%08X, 0x%08X)\r\n"), (DWORD)riid.Data1,
                           (DWORD)riid.Data2 | ((DWORD)riid.Data3 << 16)));
    if (!ppv)
    {
        return E_POINTER;
    }
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IInputMethod))
    {
        *ppv = static_cast<IInputMethod *>(this);
        AddRef();
        return S_OK;
    }
    IM_TRACE(TRACE_QUERY, (TEXT("CInputMethod::QueryInterface : Error Ret\r\n")));
    *ppv = NULL;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CInputMethod::AddRef()
{
    IM_TRACE(TRACE_ENTRY, (TEXT("+CInputMethod::AddRef()\r\n")));
    return (ULONG)++m_cRef;
}

STDMETHODIMP_(ULONG) CInputMethod::Release()
{
    IM_TRACE(TRACE_ENTRY, (TEXT("+CInputMethod::Release()\r\n")));
    if (--m_cRef != 0)
    {
        return (ULONG)m_cRef;
    }
    // Released while still selected: the window goes with the object, as Deselect takes it.
    // Left behind, it would outlive its procedure once the library is unloaded.
    if (g_pSelectedIM == this)
    {
        Deselect();
    }
    delete this;
    return 0;
}

// A second Select without Deselect finds the class still registered and fails, leaving the
// window and images of the first one in place. Failures to make the device contexts, load the
// images or create the window are not detected; drawing then fails quietly.
STDMETHODIMP CInputMethod::Select(HWND hwndSip)
{
    IM_TRACE(TRACE_ENTRY, (TEXT("+CInputMethod::Select(0x%08X)\r\n"), (DWORD)(UINT_PTR)hwndSip));
    IM_TRACE(TRACE_DETAIL, (TEXT("CInputMethod::Select\r\n")));

    WNDCLASSW wc;
    memset(&wc, 0, sizeof(wc));
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = IM_WndProc;
    wc.hInstance = g_hInstance;
    wc.lpszClassName = s_szClassName;
    if (!RegisterClassW(&wc))
    {
        return E_FAIL;
    }

    g_hdcLatin = CreateCompatibleDC(NULL);
    g_hdcCyrillic = CreateCompatibleDC(NULL);
    g_hbmLatin = LoadBitmapW(g_hInstance, MAKEINTRESOURCEW(IDB_LATIN));
    g_hbmCyrillic = LoadBitmapW(g_hInstance, MAKEINTRESOURCEW(IDB_CYRILLIC));
    g_hbmLatinOld = (HBITMAP)SelectObject(g_hdcLatin, g_hbmLatin);
    g_hbmCyrillicOld = (HBITMAP)SelectObject(g_hdcCyrillic, g_hbmCyrillic);

    // Created hidden and small; ReceiveSipInfo fits it to the panel.
    g_hwndIM = CreateWindowExW(0, s_szClassName, TEXT(""), WS_CHILD, 100, 0, 10, 10, hwndSip, NULL,
                               g_hInstance, NULL);

    InvalidateRect(g_hwndIM, NULL, TRUE);
    UpdateWindow(g_hwndIM);
    // Shown without activation, so the application being typed into keeps the focus.
    ShowWindow(g_hwndIM, SW_SHOWNOACTIVATE);
    g_pSelectedIM = this;
    return S_OK;
}

// Deselect lets go of each handle once and forgets it.
static void IM_DeleteBitmap(HBITMAP *phbm)
{
    if (*phbm)
    {
        DeleteObject(*phbm);
        *phbm = NULL;
    }
}

static void IM_DeleteDC(HDC *phdc)
{
    if (*phdc)
    {
        DeleteDC(*phdc);
        *phdc = NULL;
    }
}

// The latched Shift, Ctrl and Alt go up first, for the application that keeps the focus. Each
// handle is forgotten as it is let go, so that a second Deselect deletes nothing: where handle
// values are reused, a stale one may by then name another program's object. The layer and the
// callback stay as they are; a latched Caps Lock stays latched.
STDMETHODIMP CInputMethod::Deselect()
{
    IM_TRACE(TRACE_ENTRY, (TEXT("+CInputMethod::Deselect()\r\n")));

    IM_ReleaseLatchedModifiers();

    if (g_hdcLatin)
    {
        SelectObject(g_hdcLatin, g_hbmLatinOld);
    }
    if (g_hdcCyrillic)
    {
        SelectObject(g_hdcCyrillic, g_hbmCyrillicOld);
    }
    g_hbmLatinOld = NULL;
    g_hbmCyrillicOld = NULL;
    IM_DeleteBitmap(&g_hbmLatin);
    IM_DeleteBitmap(&g_hbmCyrillic);
    IM_DeleteDC(&g_hdcLatin);
    IM_DeleteDC(&g_hdcCyrillic);
    if (g_hwndIM)
    {
        DestroyWindow(g_hwndIM);
        g_hwndIM = NULL;
    }
    UnregisterClassW(s_szClassName, g_hInstance);
    g_pSelectedIM = NULL;
    return S_OK;
}

// The language is looked up at every showing, so a layer chosen with the language key lasts
// only until the panel is shown again.
STDMETHODIMP CInputMethod::Showing()
{
    g_bRussianLayout = IM_IsRussianLanguage();
    IM_TRACE(TRACE_ENTRY, (TEXT("+CInputMethod::Showing() \r\n")));
    IM_RedrawKeyboard();
    return S_OK;
}

STDMETHODIMP CInputMethod::Hiding()
{
    IM_TRACE(TRACE_ENTRY, (TEXT("+CInputMethod::Hiding()\r\n")));
    return S_OK;
}

// Asks for a docked panel 465 x 161, anchored where the caller's rectangle begins; cbSize and
// the rectangle's left and top stay as the caller set them.
STDMETHODIMP CInputMethod::GetInfo(IMINFO *pimi)
{
    IM_TRACE(TRACE_ENTRY, (TEXT("+CInputMethod::GetInfo()\r\n")));
    if (!pimi)
    {
        return E_POINTER;
    }

    pimi->hImageNarrow = NULL;
    pimi->hImageWide = NULL;
    pimi->iNarrow = 0;
    pimi->iWide = 0;
    pimi->fdwFlags = SIPF_DOCKED;
    pimi->rcSipRect.right = pimi->rcSipRect.left + PANEL_WIDTH;
    pimi->rcSipRect.bottom = pimi->rcSipRect.top + KEYBOARD_HEIGHT;

    if (g_pCallback)
    {
        g_pCallback->SetImInfo(pimi);
    }

    // Without a window InvalidateRect would repaint every window on the screen.
    if (g_hwndIM)
    {
        InvalidateRect(g_hwndIM, NULL, TRUE);
        UpdateWindow(g_hwndIM);
    }
    return S_OK;
}

STDMETHODIMP CInputMethod::ReceiveSipInfo(SIPINFO *psi)
{
    IM_TRACE(TRACE_ENTRY, (TEXT("+CInputMethod::ReceiveSipInfo()\r\n")));
    if (!psi)
    {
        return E_POINTER;
    }

    const RECT *prc = &psi->rcSipRect;
    IM_TRACE(TRACE_DETAIL, (TEXT("MIM: ReceiveSipInfo!!!  ltrb: %d %d %d %d\r\n"), (int)prc->left,
                            (int)prc->top, (int)prc->right, (int)prc->bottom));
    MoveWindow(g_hwndIM, 0, 0, prc->right - prc->left, prc->bottom - prc->top, FALSE);
    return S_OK;
}

// The pointer is kept as handed, without a reference: the input-panel manager keeps the callback
// alive for as long as the keyboard may use it.
STDMETHODIMP CInputMethod::RegisterCallback(IIMCallback *lpIMCallback)
{
    IM_TRACE(TRACE_ENTRY,
             (TEXT("+CInputMethod::RegisterCallback(0x%08X)\r\n"), (DWORD)(UINT_PTR)lpIMCallback));
    g_pCallback = lpIMCallback;
    return S_OK;
}

STDMETHODIMP CInputMethod::GetImData(DWORD dwSize, void *pvImData)
{
    IM_TRACE(TRACE_ENTRY,
             (TEXT("+CInputMethod::GetImData(%d, 0x%08X)\r\n"), (int)dwSize, (DWORD)(UINT_PTR)pvImData));
    return E_NOTIMPL;
}

// The keyboard keeps no data of the panel's.
STDMETHODIMP CInputMethod::SetImData(DWORD dwSize, void *pvImData)
{
    IM_TRACE(TRACE_ENTRY,
             (TEXT("+CInputMethod::SetImData(%d, 0x%08X)\r\n"), (int)dwSize, (DWORD)(UINT_PTR)pvImData));
    return S_OK;
}

// The keyboard has no options dialog.
STDMETHODIMP CInputMethod::UserOptionsDlg(HWND hwndParent)
{
    IM_TRACE(TRACE_ENTRY, (TEXT("+CInputMethod::UserOptionsDlg(0x%08X)\r\n"), (DWORD)(UINT_PTR)hwndParent));
    return E_NOTIMPL;
}
