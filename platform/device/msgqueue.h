// <msgqueue.h> of the device: the platform as <windows.h> gives it.
#pragma once

#include "windows.h"
