// The exported AvInputNotify. The routine on the board routes the video input to the panel; the
// stand-in has nothing to route, so it keeps the call and answers success. It writes no debug
// output: the log stays the programs' own.
#include "board/board.h"

#include "kernel/kernel.h"
#include "wince.h"

extern "C" DWORD WINAPI AvInputNotify(DWORD dwReserved, DWORD dwCode, DWORD dwParam, DWORD dwFlags) {
  UNIT_CALL("AvInputNotify");
  unit::Kernel& kernel = unit::TheKernel();
  unit::Process* process = unit::CurrentProcess();
  unit::board::AvInput::Of(kernel).Record(
      {kernel.Now(), process ? process->id() : 0u, dwReserved, dwCode, dwParam, dwFlags});
  return TRUE;
}
