// <mmsystem.h> of the device: the platform as <windows.h> gives it (PlaySound among it).
#pragma once

#include "windows.h"
