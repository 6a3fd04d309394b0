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
