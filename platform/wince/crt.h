// The wide-string C runtime on WCHAR (UTF-16), wsprintfW, and code-page conversion.
#pragma once

#ifndef RC_INVOKED
#include <stdarg.h>
#endif

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The wide-string runtime. The names that the host's C library also has (for its 32-bit wchar_t)
// are the unit's under a name of their own, and the platform's names below lead to them, so that
// a unit program never reaches the host's. The others are the platform's own names.
size_t unit_wcslen(const WCHAR* s);
WCHAR* unit_wcscpy(WCHAR* dst, const WCHAR* src);
WCHAR* unit_wcsncpy(WCHAR* dst, const WCHAR* src, size_t count);
WCHAR* unit_wcscat(WCHAR* dst, const WCHAR* src);
WCHAR* unit_wcsncat(WCHAR* dst, const WCHAR* src, size_t count);
int unit_wcscmp(const WCHAR* a, const WCHAR* b);
int unit_wcsncmp(const WCHAR* a, const WCHAR* b, size_t count);
WCHAR* unit_wcsstr(const WCHAR* s, const WCHAR* sub);
WCHAR* unit_wcschr(const WCHAR* s, WCHAR c);
WCHAR* unit_wcsrchr(const WCHAR* s, WCHAR c);
int _wcsicmp(const WCHAR* a, const WCHAR* b);
int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t count);
long _wtol(const WCHAR* s);
int _wtoi(const WCHAR* s);

#ifdef __cplusplus
}
#endif

#if defined(__cplusplus) && !(defined(__SIZEOF_WCHAR_T__) && __SIZEOF_WCHAR_T__ == 2)
// Beside the host's wchar_t functions, overloads on char16_t.
inline size_t wcslen(const WCHAR* s) { return unit_wcslen(s); }
inline WCHAR* wcscpy(WCHAR* dst, const WCHAR* src) { return unit_wcscpy(dst, src); }
inline WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, size_t count) { return unit_wcsncpy(dst, src, count); }
inline WCHAR* wcscat(WCHAR* dst, const WCHAR* src) { return unit_wcscat(dst, src); }
inline WCHAR* wcsncat(WCHAR* dst, const WCHAR* src, size_t count) { return unit_wcsncat(dst, src, count); }
inline int wcscmp(const WCHAR* a, const WCHAR* b) { return unit_wcscmp(a, b); }
inline int wcsncmp(const WCHAR* a, const WCHAR* b, size_t count) { return unit_wcsncmp(a, b, count); }
inline WCHAR* wcsstr(WCHAR* s, const WCHAR* sub) { return unit_wcsstr(s, sub); }
inline const WCHAR* wcsstr(const WCHAR* s, const WCHAR* sub) { return unit_wcsstr(s, sub); }
inline WCHAR* wcschr(WCHAR* s, WCHAR c) { return unit_wcschr(s, c); }
inline const WCHAR* wcschr(const WCHAR* s, WCHAR c) { return unit_wcschr(s, c); }
inline WCHAR* wcsrchr(WCHAR* s, WCHAR c) { return unit_wcsrchr(s, c); }
inline const WCHAR* wcsrchr(const WCHAR* s, WCHAR c) { return unit_wcsrchr(s, c); }
#elif !defined(RC_INVOKED)
// A 16-bit wchar_t, or C: the platform's names stand for the unit's functions. The host's
// <wchar.h> comes first, so that a later include of it (or of <cwchar>, which takes macros of
// these names away) changes nothing; it declares its functions for a 32-bit wchar_t, and a unit
// program uses none of them.
#ifdef __cplusplus
#include <cwchar>
#else
#include <wchar.h>
#endif
#define wcslen unit_wcslen
#define wcscpy unit_wcscpy
#define wcsncpy unit_wcsncpy
#define wcscat unit_wcscat
#define wcsncat unit_wcsncat
#define wcscmp unit_wcscmp
#define wcsncmp unit_wcsncmp
#define wcsstr unit_wcsstr
#define wcschr unit_wcschr
#define wcsrchr unit_wcsrchr
#ifdef __cplusplus
namespace std {
using ::unit_wcscat;
using ::unit_wcschr;
using ::unit_wcscmp;
using ::unit_wcscpy;
using ::unit_wcslen;
using ::unit_wcsncat;
using ::unit_wcsncmp;
using ::unit_wcsncpy;
using ::unit_wcsrchr;
using ::unit_wcsstr;
}  // namespace std
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Output is limited to 1024 characters including the terminator, as on the platform.
int WINAPIV wsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, ...);
int WINAPI wvsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, va_list arglist);

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_SYMBOL 42
#define CP_UTF7 65000
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar);
int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar);
UINT WINAPI GetACP(void);

#ifdef __cplusplus
}
#endif
