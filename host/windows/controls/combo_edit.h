// The edit field of a CBS_DROPDOWN combo box: an EDIT control of the combo box's own (identifier
// 1001, as the platform's), in the field left of the button, whose keys for the list go to the
// combo box and whose notifications the combo box passes on as CBN_ codes.
#pragma once

#include "wince.h"

namespace unit::controls {

inline constexpr int kComboEditId = 1001;

// Makes the field's edit control inside `area` (the combo box's client coordinates) for a combo
// box of `style`.
HWND MakeComboEdit(HWND combo, DWORD style, const RECT& area, HINSTANCE instance);
// The CBN_ code for an EN_ code of the field (0 for none); a change of the text is not told while
// the combo box sets it itself (`setting`).
int ComboCodeFor(int editCode, bool setting);

}  // namespace unit::controls
