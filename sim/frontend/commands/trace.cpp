#include "commands/trace.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "files/whole_file.h"
#include "script/lexer.h"
#include "script/message_names.h"

namespace unitsim {

namespace {

// The device's requests have a track of their own, outside the unit's processes.
constexpr uint32_t kDeviceProcess = 0;

std::string Json(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Trace times (run_trace.h) in the microseconds of the format, exact to the nanosecond.
std::string Microseconds(uint64_t ticks) {
  const uint64_t nanoseconds = ticks * 1000000 / unit::kTraceTicksPerMs;
  std::string out = std::to_string(nanoseconds / 1000);
  if (const uint64_t rest = nanoseconds % 1000) {
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03u", static_cast<unsigned>(rest));
    out += fraction;
  }
  return out;
}

uint64_t Ticks(uint64_t ms) { return ms * unit::kTraceTicksPerMs; }

std::string Args(const Fields& fields) {
  std::string out = "{";
  for (const auto& [name, value] : fields) out += (out.size() > 1 ? "," : "") + Json(name) + ":" + std::to_string(value);
  return out + "}";
}

std::string Trim(std::u16string text) {
  while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
  return Utf8(text);
}

std::string Track(uint32_t process, uint32_t thread) {
  return ",\"pid\":" + std::to_string(process) + ",\"tid\":" + std::to_string(thread);
}

std::string Milliseconds(uint32_t ms) { return ms == 0xFFFFFFFF ? "\"INFINITE\"" : std::to_string(ms); }

// How a wait ended, as the platform's constants name it.
std::string WaitResult(const unit::RunTrace::Slice& wait) {
  if (!wait.ended) return "still waiting";
  const uint32_t result = wait.result;
  if (result == 258) return "WAIT_TIMEOUT";
  if (result == 0xFFFFFFFF) return "WAIT_FAILED";
  if (result >= 0x80 && result < 0x80 + 64) return "WAIT_ABANDONED_0+" + std::to_string(result - 0x80);
  return "WAIT_OBJECT_0+" + std::to_string(result);
}

std::string SliceEvent(const unit::RunTrace::Slice& slice) {
  using Kind = unit::RunTrace::Slice::Kind;
  std::string head = "{\"ph\":\"X\",";
  std::string tail = Track(slice.process, slice.thread) + ",\"ts\":" + Microseconds(slice.begin) +
                     ",\"dur\":" + Microseconds(slice.end - slice.begin);
  switch (slice.kind) {
    case Kind::Run:
      return head + "\"cat\":\"cpu\",\"name\":\"running\"" + tail + "}";
    case Kind::Sleep:
      return head + "\"cat\":\"sleep\",\"name\":" + Json("Sleep " + std::to_string(slice.ms) + " ms") + tail +
             ",\"args\":{\"ms\":" + Milliseconds(slice.ms) + "}}";
    case Kind::Wait:
      return head + "\"cat\":\"wait\",\"name\":" + Json(slice.call) + tail + ",\"args\":{\"on\":" + Json(slice.objects) +
             (slice.all ? ",\"all\":true" : "") + ",\"timeout\":" + Milliseconds(slice.ms) +
             ",\"ended\":" + Json(WaitResult(slice)) + "}}";
  }
  return {};
}

std::string WindowText(const unit::RunTrace::Message& message) {
  if (!message.window) return "none (a thread message)";
  char handle[24];
  std::snprintf(handle, sizeof handle, "0x%llx", static_cast<unsigned long long>(message.window));
  return std::string(handle) + " " + message.windowClass + (message.title.empty() ? "" : " \"" + message.title + "\"");
}

struct Event {
  uint64_t time;
  std::string json;
};

}  // namespace

TraceInput Recorded(Target& target) {
  return TraceInput{target.Log(), target.DeviceTrace(), target.AvInputTrace(), target.Processes(), target.RunTrace()};
}

std::string TraceJson(const TraceInput& input) {
  std::vector<Event> events;
  std::map<uint32_t, std::string> processes;
  for (const auto& process : input.processes) processes[process.id] = Utf8(process.name);
  std::map<std::pair<uint32_t, uint32_t>, std::string> threads;
  for (const auto& thread : input.run.threads) {
    if (!processes.count(thread.process)) processes[thread.process] = thread.processName;
    threads[{thread.process, thread.thread}] = thread.threadName;
  }
  for (size_t i = 0; i < input.log.size(); ++i) {
    const LogLine& line = input.log[i];
    if (!processes.count(line.processId)) processes[line.processId] = Utf8(line.process);
    threads.try_emplace({line.processId, line.threadId});
    const uint64_t time = i < input.run.logTimes.size() ? input.run.logTimes[i] : Ticks(line.time);
    events.push_back({time, "{\"ph\":\"i\",\"s\":\"t\",\"cat\":\"debug\",\"name\":" + Json(Trim(line.text)) +
                                Track(line.processId, line.threadId) + ",\"ts\":" + Microseconds(time) + "}"});
  }
  for (const auto& slice : input.run.slices) events.push_back({slice.begin, SliceEvent(slice)});
  // A message is an instant on the sender's track where it leaves and on the receiver's where its
  // window procedure takes it, joined by a flow bound to the slices the two threads run in.
  for (size_t i = 0; i < input.run.messages.size(); ++i) {
    const auto& message = input.run.messages[i];
    const std::string name = message.registered.empty() ? MessageName(message.message) : message.registered;
    const std::string how = message.posted ? "posted" : "sent";
    const std::string id = std::to_string(i + 1);
    const std::string window = Json(WindowText(message));
    events.push_back({message.sent, "{\"ph\":\"i\",\"s\":\"t\",\"cat\":\"message\",\"name\":" +
                                        Json((message.posted ? "post " : "send ") + name) +
                                        Track(message.fromProcess, message.fromThread) +
                                        ",\"ts\":" + Microseconds(message.sent) + ",\"args\":{\"window\":" + window +
                                        ",\"message\":" + std::to_string(message.message) + "}}"});
    if (!message.delivered) continue;
    events.push_back({message.sent, "{\"ph\":\"s\",\"cat\":\"message\",\"name\":" + Json(name) + ",\"id\":" + id +
                                        Track(message.fromProcess, message.fromThread) +
                                        ",\"ts\":" + Microseconds(message.sent) + "}"});
    events.push_back({message.delivered, "{\"ph\":\"i\",\"s\":\"t\",\"cat\":\"message\",\"name\":" + Json(name) +
                                             Track(message.toProcess, message.toThread) +
                                             ",\"ts\":" + Microseconds(message.delivered) + ",\"args\":{\"window\":" +
                                             window + ",\"message\":" + std::to_string(message.message) +
                                             ",\"how\":" + Json(how) + "}}"});
    events.push_back({message.delivered, "{\"ph\":\"f\",\"bp\":\"e\",\"cat\":\"message\",\"name\":" + Json(name) +
                                             ",\"id\":" + id + Track(message.toProcess, message.toThread) +
                                             ",\"ts\":" + Microseconds(message.delivered) + "}"});
  }
  if (!input.deviceRequests.empty()) processes[kDeviceProcess] = "MDK1: the multimedia device";
  for (const auto& request : input.deviceRequests) {
    std::string name = "request";
    for (const auto& [field, value] : request.fields)
      if (field == "CtrlCode") name += " " + std::to_string(value);
    events.push_back({Ticks(request.time), "{\"ph\":\"i\",\"s\":\"t\",\"cat\":\"device\",\"name\":" + Json(name) +
                                               Track(kDeviceProcess, 0) + ",\"ts\":" +
                                               Microseconds(Ticks(request.time)) + ",\"args\":" + Args(request.fields) +
                                               "}"});
  }
  for (const auto& call : input.avInputCalls) {
    uint32_t process = 0;
    for (const auto& [name, value] : call.fields)
      if (name == "Process") process = value;
    events.push_back({Ticks(call.time), "{\"ph\":\"i\",\"s\":\"p\",\"cat\":\"avinput\",\"name\":\"AvInputNotify\"" +
                                            Track(process, 0) + ",\"ts\":" + Microseconds(Ticks(call.time)) +
                                            ",\"args\":" + Args(call.fields) + "}"});
  }
  // In time order, and in the order they were made where times are equal.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.time < b.time; });

  std::string out = "{\"displayTimeUnit\":\"ms\",\"traceEvents\":[\n";
  for (const auto& [id, name] : processes)
    out += "{\"ph\":\"M\",\"name\":\"process_name\",\"pid\":" + std::to_string(id) + ",\"args\":{\"name\":" +
           Json(name) + "}},\n";
  for (const auto& [track, name] : threads) {
    const std::string title = processes[track.first] + " thread " + std::to_string(track.second) +
                              (name.empty() ? "" : " " + name);
    out += "{\"ph\":\"M\",\"name\":\"thread_name\"" + Track(track.first, track.second) + ",\"args\":{\"name\":" +
           Json(title) + "}},\n";
  }
  for (size_t i = 0; i < events.size(); ++i) out += events[i].json + (i + 1 < events.size() ? ",\n" : "\n");
  return out + "]}\n";
}

std::string WriteTrace(const std::filesystem::path& path, const TraceInput& input) {
  return unit::WriteWhole(path, TraceJson(input));
}

}  // namespace unitsim
