// Accelerator tables as kernel objects: the loader makes them from a program's resources, and
// TranslateAcceleratorW turns the key messages they name into WM_COMMAND.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "kernel/kernel.h"
#include "wince/user.h"

namespace unit::windows {

class AcceleratorTable final : public Object {
 public:
  explicit AcceleratorTable(std::span<const ACCEL> entries)
      : Object(ObjectType::Accelerators), entries_(entries.begin(), entries.end()) {}
  const std::vector<ACCEL>& entries() const { return entries_; }

 private:
  std::vector<ACCEL> entries_;
};

// A handle of the calling process to a new table; null with ERROR_INVALID_PARAMETER when empty.
HACCEL CreateAcceleratorTable(std::span<const ACCEL> entries);

}  // namespace unit::windows
