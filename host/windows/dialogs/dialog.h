// The dialog manager: dialog windows made from templates, the class procedure every dialog has
// (DefDlgProcW, which calls the program's DLGPROC first), the modal loop of DialogBox, and what
// the host needs to answer a dialog from outside.
#pragma once

#include <string_view>

#include "windows/dialogs/template.h"

namespace unit::windows {

// Makes the dialog and its controls and sends WM_INITDIALOG; null when the template is refused or
// a control cannot be made. `modal` leaves it hidden for the modal loop to show.
HWND CreateDialogCore(HINSTANCE instance, const DialogTemplate& dialog, HWND parent, DLGPROC proc, LPARAM param,
                      bool modal);
// Shows a dialog made with `modal` and runs its loop until EndDialog; its owner takes no input
// meanwhile. The result EndDialog gave, or -1 when the dialog could not be made.
INT_PTR RunModal(HWND dialog, HWND owner);
// EndDialog's work: false when `hwnd` is no dialog.
bool EndDialogCore(HWND hwnd, INT_PTR result);
// Whether the window is a dialog of the dialog manager's.
bool IsDialog(HWND hwnd);

// For the host: the uppermost visible dialog (null when none), and a tap on its button whose
// text (without its '&' marks) is `label`, as BM_CLICK does it. False when there is no such
// enabled button.
HWND FindDialog();
bool PressDialogButton(HWND dialog, std::u16string_view label);

// The dialog base units of the unit's dialog font: the average character width and the height.
SIZE DialogBaseUnits();

}  // namespace unit::windows
