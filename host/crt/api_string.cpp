// The wide-string functions of the unit's C runtime, on WCHAR (UTF-16 code units).
//
// A null string is the caller's fault here, as in the platform's runtime: these functions read and
// write through what they are given and fault on a null pointer, unlike the platform calls, which
// check their arguments and fail with an error. Comparisons are by code unit, as the platform
// compares.
#include <cstdint>

#include "crt/casefold.h"
#include "wince.h"

namespace {

size_t BoundedLength(const WCHAR* s, size_t count) {
  size_t n = 0;
  while (n < count && s[n]) ++n;
  return n;
}

int Compare(const WCHAR* a, const WCHAR* b, size_t count, bool foldCase) {
  for (size_t i = 0; i < count; ++i) {
    int ca = foldCase ? unit::crt::FoldCase(a[i]) : a[i];
    int cb = foldCase ? unit::crt::FoldCase(b[i]) : b[i];
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) break;
  }
  return 0;
}

const WCHAR* Find(const WCHAR* s, const WCHAR* sub) {
  if (!*sub) return s;
  for (; *s; ++s) {
    size_t i = 0;
    while (sub[i] && s[i] == sub[i]) ++i;
    if (!sub[i]) return s;
  }
  return nullptr;
}

// Like the C library, searching for the terminator finds it.
const WCHAR* FindChar(const WCHAR* s, WCHAR c) {
  for (;; ++s) {
    if (*s == c) return s;
    if (!*s) return nullptr;
  }
}

const WCHAR* FindLastChar(const WCHAR* s, WCHAR c) {
  const WCHAR* found = nullptr;
  for (;; ++s) {
    if (*s == c) found = s;
    if (!*s) return found;
  }
}

bool IsSpace(WCHAR c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

}  // namespace

extern "C" {

size_t unit_wcslen(const WCHAR* s) { return BoundedLength(s, SIZE_MAX); }

WCHAR* unit_wcscpy(WCHAR* dst, const WCHAR* src) {
  WCHAR* d = dst;
  while ((*d++ = *src++) != 0) {
  }
  return dst;
}

WCHAR* unit_wcsncpy(WCHAR* dst, const WCHAR* src, size_t count) {
  size_t n = BoundedLength(src, count);
  for (size_t i = 0; i < n; ++i) dst[i] = src[i];
  // As in the C library: the rest is zero-filled, and a source of `count` or more characters
  // leaves the destination unterminated.
  for (size_t i = n; i < count; ++i) dst[i] = 0;
  return dst;
}

WCHAR* unit_wcscat(WCHAR* dst, const WCHAR* src) {
  unit_wcscpy(dst + unit_wcslen(dst), src);
  return dst;
}

WCHAR* unit_wcsncat(WCHAR* dst, const WCHAR* src, size_t count) {
  WCHAR* d = dst + unit_wcslen(dst);
  size_t n = BoundedLength(src, count);
  for (size_t i = 0; i < n; ++i) d[i] = src[i];
  d[n] = 0;  // always terminated, unlike wcsncpy
  return dst;
}

int unit_wcscmp(const WCHAR* a, const WCHAR* b) { return Compare(a, b, SIZE_MAX, false); }
int unit_wcsncmp(const WCHAR* a, const WCHAR* b, size_t count) { return Compare(a, b, count, false); }
int _wcsicmp(const WCHAR* a, const WCHAR* b) { return Compare(a, b, SIZE_MAX, true); }
int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t count) { return Compare(a, b, count, true); }

WCHAR* unit_wcsstr(const WCHAR* s, const WCHAR* sub) { return const_cast<WCHAR*>(Find(s, sub)); }
WCHAR* unit_wcschr(const WCHAR* s, WCHAR c) { return const_cast<WCHAR*>(FindChar(s, c)); }
WCHAR* unit_wcsrchr(const WCHAR* s, WCHAR c) { return const_cast<WCHAR*>(FindLastChar(s, c)); }

// The platform's long is 32 bits and its runtime accumulates without a range check, so a value
// out of range wraps modulo 2^32 ("4294967297" reads as 1, "2147483648" as -2147483648); the
// result is that 32-bit value, widened to the host's long.
long _wtol(const WCHAR* s) {
  while (IsSpace(*s)) ++s;
  bool negative = false;
  if (*s == u'-' || *s == u'+') negative = *s++ == u'-';
  uint32_t value = 0;
  for (; *s >= u'0' && *s <= u'9'; ++s) value = value * 10u + static_cast<uint32_t>(*s - u'0');
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

int _wtoi(const WCHAR* s) { return static_cast<int>(_wtol(s)); }

}  // extern "C"
