// <windows.h> as a program written for the device includes it: the whole platform, with the
// generic names of its wide calls and records (CreateWindow for CreateWindowW, WNDCLASS for
// WNDCLASSW), since the device's programs are built with UNICODE. C and C++ alike; the resource
// compiler reads its constants. Every other header of this folder gives the same.
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif

#include "../wince.h"
#include "../wince/generic.h"
