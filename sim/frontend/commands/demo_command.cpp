// `unitsim demo`: the showcase script shipped with the program, run on the default unit with its
// debug output printed, then a short summary of what it showed.
#include <chrono>

#include "commands/commands.h"
#include "commands/results.h"
#include "commands/trace.h"
#include "statements/parser.h"
#include "targets/unit_target.h"

namespace unitsim {

int DemoCommand(const CommandLine& line) {
  Console console(line.progress);
  const std::filesystem::path shots = line.shots.empty() ? std::filesystem::path("unitsim-demo") : line.shots;
  if (!ImageUsable(line, console)) return 2;
  ParseResult parsed = ParseScript(kDemoScript, "demo.scn");
  if (!parsed.ok()) {
    for (const auto& error : parsed.errors) console.Error(error.ToString());
    return 1;
  }
  const bool real = line.clock == unit::ClockMode::Real;
  console.Line(std::string("unitsim demo: the default unit with Backeye and the input panel, on ") +
               (real ? "real" : "virtual") + " time");
  if (!CameraUsable(line, console, line.clock.value_or(unit::ClockMode::Virtual))) return 2;
  console.Line(line.quiet ? "" : "unit time, process, thread, then each line of the unit's debug output");

  RunOptions options = BaseOptions(line, shots);
  // The showcase boots "image default": with --image, that is the image given.
  if (!line.image.empty()) options.builtinImage = line.image;
  Target* current = nullptr;
  size_t lines = 0;
  options.onNote = [&](const std::string& note) { console.Line("\n== " + note); };
  options.onStatement = [&](const Statement& statement, size_t) {
    // The actions are shown as the script has them, among the lines they lead to.
    if (statement.kind() == Kind::Action && !line.quiet) console.Line("    > " + statement.source);
    console.Progress("demo.scn:" + std::to_string(statement.where.line) +
                     (current ? "  unit " + Seconds(current->Now()) : "") + "  " + statement.source);
  };
  options.onBoot = [&](Target& target) {
    current = &target;
    auto print = [&](const LogLine& logged) {
      ++lines;
      if (!line.quiet) console.Log(logged);
    };
    for (const auto& logged : target.Log()) print(logged);
    target.Subscribe(print);
  };

  const auto started = std::chrono::steady_clock::now();
  Runner runner(parsed.script, BootUnit, options);
  const RunReport& report = runner.Run();
  bool lost = report.outputLost;
  if (!line.trace.empty() && runner.target()) {
    if (std::string error = WriteTrace(line.trace, Recorded(*runner.target())); !error.empty()) {
      console.Error("unitsim: --trace: " + error);
      lost = true;
    }
  }
  const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);

  console.Line("\n== Summary");
  console.Line("unit time " + Seconds(report.unitTime) + " in " + Seconds(wall.count()) + " of wall time; " +
               std::to_string(lines) + " debug lines; " + std::to_string(report.checks - report.failures.size()) +
               " of " + std::to_string(report.checks) + " checks passed");
  console.Line("screenshots in " + std::filesystem::absolute(shots).lexically_normal().string() + ":");
  for (const auto& shot : report.screenshots) console.Line("  " + shot.filename().string());
  if (!report.passed()) {
    console.Line("");
    PrintFailures(console, report);
  }
  // A showcase whose screenshots or trace are not all there did not do what it was asked.
  if (lost) return ExitNotRun;
  return report.passed() ? ExitPassed : ExitFailed;
}

}  // namespace unitsim
