// An IIMCallback that its owner holds for as long as the input method may call it: references
// change nothing, and it answers for IUnknown and IIMCallback with itself. The panel's callback
// and the keyboard tests' recording one are both such objects.
#pragma once

#include "wince.h"

namespace sip {

class HeldCallback : public IIMCallback {
 public:
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IIMCallback)) {
      *ppv = static_cast<IIMCallback*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return 1; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
};

}  // namespace sip
