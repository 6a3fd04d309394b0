#include "callback.h"

#include <vector>

namespace sip {
namespace {

// PostKeybdMessage's window for "whichever window has the keyboard focus".
const HWND kFocusWindow = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

}  // namespace

STDMETHODIMP PanelCallback::SetImInfo(IMINFO* pimi) {
  if (!pimi) return E_INVALIDARG;
  if (onInfo_) onInfo_(*pimi);
  return S_OK;
}

STDMETHODIMP PanelCallback::SendVirtualKey(BYTE bVk, DWORD dwFlags) {
  keybd_event(bVk, 0, dwFlags, 0);
  return S_OK;
}

STDMETHODIMP PanelCallback::SendCharEvents(UINT uVk, UINT uKeyFlags, UINT uChars, UINT* puShift, UINT* puChars) {
  if (uChars && (!puShift || !puChars)) return E_INVALIDARG;
  return PostKeybdMessage(kFocusWindow, uVk, uKeyFlags, uChars, puShift, puChars) ? S_OK : E_FAIL;
}

// A string goes out as its characters without a virtual key, each typed as a key going down.
STDMETHODIMP PanelCallback::SendString(BSTR ptszStr, DWORD dwChars) {
  if (dwChars == 0) return S_OK;
  if (!ptszStr) return E_INVALIDARG;
  std::vector<UINT> shift(dwChars, KeyStateDownFlag);
  std::vector<UINT> chars(ptszStr, ptszStr + dwChars);
  return PostKeybdMessage(kFocusWindow, 0, KeyStateDownFlag, dwChars, shift.data(), chars.data()) ? S_OK : E_FAIL;
}

}  // namespace sip
