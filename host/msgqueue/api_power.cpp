// Exported calls: power notifications.
#include "msgqueue/power.h"
#include "wince.h"

using namespace unit;

extern "C" {

HANDLE WINAPI RequestPowerNotifications(HANDLE hMsgQ, DWORD Flags) {
  UNIT_CALL("RequestPowerNotifications");
  auto queue = Resolve<QueueEnd>(hMsgQ, ObjectType::MsgQueue);
  if (!queue || Flags == 0) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return MakeHandle(TheKernel().Get<PowerNotifications>().Register(*queue, Flags));
}

DWORD WINAPI StopPowerNotifications(HANDLE h) {
  UNIT_CALL("StopPowerNotifications");
  if (!Resolve<PowerNotification>(h, ObjectType::PowerNotification)) return ERROR_INVALID_HANDLE;
  TheKernel().handles().Remove(ToValue(h));
  return ERROR_SUCCESS;
}

}  // extern "C"
