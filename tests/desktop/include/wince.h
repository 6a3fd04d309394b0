// The desktop's platform as the conformance tests see it: platform/desktop/wince.h, and the
// 32-bit window-long indexes that the 64-bit desktop SDK leaves out. GetWindowLongW still takes
// GWL_USERDATA there; GWL_WNDPROC it refuses (a row of docs/platforms.md).
#pragma once
#include_next "wince.h"
#ifndef GWL_WNDPROC
#define GWL_WNDPROC (-4)
#endif
#ifndef GWL_USERDATA
#define GWL_USERDATA (-21)
#endif
