// The input panel as the platform's calls reach it: the panel manager's window, the requests it
// answers, and the SIPINFO record made from what the window and the work area show. The manager
// (sim/programs/sip) keeps its side of the requests in its protocol.h; a test holds the two equal.
#pragma once

#include "wince.h"

namespace unit::windows::panel {

inline constexpr const WCHAR* kClass = u"SipWndClass";

// Sent to the panel window; the first four answer TRUE when the panel is in the asked state.
inline constexpr UINT kShow = WM_USER + 1;
inline constexpr UINT kHide = WM_USER + 2;
inline constexpr UINT kQuery = WM_USER + 5;  // kStateOn | kStateShown
// SHSipPreference: lower the panel once its timer has gone off (wParam: the asking window, whose
// SIP_INPUTDIALOG makes it ignored); keep it where it is, dropping a pending lowering; mark wParam
// as an input dialog.
inline constexpr UINT kHideLater = WM_USER + 6;
inline constexpr UINT kKeep = WM_USER + 7;
inline constexpr UINT kInputDialog = WM_USER + 8;

inline constexpr LRESULT kStateOn = 1;
inline constexpr LRESULT kStateShown = 2;

// The panel manager's window, or null when no manager runs.
HWND Window();
// Sends a request to the panel; false with ERROR_NOT_SUPPORTED when there is no panel, or
// ERROR_NOT_READY when it could not do it (no input method is loaded).
bool Request(UINT message, WPARAM wParam = 0);

// The record of SipGetInfo: checks its size and that it asks for no input-method data (the unit's
// input methods keep none); false with the error otherwise.
bool GetInfo(SIPINFO* info);
// SipSetInfo: the panel shown or hidden as fdwFlags says; its place and size are the input
// method's, which a program cannot change.
bool SetInfo(const SIPINFO* info);

// The largest part of the work area that the panel leaves uncovered (the whole work area when the
// panel is hidden or lies outside it).
RECT VisibleDesktop(const RECT& workArea, const RECT& panel, bool shown);

}  // namespace unit::windows::panel
