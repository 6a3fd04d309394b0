// A small unit program for the loader's tests: counts its starts in a static.
#include "wince.h"

static int s_starts;

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int nCmdShow)
{
    ++s_starts;
    NKDbgPrintfW(TEXT("counter: start %d, command line \"%s\", show %d, module %d\r\n"), s_starts, lpCmdLine,
                 nCmdShow, hInstance != NULL);
    if (lpCmdLine && lpCmdLine[0] == 'w')
        Sleep(1000);
    return 40 + s_starts;
}
