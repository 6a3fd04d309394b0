// How a command that winds down by itself takes SIGINT and SIGTERM (see private_folder.h for the
// thread that receives them). The first is only noted: the command finishes the work in hand,
// reports and ends with 128 + the signal's number. The second, or SIGHUP, ends the process at
// once as before, and first kills the process groups of its workers, so that none of them goes
// on writing after it.
#pragma once

#include <sys/types.h>

namespace sim {

// From here on the first SIGINT or SIGTERM is noted and passed on to the workers' groups; `notice`
// (when given) is written to standard error as it is, a line that says what happens now.
void WindDownOnFirstSignal(const char* notice = nullptr);
// The signal noted, or 0.
int EndingSignal();

// The process group of a worker (a process that leads a group of its own): it is sent the first
// signal as it comes, and killed by the one that ends this process.
void WorkerGroupStarted(pid_t group);
void WorkerGroupEnded(pid_t group);

// For the signal thread: notes `number` when it is the first SIGINT or SIGTERM of a command that
// winds down, passing it on to the workers (true: the process goes on); otherwise kills the
// workers' groups (false: the process is to end now).
bool NoteEndingSignal(int number);
// The last signal the signal thread took and acted on, or 0.
int TakenSignal();

}  // namespace sim
