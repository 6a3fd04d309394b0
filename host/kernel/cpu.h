// The host CPU that the unit's threads share. The unit is a one-core device: only one of its
// threads runs at a time, and keeping them all on one host CPU makes every handover a switch on
// that CPU instead of a wake-up across CPUs.
//
// The CPU is chosen when the kernel boots: the one the booting thread runs on, which the host
// scheduler picked as an idle one when the process started, so that test processes running side
// by side spread over the machine. UNIT_CPU overrides the choice: a CPU number, or "any" to leave
// the threads wherever the host puts them.
#pragma once

#include <sched.h>

#include <optional>

namespace unit {

// The CPU for a kernel that boots now; none if the threads are not to be pinned.
std::optional<int> ChooseUnitCpu();

// Keeps the calling host thread on `cpu` for the lifetime of the object, and puts back the CPUs
// it was allowed before (an attached host thread goes back to being an ordinary one).
class CpuPin {
 public:
  explicit CpuPin(std::optional<int> cpu);
  ~CpuPin();
  CpuPin(const CpuPin&) = delete;
  CpuPin& operator=(const CpuPin&) = delete;

 private:
  cpu_set_t saved_{};
  bool restore_ = false;
};

// Keeps the calling host thread on `cpu` for good (a unit thread's own host thread).
void PinThisThread(std::optional<int> cpu);

}  // namespace unit
