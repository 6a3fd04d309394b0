// Exported calls: debug output, formatted with the runtime's engine and kept in the kernel's log.
#include <cstdarg>

#include "crt/format.h"
#include "kernel/kernel.h"
#include "kernel/text.h"
#include "wince.h"

using namespace unit;

namespace {

void Record(std::u16string text) {
  Thread& thread = *CurrentThread();
  Kernel& kernel = TheKernel();
  kernel.log().Append(LogLine{kernel.Now(), thread.process().id(), thread.id(), thread.process().processName(),
                              std::move(text)});
}

}  // namespace

extern "C" {

void WINAPIV NKDbgPrintfW(LPCWSTR lpszFmt, ...) {
  UNIT_CALL("NKDbgPrintfW");
  if (!lpszFmt) return;
  va_list args;
  va_start(args, lpszFmt);
  std::u16string text = FormatW(lpszFmt, args, 1024);
  va_end(args);
  Record(std::move(text));
}

void WINAPI OutputDebugStringW(LPCWSTR lpOutputString) {
  UNIT_CALL("OutputDebugStringW");
  if (!lpOutputString) return;
  Record(std::u16string(View(lpOutputString)));
}

}  // extern "C"
