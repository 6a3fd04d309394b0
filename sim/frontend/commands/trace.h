// A unit's run as Chrome trace-event JSON, which Perfetto's UI and chrome://tracing open: a track
// for each unit thread (named by its process and thread) with the slices when it ran, waited and
// slept, the messages between threads as flows from the sender's track to the receiver's, the
// debug lines as instant events, the multimedia device's requests on a track of the device, and the
// AvInputNotify calls on their process's track, each with its fields. Timestamps are unit time,
// with the events of one unit instant in the order they happened, so the same seed gives the same
// file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "targets/target.h"

namespace unitsim {

struct TraceInput {
  std::vector<LogLine> log;
  std::vector<TracedRecord> deviceRequests;
  std::vector<TracedRecord> avInputCalls;
  std::vector<ProcessState> processes;
  unit::RunTrace run;  // empty when the run was not recorded
};

// What the target recorded, for a trace.
TraceInput Recorded(Target& target);
std::string TraceJson(const TraceInput& input);
// Writes the trace whole or not at all; an error text naming the file, or empty.
std::string WriteTrace(const std::filesystem::path& path, const TraceInput& input);

}  // namespace unitsim
