// `unitsim run --trace`: the unit's run as trace-event JSON, the same for the same script and seed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "statements/parser.h"

namespace unitsim {
namespace {

namespace fs = std::filesystem;

int Unitsim(const std::string& arguments) {
  const std::string command = "env -u GTEST_SHARD_INDEX -u GTEST_TOTAL_SHARDS SDL_VIDEODRIVER=dummy " + std::string(UNITSIM_PATH) + " " +
                              arguments + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Just enough JSON to read a trace back as a viewer does: the whole text must be one value.
struct Value {
  enum class Kind { Null, Bool, Number, Text, Array, Object } kind = Kind::Null;
  double number = 0;
  std::string text;
  std::vector<Value> items;
  std::map<std::string, Value> fields;
  const Value* Field(const std::string& name) const {
    auto it = fields.find(name);
    return it == fields.end() ? nullptr : &it->second;
  }
  std::string Text(const std::string& name) const {
    const Value* field = Field(name);
    return field && field->kind == Kind::Text ? field->text : "";
  }
  double Number(const std::string& name) const {
    const Value* field = Field(name);
    return field && field->kind == Kind::Number ? field->number : NAN;
  }
};

class JsonReader {
 public:
  explicit JsonReader(const std::string& text) : text_(text) {}
  std::optional<Value> Document() {
    auto value = Read();
    Space();
    if (!value || pos_ != text_.size()) return std::nullopt;
    return value;
  }

 private:
  void Space() {
    while (pos_ < text_.size() && std::string_view(" \t\r\n").find(text_[pos_]) != std::string_view::npos) ++pos_;
  }
  bool Take(char c) {
    Space();
    if (pos_ < text_.size() && text_[pos_] == c) return ++pos_, true;
    return false;
  }
  bool Word(std::string_view word) {
    if (text_.compare(pos_, word.size(), word) != 0) return false;
    pos_ += word.size();
    return true;
  }
  std::optional<std::string> String() {
    if (!Take('"')) return std::nullopt;
    std::string out;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      char c = text_[pos_++];
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c == '\\') {
        if (pos_ >= text_.size()) return std::nullopt;
        c = text_[pos_++];
        if (c == 'u') {
          if (pos_ + 4 > text_.size()) return std::nullopt;
          out += static_cast<char>(std::stoi(text_.substr(pos_, 4), nullptr, 16));
          pos_ += 4;
          continue;
        }
        if (std::string_view("\"\\/bfnrt").find(c) == std::string_view::npos) return std::nullopt;
      }
      out += c;
    }
    if (pos_ >= text_.size()) return std::nullopt;
    ++pos_;
    return out;
  }
  std::optional<Value> Read() {
    Space();
    if (pos_ >= text_.size()) return std::nullopt;
    Value value;
    const char c = text_[pos_];
    if (c == '{') {
      ++pos_;
      value.kind = Value::Kind::Object;
      if (Take('}')) return value;
      do {
        auto name = String();
        if (!name || !Take(':')) return std::nullopt;
        auto field = Read();
        if (!field) return std::nullopt;
        value.fields[*name] = std::move(*field);
      } while (Take(','));
      return Take('}') ? std::optional<Value>(value) : std::nullopt;
    }
    if (c == '[') {
      ++pos_;
      value.kind = Value::Kind::Array;
      if (Take(']')) return value;
      do {
        auto item = Read();
        if (!item) return std::nullopt;
        value.items.push_back(std::move(*item));
      } while (Take(','));
      return Take(']') ? std::optional<Value>(value) : std::nullopt;
    }
    if (c == '"') {
      auto text = String();
      if (!text) return std::nullopt;
      value.kind = Value::Kind::Text;
      value.text = *text;
      return value;
    }
    if (Word("true") || Word("false")) {
      value.kind = Value::Kind::Bool;
      return value;
    }
    if (Word("null")) return value;
    size_t used = 0;
    try {
      value.number = std::stod(text_.substr(pos_, 32), &used);
    } catch (...) {
      return std::nullopt;
    }
    pos_ += used;
    value.kind = Value::Kind::Number;
    return value;
  }

  const std::string& text_;
  size_t pos_ = 0;
};

// The events of a trace file, with the names of its tracks.
struct Trace {
  std::vector<Value> events;
  std::map<std::pair<int, int>, std::string> threads;
  std::map<int, std::string> processes;
  static std::pair<int, int> TrackOf(const Value& event) {
    return {static_cast<int>(event.Number("pid")), static_cast<int>(event.Number("tid"))};
  }
  std::string Name(const Value& event) const {
    auto it = threads.find(TrackOf(event));
    return it == threads.end() ? "" : it->second;
  }
  // The slices ("X") of a track, of one category.
  std::vector<const Value*> Slices(std::pair<int, int> track, const std::string& category) const {
    std::vector<const Value*> out;
    for (const auto& event : events)
      if (event.Text("ph") == "X" && event.Text("cat") == category && TrackOf(event) == track) out.push_back(&event);
    return out;
  }
  // Whether a flow end or start at `event` lies in a slice its thread ran in.
  bool InRunSlice(const Value& event) const {
    const double ts = event.Number("ts");
    for (const Value* run : Slices(TrackOf(event), "cpu"))
      if (run->Number("ts") <= ts && ts <= run->Number("ts") + run->Number("dur")) return true;
    return false;
  }
};

std::optional<Trace> ReadTrace(const std::string& text) {
  auto document = JsonReader(text).Document();
  if (!document || document->kind != Value::Kind::Object) return std::nullopt;
  const Value* events = document->Field("traceEvents");
  if (!events || events->kind != Value::Kind::Array) return std::nullopt;
  Trace trace;
  trace.events = events->items;
  for (const auto& event : trace.events) {
    const Value* args = event.Field("args");
    if (event.Text("ph") != "M" || !args) continue;
    if (event.Text("name") == "thread_name") trace.threads[Trace::TrackOf(event)] = args->Text("name");
    if (event.Text("name") == "process_name") trace.processes[static_cast<int>(event.Number("pid"))] = args->Text("name");
  }
  return trace;
}

// A small run with a thread of each kind: the viewer with its camera thread, which sends its
// window the camera's news across threads, and a video player already running, to which the
// viewer posts WM_AVIN_BEGIN and then sleeps 50 ms.
TEST(Trace, ThreadsRunWaitSleepAndPassMessagesAsAViewerShowsThem) {
  const fs::path folder = fs::path(SCENARIO_SHOTS) / "trace-run";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path script = folder / "player.scn";
  std::ofstream(script) << "peer start video-player\nlaunch Backeye.exe\ncamera plug-in\ncamera picture-found\nwait 300 ms\n";
  ASSERT_EQ(Unitsim("run --no-progress --shots " + (folder / "shots").string() + " " + script.string() + " --trace " +
                    (folder / "run.json").string()),
            0);
  const std::string text = ReadHostFile((folder / "run.json").string()).value_or("");
  const auto trace = ReadTrace(text);
  ASSERT_TRUE(trace) << "not a trace-event document:\n" << text.substr(0, 400);

  // Every event is on a named track of a named process and, apart from the names, has a time.
  for (const auto& event : trace->events) {
    ASSERT_FALSE(event.Text("ph").empty());
    ASSERT_TRUE(trace->processes.count(static_cast<int>(event.Number("pid")))) << event.Number("pid");
    if (event.Text("ph") == "M") continue;
    EXPECT_GE(event.Number("ts"), 0);
    if (event.Text("ph") == "X") EXPECT_GE(event.Number("dur"), 0);
    if (event.Text("s") != "p" && event.Text("cat") != "device") EXPECT_FALSE(trace->Name(event).empty());
  }

  // The tracks of the viewer: the one that slept 50 ms after posting WM_AVIN_BEGIN is its window's.
  std::pair<int, int> window{-1, -1}, camera{-1, -1};
  for (const auto& event : trace->events) {
    if (event.Text("cat") != "sleep" || event.Text("name") != "Sleep 50 ms") continue;
    window = Trace::TrackOf(event);
    EXPECT_EQ(event.Field("args")->Number("ms"), 50);
    EXPECT_NEAR(event.Number("dur") / 1000, 50, 0.01) << "a sleep of 50 ms of unit time";
  }
  ASSERT_NE(window.first, -1) << "no Sleep 50 ms in the trace";
  EXPECT_EQ(trace->processes.at(window.first), "Backeye.exe");
  EXPECT_FALSE(trace->Slices(window, "cpu").empty()) << "the viewer's thread never ran";

  // Slices of one thread follow each other: running, then waiting or sleeping, never overlapping.
  for (const auto& [track, name] : trace->threads) {
    std::vector<std::pair<double, double>> spans;
    for (const auto& category : {"cpu", "wait", "sleep"})
      for (const Value* slice : trace->Slices(track, category))
        spans.push_back({slice->Number("ts"), slice->Number("ts") + slice->Number("dur")});
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i) EXPECT_LE(spans[i - 1].second, spans[i].first) << name;
  }

  // The camera thread waits on the driver's events; the plug-in ends its first wait.
  bool pluggedIn = false;
  for (const auto& event : trace->events) {
    if (event.Text("cat") != "wait" || event.Text("name") != "WaitForMultipleObjects") continue;
    const Value* args = event.Field("args");
    if (args->Text("on").find("event \"CameraPlugIn\"") == std::string::npos) continue;
    camera = Trace::TrackOf(event);
    if (args->Text("ended") == "WAIT_OBJECT_0+2") pluggedIn = true;
    EXPECT_EQ(args->Text("timeout"), "INFINITE");
  }
  EXPECT_TRUE(pluggedIn);
  ASSERT_NE(camera, window);

  // Messages: a flow from the sender's track where it sent or posted to the receiver's track
  // where the window procedure took it, both inside a slice of the thread running.
  struct Flow {
    const Value* start = nullptr;
    const Value* end = nullptr;
  };
  std::map<int, Flow> flows;
  for (const auto& event : trace->events) {
    if (event.Text("ph") == "s") flows[static_cast<int>(event.Number("id"))].start = &event;
    if (event.Text("ph") == "f") flows[static_cast<int>(event.Number("id"))].end = &event;
  }
  bool sent = false, posted = false;
  for (const auto& [id, flow] : flows) {
    ASSERT_TRUE(flow.start && flow.end) << "flow " << id << " has one end only";
    EXPECT_EQ(flow.start->Text("name"), flow.end->Text("name"));
    EXPECT_EQ(flow.end->Text("bp"), "e");
    EXPECT_LE(flow.start->Number("ts"), flow.end->Number("ts"));
    EXPECT_TRUE(trace->InRunSlice(*flow.start)) << flow.start->Text("name") << " leaves outside a run";
    EXPECT_TRUE(trace->InRunSlice(*flow.end)) << flow.end->Text("name") << " arrives outside a run";
    const auto from = Trace::TrackOf(*flow.start), to = Trace::TrackOf(*flow.end);
    EXPECT_NE(from, to);
    if (from == camera && to == window && flow.start->Text("name") == "WM_USER+7") sent = true;  // the picture
    if (from == window && trace->processes.at(to.first) == "videoplayer.exe" &&
        flow.start->Text("name") == "WM_AVIN_BEGIN")
      posted = true;
  }
  EXPECT_TRUE(sent) << "no SendMessageW from the camera thread to the window's";
  EXPECT_TRUE(posted) << "no WM_AVIN_BEGIN posted to the video player";
  // The receiver's side names the message, its window and how it came.
  EXPECT_NE(text.find("\"cat\":\"message\",\"name\":\"WM_AVIN_BEGIN\""), std::string::npos);
  EXPECT_NE(text.find("VIDEO_QUINTAR \\\"Video Player\\\"\",\"message\":37377,\"how\":\"posted\""), std::string::npos);
}

TEST(Trace, TheRunOfAScriptAsTraceEventsTheSameEachTime) {
  const fs::path folder = fs::path(SCENARIO_SHOTS) / "trace";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path script = folder / "camera.scn";
  std::ofstream(script) << "launch Backeye.exe\ncamera plug-in\ncamera picture-found\nwait 300 ms\nmonkey 20 taps\n";
  const std::string run = "run --no-progress --seed 5 --shots " + (folder / "shots").string() + " " + script.string();
  ASSERT_EQ(Unitsim(run + " --trace " + (folder / "a.json").string()), 0);
  ASSERT_EQ(Unitsim(run + " --trace " + (folder / "b.json").string()), 0);
  const std::string trace = ReadHostFile((folder / "a.json").string()).value_or("");
  EXPECT_EQ(trace, ReadHostFile((folder / "b.json").string()).value_or("-"));
  EXPECT_EQ(trace.rfind("{\"displayTimeUnit\":\"ms\",\"traceEvents\":[\n", 0), 0u) << trace.substr(0, 200);
  // Tracks named by process and thread; debug lines, device requests and AvInputNotify calls as
  // events in unit time (microseconds).
  for (const char* part : {"{\"ph\":\"M\",\"name\":\"process_name\",\"pid\":0,\"args\":{\"name\":\"MDK1: the multimedia device\"}}",
                           "\"name\":\"thread_name\"", "\"args\":{\"name\":\"Backeye.exe thread ",
                           "\"cat\":\"debug\",\"name\":\"[Backeye] XXXXXXXX---- Plug In ----XXXXXXX\"",
                           "\"cat\":\"device\",\"name\":\"request ", "\"args\":{\"Channel\":0,\"CtrlCode\":",
                           "\"cat\":\"avinput\",\"name\":\"AvInputNotify\"", "\"args\":{\"Reserved\":0,\"Code\":"})
    EXPECT_NE(trace.find(part), std::string::npos) << part << "\n" << trace.substr(0, 2000);
  EXPECT_EQ(Unitsim("check --trace x.json " + script.string()), 2);
  // The window writes its trace when it closes.
  const fs::path window = folder / "window.json";
  ASSERT_EQ(Unitsim("interactive --clock virtual --quit-after 300 --shots " + (folder / "shots").string() +
                    " --trace " + window.string()),
            0);
  EXPECT_NE(ReadHostFile(window.string()).value_or("").find("\"name\":\"process_name\""), std::string::npos);
}

}  // namespace
}  // namespace unitsim
