// A desktop program's entry point: with a narrow command line it is another function than the
// unit's WinMain, so the module would have none.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
