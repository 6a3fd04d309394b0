// What a combo box and its drop-down list (a LISTBOX) say to each other.
#pragma once

#include "wince.h"

namespace unit::controls {

// Sent by a drop-down list to its combo box when the pen is lifted from it: wParam TRUE when it
// was lifted on the list (its current item is the choice), FALSE elsewhere.
inline constexpr UINT kComboListClosed = WM_USER + 0x7F01;

// Makes `list` the drop-down list of `combo`: its notifications go to the combo box, always,
// and it neither takes the focus nor keeps the pen after it is lifted.
void AttachToCombo(HWND list, HWND combo);

// The list has just opened under the pen that is down on its combo box: it takes the pen, and
// the item the pen is lifted on is the choice.
void TrackFromCombo(HWND list);

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace unit::controls
