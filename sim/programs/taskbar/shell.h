// The taskbar's side of what the window manager tells the shell (host/windows/shell.h holds the
// platform's copy, held equal to this by a test): its class, and the registered message that
// brings it each new foreground window in wParam.
#pragma once

#include "wince.h"

#define TASKBAR_CLASS TEXT("HHTaskBar")
#define TASKBAR_FOREGROUND_MESSAGE TEXT("HHTaskBar.Foreground")
