// `unitsim soak`: random but valid sequences of a user's and the other programs' actions on a unit,
// from a seed, with the unit's invariants checked after every step. A sequence that breaks one is
// shrunk to the fewest and simplest steps that still break it and written as a scenario script.
//
// Each step is a line of the scenario language, run by the statement's own run function on a unit
// booted as `unitsim run` boots it, so the written script does on `unitsim run` what the soak did.
// The next step is chosen from what the unit is now (whether the viewer runs, which peers run,
// whether the unit sleeps, the panel), so that every step is one the unit can be asked to do.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "commands/commands.h"
#include "commands/results.h"
#include "commands/shrink.h"
#include "files/whole_file.h"
#include "kernel/text.h"
#include "script/peer_names.h"
#include "statements/execution.h"
#include "statements/invariants.h"
#include "statements/parser.h"
#include "targets/unit_target.h"
#include "unit/unit.h"

namespace unitsim {

namespace {

// The check after every step; the written script has it after every step too.
constexpr const char* kCheck = "expect invariants";

bool Running(Target& target, std::u16string_view program) {
  for (const auto& process : target.Processes())
    if (process.running && unit::EqualsNoCase(process.name, program)) return true;
  return false;
}

// A unit under the soak, and the state its next step is chosen from.
class Soaked {
 public:
  explicit Soaked(const CommandLine& line) : script_(Script{}) {
    script_.name = "soak";
    RunOptions options = BaseOptions(line, {});
    run_ = std::make_unique<Execution>(script_, options);
    sim::BootFault fault;
    run_->target = BootUnit(run_->image, &fault);
    if (!run_->target) broken_ = "the unit did not boot: " + fault.message;
  }

  Target& target() { return *run_->target; }
  const std::string& broken() const { return broken_; }

  // Whether `line` can be asked of the unit as it is now.
  bool Valid(const std::string& line) {
    Target& unit = target();
    const bool viewer = Running(unit, u"Backeye.exe");
    const bool box = unit.MessageBoxText().has_value();
    if (line == "exit-request") return viewer;
    if (line == "launch Backeye.exe") return !viewer;
    if (line == "dismiss message-box") return box;
    if (line == "close \"Notepad\"") return Running(unit, u"Notepad.exe");
    if (line == "suspend") return !asleep_;
    if (line == "resume") return asleep_;
    if (line == "sip show" || line == "sip hide" || line == "sip off") return panelOn_;
    if (line == "sip on") return !panelOn_;
    for (const PeerInfo& peer : Peers()) {
      if (line == "peer start " + std::string(peer.name)) return !Running(unit, peer.program);
      if (line == "peer stop " + std::string(peer.name)) return Running(unit, peer.program);
    }
    return true;
  }

  // Runs one step and checks the invariants after it, as `expect invariants` does in a script:
  // empty, or what broke.
  std::string Step(const std::string& line) {
    ParseResult parsed = ParseScript(line + "\n" + kCheck + "\n", "soak.scn");
    if (!parsed.ok() || parsed.script.statements.size() != 2) return "the soak made a line it cannot read: " + line;
    const Statement& statement = parsed.script.statements.front();
    Outcome outcome = statement.row->run(*run_, statement);
    if (outcome == Outcome::Settle)
      if (Status status = run_->Settle(); !status.ok())
        return "the unit did not settle after '" + line + "': " + status.why();
    if (outcome == Outcome::Stop || run_->report.error)
      return "'" + line + "' failed: " + (run_->report.error ? run_->report.error->message : std::string("stopped"));
    if (line == "suspend") asleep_ = true;
    if (line == "resume") asleep_ = false;
    if (line == "sip off") panelOn_ = false;
    if (line == "sip on") panelOn_ = true;
    const Statement& check = parsed.script.statements.back();
    const size_t failures = run_->report.failures.size();
    check.row->run(*run_, check);
    if (run_->report.failures.size() > failures) return run_->report.failures.back().found + " after '" + line + "'";
    return {};
  }

  // How many processes run.
  size_t ProcessesRunning() {
    size_t running = 0;
    for (const auto& process : target().Processes()) running += process.running;
    return running;
  }

  // Steps that end every program the soak may have started, as their users would, for the
  // check that nothing of theirs is left once they are gone; empty when none runs.
  std::string Closing() {
    Target& unit = target();
    if (unit.MessageBoxText()) return "dismiss message-box";
    if (Running(unit, u"Backeye.exe")) return "exit-request";
    for (const PeerInfo& peer : Peers())
      if (Running(unit, peer.program)) return "peer stop " + std::string(peer.name);
    if (Running(unit, u"Notepad.exe")) return "close \"Notepad\"";
    return {};
  }

 private:
  Script script_;
  std::unique_ptr<Execution> run_;
  std::string broken_;
  bool asleep_ = false;
  bool panelOn_ = true;
};

// A random step, before it is known to be valid.
std::string Candidate(std::mt19937_64& random) {
  static const char* kFixed[] = {"camera plug-in",
                                 "camera plug-out",
                                 "camera picture-found",
                                 "camera picture-lost",
                                 "power-key",
                                 "suspend",
                                 "resume",
                                 "sip show",
                                 "sip hide",
                                 "sip off",
                                 "sip on",
                                 "launch Backeye.exe",
                                 "exit-request",
                                 "dismiss message-box",
                                 "launch Notepad.exe"};
  std::uniform_int_distribution<int> kind(0, 9);
  switch (kind(random)) {
    case 0:
    case 1: {
      std::uniform_int_distribution<int> x(0, 799), y(0, 479);
      const int px = x(random);
      const int py = y(random);
      return "tap " + std::to_string(px) + " " + std::to_string(py);
    }
    case 2: {
      std::uniform_int_distribution<int> ms(0, 2000);
      return "wait " + std::to_string(ms(random)) + " ms";
    }
    case 3: {
      std::uniform_int_distribution<size_t> peer(0, Peers().size() - 1);
      std::uniform_int_distribution<int> start(0, 1);
      const size_t which = peer(random);
      return std::string(start(random) ? "peer start " : "peer stop ") + std::string(Peers()[which].name);
    }
    case 4: {
      // The unit's language, as the settings program writes it.
      std::uniform_int_distribution<int> language(1, 22);
      return "file \\APP\\Options.txt = \"Language=" + std::to_string(language(random)) + "\"";
    }
    default: {
      std::uniform_int_distribution<size_t> fixed(0, std::size(kFixed) - 1);
      return kFixed[fixed(random)];
    }
  }
}

struct SoakResult {
  std::vector<std::string> steps;
  std::string broken;  // empty: every invariant held
};

// Runs `steps` on a fresh unit; a step that the unit cannot be asked to do then is left out.
SoakResult Replay(const CommandLine& line, const std::vector<std::string>& steps) {
  SoakResult out;
  Soaked unit(line);
  if (!unit.broken().empty()) {
    out.broken = unit.broken();
    return out;
  }
  for (const std::string& step : steps) {
    if (!unit.Valid(step)) continue;
    out.steps.push_back(step);
    out.broken = unit.Step(step);
    if (!out.broken.empty()) return out;
  }
  return out;
}

// A random sequence from `seed`, up to the first broken invariant; then the programs still running
// are ended, and the unit is checked once they are gone.
SoakResult Soak(const CommandLine& line, uint64_t seed) {
  SoakResult out;
  std::mt19937_64 random(seed);
  Soaked unit(line);
  if (!unit.broken().empty()) {
    out.broken = unit.broken();
    return out;
  }
  while (out.steps.size() < line.steps) {
    const std::string step = Candidate(random);
    if (!unit.Valid(step)) continue;
    out.steps.push_back(step);
    out.broken = unit.Step(step);
    if (!out.broken.empty()) return out;
  }
  // Each closing step ends one program, or answers the box that keeps one running.
  for (std::string step = unit.Closing(); !step.empty(); step = unit.Closing()) {
    const size_t running = unit.ProcessesRunning();
    const bool box = unit.target().MessageBoxText().has_value();
    out.steps.push_back(step);
    out.broken = unit.Step(step);
    if (!out.broken.empty()) return out;
    if (unit.ProcessesRunning() >= running && unit.target().MessageBoxText().has_value() == box) {
      out.broken = "'" + step + "' ended no program";
      return out;
    }
  }
  return out;
}

// Fewer and simpler steps that still break the unit the same way.
std::vector<std::string> Shrink(const CommandLine& line, std::vector<std::string> steps, const std::string& broken) {
  const std::string fault = FaultOf(broken);
  return ShrinkSteps(std::move(steps), [&](const std::vector<std::string>& tried, std::vector<std::string>& ran) {
    SoakResult result = Replay(line, tried);
    ran = std::move(result.steps);
    return !result.broken.empty() && FaultOf(result.broken) == fault;
  });
}

double SecondsSince(std::chrono::steady_clock::time_point started) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// `status`, once the JUnit report is written when one was asked for; 3 when it cannot be.
int Reported(const CommandLine& line, Console& console, const std::vector<SeedResult>& seeds, uint64_t notRun,
             int status) {
  if (line.junit.empty()) return status;
  const std::filesystem::path out = line.out.empty() ? std::filesystem::path("unitsim-soak") : line.out;
  if (std::string error = WriteSoakJUnit(line.junit, seeds, notRun, out); !error.empty()) {
    console.Error("unitsim: " + error);
    return 3;
  }
  return status;
}

}  // namespace

int SoakCommand(const CommandLine& line) {
  Console console(line.progress);
  const auto shard = ShardOf(line);
  if (auto* error = std::get_if<std::string>(&shard)) {
    console.Error("unitsim: " + *error);
    return 2;
  }
  const Shard& part = std::get<Shard>(shard);
  const std::filesystem::path out = line.out.empty() ? std::filesystem::path("unitsim-soak") : line.out;
  const auto started = std::chrono::steady_clock::now();
  size_t steps = 0;
  uint64_t mine = 0;
  std::vector<SeedResult> seeds;  // for --junit
  for (uint64_t run = 0; run < line.runs; ++run) {
    // The seeds are divided among the shards the same way on every machine.
    if (run % part.count != part.index) continue;
    ++mine;
    const uint64_t seed = line.seed + run;
    console.Progress("seed " + std::to_string(seed) + " (" + std::to_string(run + 1) + "/" + std::to_string(line.runs) +
                     ")");
    const auto seedStarted = std::chrono::steady_clock::now();
    const SoakResult soaked = Soak(line, seed);
    steps += soaked.steps.size();
    if (soaked.broken.empty()) {
      seeds.push_back(SeedResult{seed, SecondsSince(seedStarted), soaked.steps.size(), {}, {}, {}});
      continue;
    }
    const std::vector<std::string> shrunk = Shrink(line, soaked.steps, soaked.broken);
    std::string text = "# unitsim soak --seed " + std::to_string(seed) + ": " + soaked.broken + "\n# " +
                       std::to_string(soaked.steps.size()) + " steps, shrunk to " + std::to_string(shrunk.size()) +
                       "\n";
    if (!line.image.empty()) text += "image \"" + std::filesystem::absolute(line.image).string() + "\"\n";
    // The soak checked the unit after every step; so does the script, and fails where it broke.
    for (const std::string& step : shrunk) text += step + "\n" + kCheck + "\n";
    const std::filesystem::path script = out / ("soak-seed-" + std::to_string(seed) + ".scn");
    const std::string error = unit::WriteWhole(script, text);
    const std::string printed =
        "FAIL  seed " + std::to_string(seed) + ": " + soaked.broken + "\n" +
        (error.empty() ? "      " + std::to_string(shrunk.size()) + " steps that show it: " + script.string()
                       : "      " + error);
    console.Line(printed);
    seeds.push_back(SeedResult{seed, SecondsSince(seedStarted), soaked.steps.size(), soaked.broken,
                               error.empty() ? script : std::filesystem::path(), printed + "\n"});
    // This machine's seeds after this one: runs run + count, run + 2 count, ... below line.runs.
    const uint64_t notRun = (line.runs - 1 - run) / part.count;
    // The steps that show the fault are what the soak is for: without them it did not do its job.
    return Reported(line, console, seeds, notRun, error.empty() ? 1 : 3);
  }
  const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  const std::string runs = std::to_string(line.runs) + (line.runs == 1 ? " seed" : " seeds");
  const std::string which = part.count == 1 ? runs
                                            : std::to_string(mine) + " of " + runs + " (shard " +
                                                  std::to_string(part.index) + "/" + std::to_string(part.count) + ")";
  console.Line("PASS  " + which + " from " + std::to_string(line.seed) + ", " +
               std::to_string(steps) + " steps, every invariant held (" + Seconds(wall.count()) + " of wall time)");
  return Reported(line, console, seeds, 0, 0);
}

}  // namespace unitsim
