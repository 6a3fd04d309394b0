// `unitsim run` and `unitsim check`: scenario scripts from files, each on a unit of its own.
#include <algorithm>
#include <chrono>

#include "commands.h"
#include "gif.h"
#include "devices/camera/open_footage.h"
#include "parser.h"
#include "unit/unit.h"
#include "unit_target.h"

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
  options.clock = line.clock.value_or(unit::ClockMode::Virtual);
  options.seed = line.seed;
  options.updateReferences = line.updateReferences;
  options.camera = line.camera;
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
  if (sim::camera::OpenFootage(line.camera, clock, &error)) return true;
  console.Error("unitsim: --camera " + error);
  return false;
}

void PrintFailures(Console& console, const RunReport& report) {
  for (const auto& failure : report.failures) console.Line(failure.ToString());
  if (report.error) console.Line(report.error->ToString() + "\n");
}

namespace {

std::optional<ParseResult> Read(Console& console, const std::string& file, bool window) {
  // A script is held whole, with every statement of it: one larger than what it may include is a
  // mistake (a log or an image named by accident), refused before it is read.
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (!error && size > kMaxScriptBytes) {
    console.Line("FAIL  " + file + "\n" + file + ": larger than 4 MB; a script with its includes is at most that\n");
    return std::nullopt;
  }
  auto text = ReadHostFile(file);
  if (!text) {
    console.Line("FAIL  " + file + "\n" + file + ": cannot read the file\n");
    return std::nullopt;
  }
  ParseOptions options;
  options.windowStatements = window;
  return ParseScript(*text, file, ReadHostFile, options);
}

// Whether -k and --tag select the script: every -k is met (a part of the file's name or one of its
// tags; not-TEXT: neither), and it has one of the --tag tags.
bool Selected(const CommandLine& line, const std::string& file, const Script& script) {
  auto tagged = [&](std::string tag) {
    for (char& c : tag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::find(script.tags.begin(), script.tags.end(), tag) != script.tags.end();
  };
  const std::string name = std::filesystem::path(file).filename().string();
  for (const std::string& keyword : line.keywords) {
    const bool negate = keyword.starts_with("not-");
    const std::string text = negate ? keyword.substr(4) : keyword;
    const bool found = name.find(text) != std::string::npos || tagged(text);
    if (found == negate) return false;
  }
  if (line.tags.empty()) return true;
  return std::any_of(line.tags.begin(), line.tags.end(), tagged);
}

// The scripts named on the command line; a folder stands for the .scn files in it, in name order.
std::vector<std::string> Scripts(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const auto& name : names) {
    std::error_code error;
    if (!std::filesystem::is_directory(name, error)) {
      out.push_back(name);
      continue;
    }
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(name, error))
      if (entry.path().extension() == ".scn") found.push_back(entry.path().string());
    std::sort(found.begin(), found.end());
    out.insert(out.end(), found.begin(), found.end());
  }
  return out;
}

// The folder of each script's screenshots: its name, or where scripts of one run share a name, as
// many of its folders' names in front as tell it from the others ("viewer-boot", "keyboard-boot").
std::vector<std::filesystem::path> ShotFolders(const std::vector<std::string>& files) {
  std::vector<std::vector<std::string>> parts;
  for (const auto& file : files) {
    const std::filesystem::path path = std::filesystem::absolute(file).lexically_normal();
    std::vector<std::string> names{path.stem().string()};
    for (auto folder = path.parent_path(); folder.has_relative_path(); folder = folder.parent_path())
      names.push_back(folder.filename().string());
    parts.push_back(std::move(names));
  }
  auto name = [&](size_t i, size_t depth) {
    std::string out;
    for (size_t d = std::min(depth, parts[i].size()); d-- > 0;) out += (out.empty() ? "" : "-") + parts[i][d];
    return out;
  };
  std::vector<std::filesystem::path> out;
  for (size_t i = 0; i < files.size(); ++i) {
    size_t depth = 1;
    for (size_t j = 0; j < files.size(); ++j) {
      if (j == i || parts[j] == parts[i]) continue;
      while (depth < parts[i].size() && name(i, depth) == name(j, depth)) ++depth;
    }
    out.push_back(name(i, depth));
  }
  return out;
}

void PrintErrors(Console& console, const ParseResult& parsed) {
  for (const auto& error : parsed.errors) console.Line(error.ToString());
  console.Line("");
}

}  // namespace

int RunCommand(const CommandLine& line) {
  Console console(line.progress);
  const std::filesystem::path shots = line.shots.empty() ? std::filesystem::path("unitsim-shots") : line.shots;
  size_t failed = 0;
  const auto started = std::chrono::steady_clock::now();
  if (!CameraUsable(line, console, line.clock.value_or(unit::ClockMode::Virtual))) return 2;
  const std::vector<std::string> files = Scripts(line.files);
  if (files.empty()) {
    console.Error("unitsim: no scenario scripts in " + line.files[0]);
    return 1;
  }
  size_t skipped = 0;
  const std::vector<std::filesystem::path> folders = ShotFolders(files);
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& file = files[i];
    auto parsed = Read(console, file, false);
    if (!parsed) {
      ++failed;
      continue;
    }
    if (parsed->ok() && !Selected(line, file, parsed->script)) {
      ++skipped;
      continue;
    }
    if (!parsed->ok()) {
      console.Line("FAIL  " + file + "  (the script has errors)");
      PrintErrors(console, *parsed);
      ++failed;
      continue;
    }
    // Screenshots of each script go into a folder named after it.
    RunOptions options = BaseOptions(line, shots / folders[i]);
    const std::string counter =
        files.size() > 1 ? "[" + std::to_string(i + 1) + "/" + std::to_string(files.size()) + "] " : "";
    Target* current = nullptr;
    options.onStatement = [&](const Statement& statement, size_t) {
      console.Progress(counter + file + ":" + std::to_string(statement.where.line) +
                       (current ? "  unit " + Seconds(current->Now()) : "") + "  " + statement.source);
    };
    if (line.log) {
      options.onNote = [&](const std::string& note) { console.Line("-- " + note); };
    }
    std::unique_ptr<GifWriter> gif;
    if (!line.gif.empty()) {
      std::string error;
      if (!(gif = GifWriter::Open(line.gif, line.gifRate, &error))) {
        console.Error("unitsim: " + error);
        return 1;
      }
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
        // The lines written while the unit booted, then each line as it comes.
        for (const auto& logged : target.Log()) console.Log(logged);
        target.Subscribe([&](const LogLine& logged) { console.Log(logged); });
      }
    };
    Runner runner(parsed->script, BootUnit, options);
    const RunReport& report = runner.Run();
    if (gif && runner.target()) {
      std::string error;
      if (gif->Close(runner.target()->Screen(), runner.target()->Now(), &error))
        console.Line("wrote " + std::to_string(gif->frames()) + " frames to " + line.gif.string());
      else
        console.Error("unitsim: " + error);
    }
    const std::string summary =
        std::to_string(report.checks) + " checks, unit time " + std::to_string(report.unitTime) + " ms";
    if (report.passed()) {
      console.Line("PASS  " + file + "  (" + summary + ")");
    } else {
      ++failed;
      std::string why = report.failures.empty() ? "stopped" : std::to_string(report.failures.size()) + " failed";
      console.Line("FAIL  " + file + "  (" + why + "; " + summary + ")");
      PrintFailures(console, report);
    }
  }
  const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  if (files.size() > 1 || skipped)
    console.Line(std::to_string(files.size()) + " scripts: " + std::to_string(files.size() - failed - skipped) +
                 " passed, " + std::to_string(failed) + " failed" +
                 (skipped ? ", " + std::to_string(skipped) + " not selected" : "") + " (" + Seconds(wall.count()) +
                 " of wall time)");
  return failed ? 1 : 0;
}

int CheckCommand(const CommandLine& line) {
  Console console(false);
  size_t failed = 0;
  for (const auto& file : Scripts(line.files)) {
    auto parsed = Read(console, file, line.interactive);
    if (!parsed) {
      ++failed;
      continue;
    }
    if (parsed->ok()) {
      console.Line("OK    " + file + "  (" + std::to_string(parsed->script.statements.size()) + " statements)");
    } else {
      ++failed;
      console.Line("FAIL  " + file + "  (" + std::to_string(parsed->errors.size()) + " errors)");
      PrintErrors(console, *parsed);
    }
  }
  return failed ? 1 : 0;
}

}  // namespace unitsim
