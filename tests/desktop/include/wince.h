// The desktop's platform as the conformance tests see it: platform/desktop/wince.h, and the
// 32-bit GWL_USERDATA that the 64-bit desktop SDK leaves out (GetWindowLongW still takes it there;
// the 32-bit GWL_WNDPROC it refuses, and the tests that use it are built on the unit only).
#pragma once
#include_next "wince.h"
#ifndef GWL_USERDATA
#define GWL_USERDATA (-21)
#endif
