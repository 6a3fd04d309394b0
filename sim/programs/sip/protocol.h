// The input-panel manager's window and the messages that show, hide and switch the panel, as
// the front end, the scenarios, the tests and the platform's Sip calls send them. Shared by the
// program and the host side; the platform's calls have their copy of the class and of the
// messages they send in host/windows/input_panel.h, held equal to these by a test.
#pragma once

#include "wince.h"

namespace sip {

// The panel window: a top-level window at the bottom of the screen that hosts the input
// method's window.
inline constexpr const WCHAR* kPanelClass = u"SipWndClass";
inline constexpr const WCHAR* kPanelTitle = u"SIP";

// Sent to the panel window; each returns TRUE when the panel is in the asked state afterwards.
inline constexpr UINT kShow = WM_USER + 1;  // show the panel (the input method's Showing)
inline constexpr UINT kHide = WM_USER + 2;  // hide it (Hiding)
inline constexpr UINT kOff = WM_USER + 3;   // switch the input method off and unload it
inline constexpr UINT kOn = WM_USER + 4;    // load and select the input method again
// Returns the kState* bits below.
inline constexpr UINT kQuery = WM_USER + 5;
// SHSipPreference: SIP_DOWN lowers the panel once kDownDelayMs have passed without a SIP_UP or
// SIP_UNCHANGED (wParam: the asking window; an input dialog's SIP_DOWN is ignored), SIP_UNCHANGED
// drops a pending lowering, SIP_INPUTDIALOG marks wParam as an input dialog. Each returns TRUE.
inline constexpr UINT kHideLater = WM_USER + 6;
inline constexpr UINT kKeep = WM_USER + 7;
inline constexpr UINT kInputDialog = WM_USER + 8;
inline constexpr UINT kDownDelayMs = 100;

inline constexpr LRESULT kStateOn = 1;     // an input method is loaded and selected
inline constexpr LRESULT kStateShown = 2;  // the panel is shown

}  // namespace sip
