// <aygshell.h> of the device, which the desktop SDK does not have: the platform as desktop/wince.h
// gives it, with what only the handheld platform has.
#pragma once

#include "../wince.h"
