// Points where a test can end the process, to see what a kill there leaves: the steps of a save,
// of a whole-file write. UNIT_FAULT_AT names one point ("save.exchanged") and, after a colon, the
// signal that the process sends itself there (KILL, the default, TERM, INT or HUP), or FAIL: the
// step then fails as a full disk would fail it. Without the variable a point costs a look at a
// flag.
#pragma once

#include <string_view>

namespace unit {

// True when the step is to fail here (errno is then EIO).
bool FaultPoint(std::string_view name);

// Where another thread takes the process's signals: `taken` says whether it has taken and acted
// on a signal, and a point that sends one waits for that, so the step after it sees it noted.
void WaitAtFaultPointsFor(bool (*taken)(int signal));

}  // namespace unit
