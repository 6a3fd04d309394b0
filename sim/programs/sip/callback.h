// The panel's IIMCallback: what the input method hands it goes to the window that has the
// keyboard focus, as key events and characters of the platform's keyboard input.
#pragma once

#include <functional>

#include "held_callback.h"
#include "wince.h"

namespace sip {

class PanelCallback final : public HeldCallback {
 public:
  // Called when the input method asks for another panel size or docking.
  using InfoHandler = std::function<void(const IMINFO&)>;
  explicit PanelCallback(InfoHandler onInfo) : onInfo_(std::move(onInfo)) {}

  STDMETHOD(SetImInfo)(IMINFO* pimi) override;
  STDMETHOD(SendVirtualKey)(BYTE bVk, DWORD dwFlags) override;
  STDMETHOD(SendCharEvents)(UINT uVk, UINT uKeyFlags, UINT uChars, UINT* puShift, UINT* puChars) override;
  STDMETHOD(SendString)(BSTR ptszStr, DWORD dwChars) override;

 private:
  InfoHandler onInfo_;
};

}  // namespace sip
