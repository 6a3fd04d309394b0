// How the unit's clock runs: virtual time (tests, scenarios) moves only when no thread can run;
// real time follows the wall clock. Apart from the kernel, so that descriptions of a unit need
// nothing else of it.
#pragma once

namespace unit {

enum class ClockMode { Virtual, Real };

}  // namespace unit
