#include "trace.h"

#include <cstdio>
#include <map>
#include <set>

#include "files/whole_file.h"
#include "lexer.h"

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

std::string Microseconds(uint64_t ms) { return std::to_string(ms * 1000); }

std::string Args(const Fields& fields) {
  std::string out = "{";
  for (const auto& [name, value] : fields) out += (out.size() > 1 ? "," : "") + Json(name) + ":" + std::to_string(value);
  return out + "}";
}

std::string Trim(std::u16string text) {
  while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
  return Utf8(text);
}

}  // namespace

TraceInput Recorded(Target& target) {
  return TraceInput{target.Log(), target.DeviceTrace(), target.AvInputTrace(), target.Processes()};
}

std::string TraceJson(const TraceInput& input) {
  std::vector<std::string> events;
  std::map<uint32_t, std::string> processes;
  for (const auto& process : input.processes) processes[process.id] = Utf8(process.name);
  std::set<std::pair<uint32_t, uint32_t>> threads;
  for (const auto& line : input.log) {
    if (!processes.count(line.processId)) processes[line.processId] = Utf8(line.process);
    threads.insert({line.processId, line.threadId});
    events.push_back("{\"ph\":\"i\",\"s\":\"t\",\"cat\":\"debug\",\"name\":" + Json(Trim(line.text)) +
                     ",\"pid\":" + std::to_string(line.processId) + ",\"tid\":" + std::to_string(line.threadId) +
                     ",\"ts\":" + Microseconds(line.time) + "}");
  }
  if (!input.deviceRequests.empty()) processes[kDeviceProcess] = "MDK1: the multimedia device";
  for (const auto& request : input.deviceRequests) {
    std::string name = "request";
    for (const auto& [field, value] : request.fields)
      if (field == "CtrlCode") name += " " + std::to_string(value);
    events.push_back("{\"ph\":\"i\",\"s\":\"t\",\"cat\":\"device\",\"name\":" + Json(name) + ",\"pid\":" +
                     std::to_string(kDeviceProcess) + ",\"tid\":0,\"ts\":" + Microseconds(request.time) +
                     ",\"args\":" + Args(request.fields) + "}");
  }
  for (const auto& call : input.avInputCalls) {
    uint32_t process = 0;
    for (const auto& [name, value] : call.fields)
      if (name == "Process") process = value;
    events.push_back("{\"ph\":\"i\",\"s\":\"p\",\"cat\":\"avinput\",\"name\":\"AvInputNotify\",\"pid\":" +
                     std::to_string(process) + ",\"tid\":0,\"ts\":" + Microseconds(call.time) + ",\"args\":" +
                     Args(call.fields) + "}");
  }
  std::string out = "{\"displayTimeUnit\":\"ms\",\"traceEvents\":[\n";
  for (const auto& [id, name] : processes)
    out += "{\"ph\":\"M\",\"name\":\"process_name\",\"pid\":" + std::to_string(id) + ",\"args\":{\"name\":" +
           Json(name) + "}},\n";
  for (const auto& [process, thread] : threads)
    out += "{\"ph\":\"M\",\"name\":\"thread_name\",\"pid\":" + std::to_string(process) + ",\"tid\":" +
           std::to_string(thread) + ",\"args\":{\"name\":" + Json(processes[process] + " thread " + std::to_string(thread)) +
           "}},\n";
  for (size_t i = 0; i < events.size(); ++i) out += events[i] + (i + 1 < events.size() ? ",\n" : "\n");
  return out + "]}\n";
}

std::string WriteTrace(const std::filesystem::path& path, const TraceInput& input) {
  return unit::WriteWhole(path, TraceJson(input));
}

}  // namespace unitsim
