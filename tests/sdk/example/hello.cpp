// A unit program built outside the repository.
#include "wince.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int)
{
    WCHAR szTitle[32];
    LoadStringW(hInstance, 1, szTitle, 32);
    NKDbgPrintfW(TEXT("%s\r\n"), szTitle);
    return 0;
}
