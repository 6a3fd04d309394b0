// `unitsim run` and `unitsim check`: scenario scripts from files, each on a unit of its own.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <variant>

#include "commands/commands.h"
#include "commands/gif.h"
#include "commands/html_report.h"
#include "commands/remote/session.h"
#include "commands/results.h"
#include "commands/trace.h"
#include "devices/camera/open_footage.h"
#include "files/whole_file.h"
#include "kernel/debuglog.h"
#include "statements/parser.h"
#include "targets/program_folders.h"
#include "targets/unit_target.h"
#include "unit/ending_signals.h"
#include "unit/module_folders.h"
#include "unit/unit.h"

namespace unitsim {

std::string Seconds(uint64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", ms / 1000.0);
  return text;
}

RunOptions BaseOptions(const CommandLine& line, const std::filesystem::path& shots) {
  RunOptions options;
  options.defaultImage = line.image.empty() ? sim::DefaultImage() : line.image;
  options.builtinImage = sim::DefaultImage();
  options.shotsFolder = shots;
  options.stateFolder = line.state;
  options.modules = line.modules;
  options.resetState = line.resetState;
  options.clock = line.clock.value_or(unit::ClockMode::Virtual);
  options.seed = line.seed;
  options.updateReferences = line.updateReferences;
  options.camera = line.camera;
  options.trace = !line.trace.empty();
  // The wall-clock limit is run's alone: a demo or a session at the window takes as long as it does.
  if (line.command == "run")
    options.wallLimitSeconds = static_cast<unsigned>(line.timeoutSeconds.value_or(kDefaultTimeoutSeconds));
  options.breakAtMs = line.breakAtMs;
  options.checkCamera = [](const sim::CameraFootage& footage, unit::ClockMode clock) {
    std::string error;
    return sim::camera::OpenFootage(footage, clock, &error) ? Status() : Status::Fail(error);
  };
  return options;
}

bool CameraUsable(const CommandLine& line, Console& console, unit::ClockMode clock) {
  if (line.camera.path.empty()) return true;
  std::string error;
  // Opened once here so that a file that cannot be shown stops the command before anything runs;
  // each unit opens its own.
  if (auto source = sim::camera::OpenFootage(line.camera, clock, &error)) {
    // The demo and the window say what the camera films; run keeps to its reports.
    if (line.command != "run") console.Line("the camera films " + source->Describe());
    return true;
  }
  console.Error("unitsim: --camera " + error);
  return false;
}

bool ImageUsable(const CommandLine& line, Console& console) {
  if (line.image.empty()) return true;
  std::error_code error;
  if (std::filesystem::is_regular_file(line.image / "registry.reg", error) &&
      std::filesystem::is_directory(line.image / "storage", error))
    return true;
  console.Error("unitsim: --image " + line.image.string() +
                ": not a unit image (a folder with registry.reg and storage/)");
  return false;
}

std::variant<Shard, std::string> ShardOf(const CommandLine& line) {
  if (line.shard) return *line.shard;
  const char* index = std::getenv("GTEST_SHARD_INDEX");
  const char* total = std::getenv("GTEST_TOTAL_SHARDS");
  if (!index && !total) return Shard{};
  if (!index || !total) return std::string("GTEST_SHARD_INDEX and GTEST_TOTAL_SHARDS are set together");
  auto shard = ParseShard(std::string(index) + "/" + total);
  if (!shard)
    return "GTEST_SHARD_INDEX=" + std::string(index) + " GTEST_TOTAL_SHARDS=" + total +
           ": the index is 0 to the count less one";
  return *shard;
}

void PrintFailures(Console& console, const RunReport& report) {
  for (const auto& failure : report.failures) console.Line(failure.ToString());
  if (report.error) console.Line(report.error->ToString() + "\n");
}

namespace {

// The script, or why it cannot be read.
std::variant<ParseResult, std::string> Read(const std::string& file, bool window) {
  // A script is held whole, with every statement of it: one larger than what it may include is a
  // mistake (a log or an image named by accident), refused before it is read.
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (!error && size > kMaxScriptBytes) return file + ": larger than 4 MB; a script with its includes is at most that";
  auto text = ReadHostFile(file);
  if (!text) return file + ": cannot read the file";
  ParseOptions options;
  options.windowStatements = window;
  return ParseScript(*text, file, ReadHostFile, options);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Whether -k and --tag select the script, by one rule for both: each option widens the selection
// (the script meets any of the -k words and has any of the --tag tags), a -k not-TEXT narrows it
// (a script it meets is left out whatever else selects it), and where both options are given the
// script is selected by both. A -k word is met by a part of the file's name or one of its tags,
// in any case; tags are compared without case too.
bool Selected(const CommandLine& line, const std::string& file, const Script& script) {
  auto tagged = [&](const std::string& tag) {
    return std::find(script.tags.begin(), script.tags.end(), Lower(tag)) != script.tags.end();
  };
  const std::string name = Lower(std::filesystem::path(file).filename().string());
  bool wanted = false, anyWanted = false;
  for (const std::string& keyword : line.keywords) {
    const bool negate = keyword.starts_with("not-");
    const std::string text = Lower(negate ? keyword.substr(4) : keyword);
    const bool met = name.find(text) != std::string::npos || tagged(text);
    if (negate && met) return false;
    if (!negate) {
      anyWanted = true;
      wanted = wanted || met;
    }
  }
  if (anyWanted && !wanted) return false;
  if (line.tags.empty()) return true;
  return std::any_of(line.tags.begin(), line.tags.end(), tagged);
}

// A script to run and the folder or file named on the command line that it came from.
struct Named {
  std::string file;
  std::string suite;
};

// The scripts named on the command line; a folder stands for the .scn files in it and in the
// folders below it, in the order of their paths.
std::vector<Named> Scripts(const std::vector<std::string>& names) {
  std::vector<Named> out;
  for (const auto& name : names) {
    std::error_code error;
    if (!std::filesystem::is_directory(name, error)) {
      out.push_back({name, name});
      continue;
    }
    std::vector<std::string> found;
    const auto options = std::filesystem::directory_options::skip_permission_denied;
    for (auto it = std::filesystem::recursive_directory_iterator(name, options, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (it->path().extension() == ".scn" && it->is_regular_file(error)) found.push_back(it->path().string());
    }
    std::sort(found.begin(), found.end());
    for (auto& file : found) out.push_back({std::move(file), name});
  }
  return out;
}

// The folder of a script's screenshots and artifacts: its path without ".scn", relative to the
// current folder for a script inside it ("boot", "viewer/boot"), and from the root for one outside
// it ("home/user/tests/boot"). It comes from the script's own path alone, so scripts of other
// folders never share one, in one run or in several into the same folder.
std::filesystem::path ShotFolder(const std::string& file) {
  const std::filesystem::path path = std::filesystem::absolute(file).lexically_normal();
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  std::filesystem::path folder = error ? std::filesystem::path() : path.lexically_relative(here);
  if (folder.empty() || *folder.begin() == "..") folder = path.relative_path();
  if (folder.extension() == ".scn") folder.replace_extension();
  return folder;
}

std::string Errors(const ParseResult& parsed) {
  std::string out;
  for (const auto& error : parsed.errors) out += error.ToString() + "\n";
  return out;
}

std::string Plural(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The lines of the scripts of a run, in the order of the scripts whatever order they finish in:
// the first unfinished script prints as it goes, the others keep their lines until it is their
// turn. One lock guards the terminal, the progress line with it.
class OrderedOutput {
 public:
  OrderedOutput(Console& console, size_t scripts) : console_(console), held_(scripts), done_(scripts, false) {}

  void Line(size_t script, const std::string& text) {
    std::lock_guard guard(lock_);
    if (script == head_)
      console_.Line(text);
    else
      held_[script].push_back(text);
  }
  void Progress(const std::string& text) {
    std::lock_guard guard(lock_);
    console_.Progress(text);
  }
  void Done(size_t script) {
    std::lock_guard guard(lock_);
    done_[script] = true;
    while (head_ < done_.size() && done_[head_]) {
      if (++head_ == done_.size()) break;
      for (const auto& text : held_[head_]) console_.Line(text);
      held_[head_].clear();
    }
  }

 private:
  std::mutex lock_;
  Console& console_;
  std::vector<std::vector<std::string>> held_;
  std::vector<bool> done_;
  size_t head_ = 0;
};

// Runs one script in a process of its own (a process holds one unit), as `run` with the same
// options would; its result comes back in a file beside its screenshots. A worker that ends
// without one (the stand-in faulted) is told by what it wrote on standard error, in `why`.
std::optional<ScriptResult> RunInWorker(std::string& why, const CommandLine& line, const std::string& file,
                                        const std::filesystem::path& shots, const std::filesystem::path& artifacts,
                                        const std::filesystem::path& trace) {
  std::error_code error;
  std::filesystem::create_directories(shots, error);
  const std::filesystem::path resultFile = shots / (".result-" + std::to_string(::getpid()) + ".xml");
  std::vector<std::string> args{
      "unitsim",          "run",          "--no-progress",           "--shard",           "0/1",
      "--worker-shots",   shots.string(), "--worker-result",         resultFile.string(), "--artifacts",
      artifacts.string(), "--seed",       std::to_string(line.seed), "--worker-parent",   std::to_string(::getpid())};
  if (!line.image.empty()) args.insert(args.end(), {"--image", line.image.string()});
  for (const auto& folder : line.modules) args.insert(args.end(), {"--modules", folder.string()});
  if (line.clock) args.insert(args.end(), {"--clock", *line.clock == unit::ClockMode::Real ? "real" : "virtual"});
  if (line.log) args.push_back("--log");
  if (line.timeoutSeconds) args.insert(args.end(), {"--timeout", std::to_string(*line.timeoutSeconds) + "s"});
  if (line.breakAtMs) args.insert(args.end(), {"--break-at", std::to_string(*line.breakAtMs)});
  if (!trace.empty()) args.insert(args.end(), {"--trace", trace.string()});
  if (line.updateReferences) args.push_back("--update-references");
  if (!line.camera.path.empty()) {
    args.insert(args.end(), {"--camera", line.camera.path.string()});
    using Standard = sim::CameraFootage::Standard;
    if (line.camera.standard != Standard::FromSource)
      args.insert(args.end(), {"--camera-standard", line.camera.standard == Standard::Pal ? "pal" : "ntsc"});
    if (line.camera.once) args.push_back("--camera-once");
  }
  args.push_back(file);
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // What it prints comes back in its result, to be printed in the order of the scripts.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const std::filesystem::path errorFile = shots / (".stderr-" + std::to_string(::getpid()) + ".txt");
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // A group of its own, so that a terminal's Ctrl-C reaches the run alone, which passes it on, and
  // the signal that ends the run can end the worker with everything it started.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return std::nullopt;
  sim::WorkerGroupStarted(pid);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  sim::WorkerGroupEnded(pid);
  auto result = LoadResult(resultFile);
  std::filesystem::remove(resultFile, error);
  std::string said = ReadHostFile(errorFile.string()).value_or("");
  std::filesystem::remove(errorFile, error);
  if (result) {
    // What it said on the way is said here, as a run in this process would.
    std::fputs(said.c_str(), stderr);
    return result;
  }
  if (WIFEXITED(status))
    why = "exit status " + std::to_string(WEXITSTATUS(status));
  else if (WIFSIGNALED(status))
    why = std::string("signal ") + ::strsignal(WTERMSIG(status));
  if (!said.empty()) why += ":\n" + said;
  return result;
}

// The slowest scripts of the run by wall time, slowest first.
void PrintSlowest(Console& console, const std::vector<ScriptResult>& results, const std::vector<size_t>& mine,
                  size_t count) {
  std::vector<size_t> order = mine;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return results[a].seconds > results[b].seconds; });
  order.resize(std::min(order.size(), count));
  console.Line("slowest " + Plural(order.size(), "script", "scripts") + ":");
  for (const size_t i : order) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%8.2f s  ", results[i].seconds);
    console.Line(seconds + results[i].file);
  }
}

// --console: the script's unit stays as the script left it, and runs what the console sends until
// a `quit` (or a signal) ends it.
void HoldOpen(const CommandLine& line, const std::string& file, Runner& runner, Console& console) {
  std::string error;
  auto server =
      remote::ConsoleServer::Open(std::get<remote::ConsoleAddress>(remote::ParseConsoleAddress(line.console)), &error);
  console.ClearProgress();
  if (!server) {
    console.Error("unitsim: --console " + line.console + ": " + error);
    return;
  }
  const std::string address = server->address().ToString();
  console.Line("console at " + address + ": the unit of " + file + " is held open; 'unitsim send " + address +
               " quit' ends it");
  remote::ConsoleSession session(*server, runner, false);
  session.onDone = [&](uint64_t, const std::string& statement) { console.Line("[unitsim] console: " + statement); };
  while (!session.ended() && !sim::EndingSignal()) {
    if (!session.Begin(true)) continue;
    runner.Run();
    session.End();
  }
}

}  // namespace

// One `unitsim run`: its scripts read and selected for this shard, run one by one or side by side
// (each in this process or in a worker), and reported with the totals, JUnit and the page.
class ScriptsRun {
 public:
  ScriptsRun(const CommandLine& line, Console& console, Shard part, std::filesystem::path shots,
             std::filesystem::path artifacts, std::vector<Named> named)
      : line(line),
        console(console),
        part(part),
        shots(std::move(shots)),
        artifacts(std::move(artifacts)),
        named(std::move(named)) {
    for (const auto& script : this->named) folders.push_back(ShotFolder(script.file));
  }

  // Reads every script and picks those this machine runs.
  void Select() {
    // Every script is read first: -k and --tag select by the tags in it, and the shards divide what
    // is selected (a script that cannot be read counts as selected, so that one shard reports it).
    results.resize(named.size());
    for (size_t i = 0; i < named.size(); ++i) {
      results[i].file = named[i].file;
      results[i].suite = named[i].suite;
      parsed.push_back(Read(named[i].file, false));
      auto* script = std::get_if<ParseResult>(&parsed.back());
      if (script && script->ok()) results[i].tags = script->script.tags;
      if (script && script->ok() && !Selected(line, named[i].file, script->script))
        results[i].kind = ScriptResult::Kind::NotSelected;
      else
        selected.push_back(i);
    }
    // The shards count the selected scripts in the order of their paths, whatever the order of the
    // command line's arguments, so that every machine makes the same split.
    std::vector<size_t> byPath = selected;
    std::stable_sort(byPath.begin(), byPath.end(),
                     [&](size_t a, size_t b) { return folders[a].generic_string() < folders[b].generic_string(); });
    std::vector<bool> ours(named.size(), false);
    for (size_t n = 0; n < byPath.size(); ++n)
      if (n % part.count == part.index) ours[byPath[n]] = true;
    for (const size_t i : selected)
      if (ours[i]) mine.push_back(i);
  }

  // --list: the scripts this machine would run.
  void List() {
    for (const size_t i : mine) console.Line(named[i].file);
  }

  // Says what part of the selection a shard runs, and opens the GIF of the one script when asked
  // for; false, with the reason on the console, when it cannot be written.
  bool Begin() {
    if (part.count > 1)
      console.Line("shard " + std::to_string(part.index) + "/" + std::to_string(part.count) + ": " +
                   std::to_string(mine.size()) + " of " + Plural(selected.size(), "script", "scripts"));
    if (!line.gif.empty()) {
      std::string error;
      if (!(gif = GifWriter::Open(line.gif, line.gifRate, &error))) {
        console.Error("unitsim: " + error);
        return false;
      }
    }
    return true;
  }

  // Runs the scripts of this machine, --jobs of them at once.
  void RunAll() {
    output = std::make_unique<OrderedOutput>(console, mine.size());
    auto worker = [&] {
      for (size_t slot; (slot = next++) < mine.size();) RunOne(slot);
    };
    std::vector<std::jthread> workers;
    for (size_t n = 1; n < std::min<size_t>(line.jobs, mine.size()); ++n) workers.emplace_back(worker);
    worker();
  }

  // The run's report: references two scripts wrote, the totals, the worker's result, JUnit, the
  // page; the exit status.
  int Report(std::chrono::steady_clock::time_point started) {
    // Scripts of one run that wrote the same reference: the later one replaced the picture of the
    // earlier, and fails.
    std::map<std::string, std::string> writers;
    for (const size_t i : mine)
      for (const auto& reference : results[i].references) {
        auto [at, first] = writers.emplace(reference, results[i].file);
        if (first) continue;
        ScriptResult& result = results[i];
        if (result.kind == ScriptResult::Kind::Passed) result.kind = ScriptResult::Kind::Failed;
        const std::string error =
            result.file + ": wrote the reference " + reference + ", which " + at->second + " wrote in this run";
        result.error += (result.error.empty() ? "" : "\n") + error;
        console.Line("FAIL  " + error);
      }
    size_t checks = 0;
    for (const size_t i : mine) checks += results[i].checks;
    std::vector<ScriptResult> counted;
    for (size_t i = 0; i < results.size(); ++i)
      if (results[i].kind == ScriptResult::Kind::NotSelected || std::find(mine.begin(), mine.end(), i) != mine.end())
        counted.push_back(results[i]);
    const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    if (line.durations && mine.size() > 1) PrintSlowest(console, results, mine, line.durations);
    console.Line(TotalsLine(counted) + " (" + Plural(mine.size(), "script", "scripts") + ", " +
                 Plural(checks, "check", "checks") + ", " + Seconds(wall.count()) + " of wall time)");
    if (!line.workerResult.empty()) {
      if (mine.size() != 1) return ExitUsage;
      if (std::string error = SaveResult(line.workerResult, results[mine[0]]); !error.empty()) {
        console.Error("unitsim: " + error);
        return ExitNotRun;
      }
    }
    if (!line.junit.empty()) {
      std::vector<ScriptResult> run;
      for (const size_t i : mine) run.push_back(results[i]);
      if (std::string error = WriteJUnit(line.junit, run, artifacts); !error.empty()) {
        console.Error("unitsim: " + error);
        return ExitNotRun;
      }
    }
    if (!line.html.empty()) {
      std::vector<ScriptResult> run;
      for (const size_t i : mine) run.push_back(results[i]);
      if (std::string error = WriteHtmlReport(line.html, JUnitText(run, artifacts), artifacts); !error.empty()) {
        console.Error("unitsim: " + error);
        return ExitNotRun;
      }
    }
    if (const char* status = std::getenv("GTEST_SHARD_STATUS_FILE"); status && *status && part.count > 1) {
      // The convention's sign that the program knows of shards.
      unit::WriteWhole(status, std::string_view());
    }
    if (const int signal = sim::EndingSignal()) return 128 + signal;
    return StatusOf(counted);
  }

 private:
  // The trace of each script: the file given, or with several scripts one for each in a folder
  // named as the file without its extension, at the path of the script's screenshots, so that no
  // two scripts share one.
  std::filesystem::path traceOf(size_t i) const {
    if (line.trace.empty() || mine.size() == 1) return line.trace;
    const std::filesystem::path& t = line.trace;
    const std::string extension = t.extension().empty() ? std::string(".json") : t.extension().string();
    return t.parent_path() / t.stem() / (folders[i].string() + extension);
  }

  // One script of the run, at its place `slot` among this machine's.
  void RunOne(size_t slot) {
    OrderedOutput& output = *this->output;
    const size_t i = mine[slot];
    ScriptResult& result = results[i];
    const std::string& file = result.file;
    const auto began = std::chrono::steady_clock::now();
    auto say = [&](const std::string& text) {
      output.Line(slot, text);
      result.output += text + "\n";
    };
    auto* script = std::get_if<ParseResult>(&parsed[i]);
    std::optional<std::string> stopped;
    {
      std::lock_guard guard(stopLock);
      stopped = stoppedBy;
    }
    if (const int signal = sim::EndingSignal()) {
      result.kind = ScriptResult::Kind::Skipped;
      result.error = std::string("not run: the run was stopped by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM");
      say("SKIP  " + file + "  (" + result.error + ")");
    } else if (stopped) {
      result.kind = ScriptResult::Kind::Skipped;
      result.error = "not run: --fail-fast stopped the run after " + *stopped;
      say("SKIP  " + file + "  (" + result.error + ")");
    } else if (!script) {
      result.kind = ScriptResult::Kind::Error;
      result.error = std::get<std::string>(parsed[i]);
      say("ERROR " + file + "\n" + result.error + "\n");
    } else if (!script->ok()) {
      result.kind = ScriptResult::Kind::Error;
      result.error = Errors(*script);
      say("ERROR " + file + "  (the script has errors)\n" + result.error);
    } else if (line.jobs > 1) {
      output.Progress("[" + std::to_string(slot + 1) + "/" + std::to_string(mine.size()) + "] " + file);
      std::string why;
      auto worked = RunInWorker(why, line, file, shots / folders[i], artifacts / folders[i], traceOf(i));
      if (!worked) {
        result.kind = ScriptResult::Kind::Error;
        result.error = file + ": the process that ran it ended without a result, with " + why;
        while (result.error.ends_with("\n")) result.error.pop_back();
        say("ERROR " + file + "\n" + result.error + "\n");
      } else {
        worked->file = result.file;
        worked->suite = result.suite;
        worked->tags = result.tags;
        result = std::move(*worked);
        std::string text = result.output;
        if (text.ends_with("\n")) text.pop_back();
        output.Line(slot, text);
      }
    } else {
      RunHere(i, slot, result, say);
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (!line.trace.empty() && result.kind != ScriptResult::Kind::Skipped && script && script->ok())
      result.trace = traceOf(i);
    if (line.failFast && (result.kind == ScriptResult::Kind::Failed || result.kind == ScriptResult::Kind::Error)) {
      std::lock_guard guard(stopLock);
      if (!stoppedBy) stoppedBy = file;
    }
    output.Done(slot);
  }

  // A script run in this process: its screenshots, artifacts, trace and GIF, and its result.
  void RunHere(size_t i, size_t slot, ScriptResult& result, const std::function<void(const std::string&)>& say) {
    OrderedOutput& output = *this->output;
    const std::string& file = result.file;
    auto* script = std::get_if<ParseResult>(&parsed[i]);
    // Screenshots of each script go into a folder named after it.
    RunOptions options = BaseOptions(line, line.workerShots.empty() ? shots / folders[i] : line.workerShots);
    const std::string counter =
        mine.size() > 1 ? "[" + std::to_string(slot + 1) + "/" + std::to_string(mine.size()) + "] " : "";
    Target* current = nullptr;
    options.onStatement = [&](const Statement& statement, size_t) {
      output.Progress(counter + file + ":" + std::to_string(statement.where.line) +
                      (current ? "  unit " + Seconds(current->Now()) : "") + "  " + statement.source);
    };
    if (line.log) options.onNote = [&](const std::string& note) { say("-- " + note); };
    options.interrupted = [] { return sim::EndingSignal() != 0; };
    if (gif) {
      // Each action's effect, and the screen every frame's time while the unit runs.
      options.onStatement = [&, progress = options.onStatement](const Statement& statement, size_t index) {
        if (current) gif->Offer(current->Screen(), current->Now());
        progress(statement, index);
      };
    }
    options.onBoot = [&](Target& target) {
      current = &target;
      if (gif) {
        gif->Offer(target.Screen(), target.Now());
        target.WatchRuns([&] { gif->Offer(current->Screen(), current->Now()); },
                         static_cast<uint64_t>(1000 / line.gifRate));
      }
      if (line.log) {
        auto show = [&](const LogLine& logged) {
          say(unit::FormatLogLine(
              unit::LogLine{logged.time, logged.processId, logged.threadId, logged.process, logged.text}));
        };
        // The lines written while the unit booted, then each line as it comes.
        for (const auto& logged : target.Log()) show(logged);
        target.Subscribe(show);
      }
    };
    std::string failures;
    // A worker is given its script's own folder.
    Artifacts kept(line.workerShots.empty() ? artifacts / folders[i] : artifacts);
    options.artifacts = &kept;
    Runner runner(script->script, BootUnit, options);
    // The script's own report: what the console runs after it is not the script's.
    const RunReport report = runner.Run();
    if (!line.console.empty() && runner.target() && !report.halted) HoldOpen(line, file, runner, console);
    result.attachments = kept.written();
    // What the run writes besides the script's own statements; each one lost fails the run.
    std::vector<std::string> lost;
    if (const auto trace = traceOf(i); !trace.empty() && runner.target()) {
      if (std::string error = WriteTrace(trace, Recorded(*runner.target())); !error.empty())
        lost.push_back("the trace: " + error);
    }
    const bool ran = runner.target() != nullptr;
    if (gif && ran) {
      std::string error;
      if (gif->Close(runner.target()->Screen(), runner.target()->Now(), &error))
        say("wrote " + std::to_string(gif->frames()) + " frames to " + line.gif.string());
      else
        lost.push_back("the GIF: " + error);
    }
    if (ran)
      if (std::string error = runner.target()->Shutdown(); !error.empty()) lost.push_back(error);
    for (const auto& error : kept.errors()) lost.push_back("what the check left: " + error);
    result.checks = report.checks;
    result.unitTime = report.unitTime;
    result.failures = report.failures;
    if (report.error) result.error = report.error->ToString();
    const std::string summary =
        Plural(report.checks, "check", "checks") + ", unit time " + std::to_string(report.unitTime) + " ms";
    for (const auto& failure : report.failures) failures += failure.ToString() + "\n";
    if (report.error) failures += report.error->ToString() + "\n";
    for (const auto& [reference, where] : report.references) {
      const std::string wrote =
          "wrote the reference " + reference.string() + " (" + where.file + ":" + std::to_string(where.line) + ")";
      say(wrote);
      result.references.push_back(reference.string());
    }
    for (const auto& error : lost) {
      failures += file + ": not written: " + error + "\n";
      result.error += (result.error.empty() ? "" : "\n") + file + ": not written: " + error;
    }
    if (!kept.written().empty()) failures += "what the failed checks left: " + kept.folder().string() + "/\n";
    if (ran && (report.outputLost || !lost.empty())) {
      // The script ran, but what it was to leave is not all there.
      result.kind = ScriptResult::Kind::Error;
      say("ERROR " + file + "  (an output could not be written; " + summary + ")\n" + failures);
    } else if (report.passed()) {
      result.kind = ScriptResult::Kind::Passed;
      say("PASS  " + file + "  (" + summary + ")");
    } else if (report.interrupted) {
      // Stopped from outside: it neither passed nor failed.
      result.kind = ScriptResult::Kind::Error;
      say("ERROR " + file + "  (interrupted; " + summary + ")\n" + failures);
    } else if (!ran || report.halted) {
      // The set-up failed and the script never ran, or the unit had to be halted.
      result.kind = ScriptResult::Kind::Error;
      say("ERROR " + file + "  (" + (ran ? "halted" : "could not run") + "; " + summary + ")\n" + failures);
    } else {
      result.kind = ScriptResult::Kind::Failed;
      const std::string why = report.failures.empty() ? "stopped" : std::to_string(report.failures.size()) + " failed";
      say("FAIL  " + file + "  (" + why + "; " + summary + ")\n" + failures);
    }
  }

  const CommandLine& line;
  Console& console;
  const Shard part;
  const std::filesystem::path shots, artifacts;
  const std::vector<Named> named;
  std::vector<std::filesystem::path> folders;  // of each script's screenshots, from the shots' folder
  std::vector<std::variant<ParseResult, std::string>> parsed;
  std::vector<ScriptResult> results;
  std::vector<size_t> selected;  // by -k and --tag
  std::vector<size_t> mine;      // of those, this shard's
  std::unique_ptr<GifWriter> gif;
  std::unique_ptr<OrderedOutput> output;
  std::atomic<size_t> next{0};
  // The script that made --fail-fast stop the run, once one has.
  std::mutex stopLock;
  std::optional<std::string> stoppedBy;
};

int RunCommand(const CommandLine& line) {
  // The first SIGINT or SIGTERM lets the scripts in hand finish their step; the report is still
  // written. A worker does not outlive the run that started it.
  sim::WindDownOnFirstSignal(line.workerParent ? nullptr
                                               : "the scripts running finish their step and the report is "
                                                 "written; a second signal stops at once\n");
  if (line.workerParent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != static_cast<pid_t>(line.workerParent)) return ExitNotRun;
  }
  Console console(line.progress);
  const auto shard = ShardOf(line);
  if (auto* error = std::get_if<std::string>(&shard)) {
    console.Error("unitsim: " + *error);
    return ExitUsage;
  }
  const std::filesystem::path shots = line.shots.empty() ? std::filesystem::path("unitsim-shots") : line.shots;
  // What failed checks leave goes beside the screenshots unless told.
  const std::filesystem::path artifacts = !line.artifacts.empty()
                                              ? line.artifacts
                                              : std::filesystem::path(shots.lexically_normal().string() + "-artifacts");
  const auto started = std::chrono::steady_clock::now();
  if (!CameraUsable(line, console, line.clock.value_or(unit::ClockMode::Virtual)) || !ImageUsable(line, console))
    return ExitUsage;
  const std::vector<Named> named = Scripts(line.files);
  if (named.empty()) {
    console.Error("unitsim: no scenario scripts in " + line.files[0]);
    return ExitNotRun;
  }
  ScriptsRun run(line, console, std::get<Shard>(shard), shots, artifacts, named);
  run.Select();
  if (line.list) {
    run.List();
    return ExitPassed;
  }
  if (!run.Begin()) return ExitUsage;
  run.RunAll();
  return run.Report(started);
}

// The exit status is run's for the same scripts: a script that cannot be read or has errors could
// not run (3), one whose program is in none of the folders would stop at its launch (1).
int CheckCommand(const CommandLine& line) {
  Console console(false);
  size_t failed = 0;
  // A program that none of the folders holds stops `run` at its launch, a failure of 1; the
  // scripts that cannot be read or have errors are 3, which wins.
  size_t stopped = 0;
  for (const auto& named : Scripts(line.files)) {
    const std::string& file = named.file;
    auto read = Read(file, line.interactive);
    if (auto* error = std::get_if<std::string>(&read)) {
      ++failed;
      console.Line("FAIL  " + file + "\n" + *error + "\n");
      continue;
    }
    const auto& parsed = std::get<ParseResult>(read);
    std::string missing;
    if (parsed.ok()) {
      // A program the script launches must be in one of the folders run would search.
      std::vector<std::string> folders;
      for (const auto& folder : sim::ModuleFolders(line.modules)) folders.push_back(folder.path.string());
      for (const Statement& statement : parsed.script.statements)
        if (const auto* launch = std::get_if<stmt::Launch>(&statement.body))
          if (LocateProgram(launch->program, folders).empty())
            missing += statement.where.file + ":" + std::to_string(statement.where.line) + ":" +
                       std::to_string(statement.where.column) + ": " + ProgramNotFound(launch->program, folders) + "\n";
    }
    if (!missing.empty()) {
      ++stopped;
      console.Line("FAIL  " + file);
      console.Line(missing);
    } else if (parsed.ok()) {
      console.Line("OK    " + file + "  (" + std::to_string(parsed.script.statements.size()) + " statements)");
    } else {
      ++failed;
      console.Line("FAIL  " + file + "  (" + std::to_string(parsed.errors.size()) + " errors)");
      console.Line(Errors(parsed));
    }
  }
  return failed ? ExitNotRun : stopped ? ExitFailed : ExitPassed;
}

int JUnitMergeCommand(const CommandLine& line) {
  std::string merged;
  if (std::string error = MergeJUnit(line.junit, line.files, &merged); !error.empty()) {
    std::fprintf(stderr, "unitsim: %s\n", error.c_str());
    return ExitNotRun;
  }
  if (!line.html.empty()) {
    const std::filesystem::path artifacts = line.artifacts.empty() ? std::filesystem::path(".") : line.artifacts;
    if (std::string error = WriteHtmlReport(line.html, merged, artifacts); !error.empty()) {
      std::fprintf(stderr, "unitsim: %s\n", error.c_str());
      return ExitNotRun;
    }
  }
  return ExitPassed;
}

}  // namespace unitsim
