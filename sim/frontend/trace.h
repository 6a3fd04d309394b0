// A unit's run as Chrome trace-event JSON, which Perfetto's UI and chrome://tracing open: a track
// for each thread that wrote debug output (named by its process and thread), the debug lines as
// instant events on it, the multimedia device's requests on a track of the device, and the
// AvInputNotify calls on their process's track, each with its fields. Timestamps are unit time,
// so the same seed gives the same file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "target.h"

namespace unitsim {

struct TraceInput {
  std::vector<LogLine> log;
  std::vector<TracedRecord> deviceRequests;
  std::vector<TracedRecord> avInputCalls;
  std::vector<ProcessState> processes;
};

// What the target recorded, for a trace.
TraceInput Recorded(Target& target);
std::string TraceJson(const TraceInput& input);
// Writes the trace whole or not at all; an error text naming the file, or empty.
std::string WriteTrace(const std::filesystem::path& path, const TraceInput& input);

}  // namespace unitsim
