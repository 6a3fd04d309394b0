#include "windows/accelerators.h"

#include "wince/errors.h"

namespace unit::windows {

HACCEL CreateAcceleratorTable(std::span<const ACCEL> entries) {
  if (entries.empty()) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return static_cast<HACCEL>(MakeHandle(std::make_shared<AcceleratorTable>(entries)));
}

}  // namespace unit::windows

extern "C" {

HACCEL WINAPI CreateAcceleratorTableW(LPACCEL lpaccl, int cEntries) {
  UNIT_CALL("CreateAcceleratorTableW");
  if (!lpaccl || cEntries <= 0) {
    unit::SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return unit::windows::CreateAcceleratorTable(std::span<const ACCEL>(lpaccl, static_cast<size_t>(cEntries)));
}

BOOL WINAPI DestroyAcceleratorTable(HACCEL hAccel) {
  UNIT_CALL("DestroyAcceleratorTable");
  if (!unit::Resolve<unit::windows::AcceleratorTable>(hAccel, unit::ObjectType::Accelerators)) return FALSE;
  unit::TheKernel().handles().Remove(unit::ToValue(hAccel));
  return TRUE;
}

}  // extern "C"
