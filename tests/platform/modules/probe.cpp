// A small unit DLL for the loader's tests: exports by ordinal and keeps a static.
#include "wince.h"

static int s_calls;

BOOL WINAPI DllMain(HANDLE, DWORD dwReason, LPVOID)
{
    NKDbgPrintfW(TEXT("probe: DllMain %u\r\n"), dwReason);
    return TRUE;
}

extern "C" int WINAPI ProbeCall(void)
{
    return ++s_calls;
}
