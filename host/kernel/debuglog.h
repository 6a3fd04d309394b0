// The unit's debug output: every NKDbgPrintfW line with unit time, process and thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace unit {

struct LogLine {
  uint64_t time = 0;  // unit milliseconds since boot
  uint32_t processId = 0;
  uint32_t threadId = 0;
  std::u16string process;  // module name of the process, such as u"Backeye.exe"
  std::u16string text;     // exactly as formatted, line ends included
};

class DebugLog {
 public:
  using Sink = std::function<void(const LogLine&)>;

  void Append(LogLine line);
  const std::vector<LogLine>& Lines() const { return lines_; }
  size_t Size() const { return lines_.size(); }
  // Index of the first line at or after `from` whose text contains `text`, or npos.
  size_t Find(std::u16string_view text, size_t from = 0) const;
  bool Contains(std::u16string_view text) const { return Find(text) != npos; }
  size_t Count(std::u16string_view text) const;
  // Texts of all lines (from `from` on), in order.
  std::vector<std::u16string> Texts(size_t from = 0) const;
  void Clear() { lines_.clear(); }

  int AddSink(Sink sink);
  void RemoveSink(int id);

  static constexpr size_t npos = static_cast<size_t>(-1);

 private:
  std::vector<LogLine> lines_;
  std::vector<std::pair<int, Sink>> sinks_;
  int nextSink_ = 1;
};

// One line as the front end prints it: "  1234 ms  Backeye.exe/0x0042  text".
std::string FormatLogLine(const LogLine& line);

}  // namespace unit
