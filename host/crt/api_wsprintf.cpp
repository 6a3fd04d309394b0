// wsprintfW and wvsprintfW over the unit's formatting engine.
#include <stdarg.h>

#include <algorithm>

#include "crt/format.h"
#include "kernel/kernel.h"
#include "wince.h"

namespace {

// The platform's buffer size for wsprintf output, terminator included.
constexpr size_t kOutputLimit = 1024;

int FormatInto(LPWSTR out, LPCWSTR fmt, va_list args) {
  if (!out || !fmt) {
    // Nothing can be formatted: no characters written, and the error says why.
    if (out) out[0] = 0;
    unit::SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string text = unit::FormatW(fmt, args, kOutputLimit);
  std::copy(text.begin(), text.end(), out);
  out[text.size()] = 0;
  return static_cast<int>(text.size());
}

}  // namespace

extern "C" {

int WINAPI wvsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, va_list arglist) {
  UNIT_CALL("wvsprintfW");
  return FormatInto(lpOut, lpFmt, arglist);
}

int WINAPIV wsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, ...) {
  UNIT_CALL("wsprintfW");
  va_list args;
  va_start(args, lpFmt);
  int written = FormatInto(lpOut, lpFmt, args);
  va_end(args);
  return written;
}

}  // extern "C"
