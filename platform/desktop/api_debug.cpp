// NKDbgPrintfW on the desktop: the line goes to the debugger, as OutputDebugStringW sends it, and to
// the program's standard error in UTF-8, one line each, where a test or a console reads it.
#include <stdarg.h>

#include "wince.h"

namespace {

// As the handheld platform formats it: at most 1024 characters with the terminator.
constexpr int kLineLimit = 1024;

void WriteToStandardError(const WCHAR* text, int length) {
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error == NULL || error == INVALID_HANDLE_VALUE) return;
  char bytes[kLineLimit * 3 + 2];
  int size = length > 0 ? WideCharToMultiByte(CP_UTF8, 0, text, length, bytes, sizeof(bytes) - 1, NULL, NULL) : 0;
  bytes[size++] = '\n';
  DWORD written = 0;
  WriteFile(error, bytes, static_cast<DWORD>(size), &written, NULL);
}

}  // namespace

extern "C" void WINAPIV NKDbgPrintfW(LPCWSTR lpszFmt, ...) {
  if (lpszFmt == NULL) return;
  WCHAR line[kLineLimit];
  va_list args;
  va_start(args, lpszFmt);
  int length = wvsprintfW(line, lpszFmt, args);
  va_end(args);
  if (length < 0) length = 0;
  line[length] = 0;
  OutputDebugStringW(line);
  // The line's own end (CR LF, LF CR, LF) becomes one LF.
  while (length > 0 && (line[length - 1] == L'\r' || line[length - 1] == L'\n')) --length;
  WriteToStandardError(line, length);
}
