// <tchar.h> of the device: the generic text names, which a program built with UNICODE (as the
// device's programs are) takes as the wide forms.
#pragma once

#include "windows.h"

#define __T(s) __TEXT(s)

#define _tcslen wcslen
#define _tcscpy wcscpy
#define _tcsncpy wcsncpy
#define _tcscat wcscat
#define _tcsncat wcsncat
#define _tcscmp wcscmp
#define _tcsncmp wcsncmp
#define _tcsicmp _wcsicmp
#define _tcsnicmp _wcsnicmp
#define _tcsstr wcsstr
#define _tcschr wcschr
#define _tcsrchr wcsrchr
#define _ttol _wtol
#define _ttoi _wtoi
#define _tWinMain WinMain
