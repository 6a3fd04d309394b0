// The platform as the components see it on the desktop: the desktop SDK's own declarations, then
// what only the handheld platform has (wince/handheld.h, the same file the unit's programs see),
// whose bodies are the library `handheld` beside this header.
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
// A program written for the device (built by the installed SDK, UNIT_DEVICE_PROGRAM) keeps the
// min and max macros that the device's headers define; the components and tests do without.
#if !defined(NOMINMAX) && !defined(UNIT_DEVICE_PROGRAM)
#define NOMINMAX
#endif

#include <windows.h>
#include <winioctl.h>
#include <objbase.h>
#include <windowsx.h>

// The handheld platform's entry points: a program's WinMain takes its command line in UTF-16
// (the desktop calls that wWinMain), and a DLL's DllMain is found by its C name.
#define WinMain wWinMain
#ifdef __cplusplus
extern "C" {
#endif
BOOL WINAPI DllMain(HANDLE hinstDLL, DWORD dwReason, LPVOID lpvReserved);
#ifdef __cplusplus
}
#endif

#include "../wince/handheld.h"
