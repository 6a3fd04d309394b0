// `unitsim run` and `unitsim check`: scenario scripts from files, each on a unit of its own.
#include <algorithm>
#include <chrono>

#include "commands.h"
#include "gif.h"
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
  options.clock = line.clock.value_or(unit::ClockMode::Virtual);
  options.seed = line.seed;
  options.updateReferences = line.updateReferences;
  return options;
}

void PrintFailures(Console& console, const RunReport& report) {
  for (const auto& failure : report.failures) console.Line(failure.ToString());
  if (report.error) console.Line(report.error->ToString() + "\n");
}

namespace {

std::optional<ParseResult> Read(Console& console, const std::string& file) {
  auto text = ReadHostFile(file);
  if (!text) {
    console.Line("FAIL  " + file + "\n" + file + ": cannot read the file\n");
    return std::nullopt;
  }
  return ParseScript(*text, file, ReadHostFile);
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
  const std::vector<std::string> files = Scripts(line.files);
  if (files.empty()) {
    console.Error("unitsim: no scenario scripts in " + line.files[0]);
    return 1;
  }
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& file = files[i];
    auto parsed = Read(console, file);
    if (!parsed) {
      ++failed;
      continue;
    }
    if (!parsed->ok()) {
      console.Line("FAIL  " + file + "  (the script has errors)");
      PrintErrors(console, *parsed);
      ++failed;
      continue;
    }
    // Screenshots of each script go into a folder named after it.
    RunOptions options = BaseOptions(line, shots / std::filesystem::path(file).stem());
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
        WatchScreen(
            target, [&] { gif->Offer(current->Screen(), current->Now()); }, 1000 / line.gifRate);
      }
      if (line.log) {
        // The lines written while the unit booted, then each line as it comes.
        for (const auto& logged : target.Log()) console.Log(logged);
        UnitOf(target)->kernel().log().AddSink([&](const unit::LogLine& logged) { console.Log(logged); });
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
  if (files.size() > 1)
    console.Line(std::to_string(files.size()) + " scripts: " + std::to_string(files.size() - failed) + " passed, " +
                 std::to_string(failed) + " failed (" + Seconds(wall.count()) + " of wall time)");
  return failed ? 1 : 0;
}

int CheckCommand(const CommandLine& line) {
  Console console(false);
  size_t failed = 0;
  for (const auto& file : Scripts(line.files)) {
    auto parsed = Read(console, file);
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
