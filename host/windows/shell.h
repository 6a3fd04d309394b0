// What the window manager tells the shell: the taskbar's window (class "HHTaskBar") is posted the
// registered message kForegroundMessage, wParam the new foreground window (or null), each time the
// foreground window changes, so that it can lie under a full-screen window while that is active,
// as the shell's own detection of full-screen windows does. The taskbar (sim/programs/taskbar)
// keeps its copy of the names in its shell.h; a test holds the two equal.
#pragma once

#include "wince.h"

namespace unit::windows {

class Window;

namespace shell {

inline constexpr const WCHAR* kTaskbarClass = u"HHTaskBar";
inline constexpr const WCHAR* kForegroundMessage = u"HHTaskBar.Foreground";

void TellForeground(const Window* window);

}  // namespace shell
}  // namespace unit::windows
