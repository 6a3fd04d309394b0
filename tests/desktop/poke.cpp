// poke CLASS MESSAGE [WPARAM [LPARAM]]: posts a message to the top-level window of a class, as
// another program of the unit would. Exits 0 when it was posted, 1 when there is no such window.
#include <cstdio>
#include <cwchar>

#include "wince.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: poke CLASS MESSAGE [WPARAM [LPARAM]]\n");
    return 2;
  }
  HWND window = FindWindowW(argv[1], NULL);
  if (!window) {
    fprintf(stderr, "poke: no window of class %ls\n", argv[1]);
    return 1;
  }
  UINT message = static_cast<UINT>(wcstoul(argv[2], NULL, 0));
  WPARAM wParam = argc > 3 ? static_cast<WPARAM>(wcstoul(argv[3], NULL, 0)) : 0;
  LPARAM lParam = argc > 4 ? static_cast<LPARAM>(wcstol(argv[4], NULL, 0)) : 0;
  return PostMessageW(window, message, wParam, lParam) ? 0 : 1;
}
