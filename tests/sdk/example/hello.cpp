// A unit program built outside the repository: its title from its resources, its greeting from a
// static library of the project's own.
#include "wince.h"

#include "greeting.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int)
{
    WCHAR szTitle[32];
    LoadStringW(hInstance, 1, szTitle, 32);
    NKDbgPrintfW(TEXT("[HELLO] %s: %s\r\n"), szTitle, Greeting());
    return 0;
}
