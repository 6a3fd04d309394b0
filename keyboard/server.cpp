// The in-process server: the entry point, the exports, the class factory and the count of live
// objects and locks that decides when the library may be unloaded.
#include <new>

#include "digipad.h"

// {A523DFC7-1A7E-4AF6-991A-510E75847828}
extern "C" const CLSID CLSID_DigipadIM = {
    0xA523DFC7, 0x1A7E, 0x4AF6, {0x99, 0x1A, 0x51, 0x0E, 0x75, 0x84, 0x78, 0x28}};

// Counts are plain increments: the input-panel manager calls the library on one thread.
int g_cRefDll = 0;

CClassFactory::CClassFactory(REFCLSID rclsid)
{
    g_cRefDll++;
    m_cRef = 1;
    memcpy(&m_clsid, &rclsid, sizeof(m_clsid));
}

CClassFactory::~CClassFactory()
{
    g_cRefDll--;
}

STDMETHODIMP CClassFactory::QueryInterface(REFIID riid, void **ppv)
{
    if (!ppv)
    {
        return E_POINTER;
    }
    *ppv = NULL;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory))
    {
        *ppv = static_cast<IClassFactory *>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CClassFactory::AddRef()
{
    return (ULONG)++m_cRef;
}

STDMETHODIMP_(ULONG) CClassFactory::Release()
{
    if (--m_cRef != 0)
    {
        return (ULONG)m_cRef;
    }
    delete this;
    return 0;
}

STDMETHODIMP CClassFactory::CreateInstance(IUnknown *pUnkOuter, REFIID riid, void **ppv)
{
    if (ppv)
    {
        *ppv = NULL;
    }
    if (pUnkOuter)
    {
        return CLASS_E_NOAGGREGATION;
    }
    if (!IsEqualCLSID(m_clsid, CLSID_DigipadIM))
    {
        return E_FAIL;
    }

    CInputMethod *pIM = new (std::nothrow) CInputMethod(NULL, g_hInstance);
    if (!pIM)
    {
        return E_FAIL;
    }

    // The object starts at count 0, so a successful query leaves the caller the only reference.
    // After a refused query nothing refers to it, and it goes at once so that g_cRefDll is back
    // where it was and the library can still be unloaded.
    HRESULT hr = pIM->QueryInterface(riid, ppv);
    if (FAILED(hr))
    {
        delete pIM;
    }
    return hr;
}

// Locks have no lower bound: an unmatched unlock leaves the library pinned until a later lock.
STDMETHODIMP CClassFactory::LockServer(BOOL fLock)
{
    if (fLock)
    {
        g_cRefDll++;
    }
    else
    {
        g_cRefDll--;
    }
    return S_OK;
}

BOOL WINAPI DllMain(HANDLE hinstDLL, DWORD dwReason, LPVOID lpvReserved)
{
    UNREFERENCED_PARAMETER(lpvReserved);
    if (dwReason == DLL_PROCESS_ATTACH)
    {
        g_hInstance = (HINSTANCE)hinstDLL;
    }
    return TRUE;
}

// A factory is handed out for any class identifier; CreateInstance refuses all but ours.
STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID *ppv)
{
    CClassFactory *pcf = new (std::nothrow) CClassFactory(rclsid);
    if (!pcf)
    {
        return E_OUTOFMEMORY;
    }

    // Give up the construction reference: after a successful query the caller holds the only
    // one, after a refused query the factory is destroyed here.
    HRESULT hr = pcf->QueryInterface(riid, ppv);
    pcf->Release();
    return hr;
}

STDAPI DllCanUnloadNow(void)
{
    return (g_cRefDll == 0) ? S_OK : S_FALSE;
}
