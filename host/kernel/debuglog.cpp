// The debug log.
#include "debuglog.h"

#include <cstdio>

#include "text.h"

namespace unit {

// The line is stored before the sinks run, so a sink can already find it in the log. Sinks get a
// reference into the vector, so they must not append lines or change the list of sinks from inside
// the call.
void DebugLog::Append(LogLine line) {
  lines_.push_back(std::move(line));
  for (auto& [id, sink] : sinks_) sink(lines_.back());
}

size_t DebugLog::Find(std::u16string_view text, size_t from) const {
  for (size_t i = from; i < lines_.size(); ++i)
    if (lines_[i].text.find(text) != std::u16string::npos) return i;
  return npos;
}

size_t DebugLog::Count(std::u16string_view text) const {
  size_t n = 0;
  for (const auto& line : lines_)
    if (line.text.find(text) != std::u16string::npos) ++n;
  return n;
}

std::vector<std::u16string> DebugLog::Texts(size_t from) const {
  std::vector<std::u16string> texts;
  for (size_t i = from; i < lines_.size(); ++i) texts.push_back(lines_[i].text);
  return texts;
}

int DebugLog::AddSink(Sink sink) {
  sinks_.emplace_back(nextSink_, std::move(sink));
  // Numbers start at 1 and are not reused, so an old id cannot remove a later sink.
  return nextSink_++;
}

void DebugLog::RemoveSink(int id) {
  std::erase_if(sinks_, [id](const auto& entry) { return entry.first == id; });
}

// Text such as "a\r\nb\r\n" comes out as "a  b": the end is cut off and each inner line-end
// character becomes one space.
std::string FormatLogLine(const LogLine& line) {
  std::string text = ToUtf8(line.text);
  // Line ends are the program's own ("\r\n", "\n\r"); show each line once, without them.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  for (auto& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  char head[96];
  std::snprintf(head, sizeof head, "%8llu ms  %-16s %04x  ", static_cast<unsigned long long>(line.time),
                ToUtf8(line.process).c_str(), line.threadId);
  return head + text;
}

}  // namespace unit
