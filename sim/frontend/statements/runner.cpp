// The scenario runner: the steps of a script run against a Target, with the budgets, idle runs and
// failures they share.
#include "statements/runner.h"

#include <cstdint>

#include "kernel/text.h"
#include "statements/comparisons.h"

namespace unitsim {

namespace {

std::string Ms(uint64_t ms) { return std::to_string(ms) + " ms"; }

}  // namespace

std::string CheckFailure::ToString() const {
  std::string out = where.file + ":" + std::to_string(where.line) + ":" + std::to_string(where.column) +
                    ": check failed: " + source + "\n";
  out += "  expected: " + expected + "\n";
  std::string indented;
  for (char c : found) {
    indented.push_back(c);
    if (c == '\n') indented += "            ";
  }
  out += "  found:    " + indented + "\n";
  out += "  at unit time " + Ms(time) + "\n";
  return out;
}

// -- What the run functions share.

Execution::Execution(const Script& script, RunOptions runOptions)
    : script(script), options(std::move(runOptions)), random(options.seed) {
  autoIdle = true;
  image.image = options.defaultImage;
  image.state = options.stateFolder;
  image.modules = options.modules;
  image.resetState = options.resetState;
  image.clock = options.clock;
  image.camera = options.camera;
  image.trace = options.trace;
  image.wallLimitSeconds = options.wallLimitSeconds;
  image.breakAtMs = options.breakAtMs;
}

Outcome Execution::Fail(const Statement& statement, const std::string& message) {
  report.error = ScriptError{statement.where, message + (target ? " (at unit time " + Ms(target->Now()) + ")" : "")};
  return Outcome::Stop;
}

void Execution::Failed(const Statement& statement, std::string expected, std::string found,
                       const Artifacts::Pictures& pictures) {
  report.failures.push_back(
      CheckFailure{statement.where, statement.source, std::move(expected), std::move(found), target->Now()});
  if (options.artifacts)
    options.artifacts->CheckFailed(statement, target->Screen(), StepLines(cursors.logStart, SIZE_MAX), pictures);
}

uint64_t Execution::Budget(uint64_t ms) {
  if (!script.timeoutMs) return ms;
  const uint64_t now = target->Now();
  const uint64_t left = now >= *script.timeoutMs ? 0 : *script.timeoutMs - now;
  if (ms > left) timeoutPassed = true;
  return std::min(ms, left);
}

uint64_t Execution::Limit(uint64_t ms) const {
  if (!script.timeoutMs) return ms;
  const uint64_t now = target->Now();
  return now >= *script.timeoutMs ? 0 : std::min(ms, *script.timeoutMs - now);
}

Status Execution::Settle() { return target->RunUntilIdle(Limit(options.settleLimitMs)); }

Outcome Execution::NotIdle(const Statement& statement, const Status& status) {
  return Fail(statement, "the unit did not settle: " + status.why() +
                             "a program that goes on working by itself keeps the unit from being idle; to let it "
                             "run, write 'auto-idle off' and then 'wait TIME' or 'wait for log \"text\"' where the "
                             "script waits for it, in place of waiting for idle");
}

Outcome Execution::PacedIdle(const Statement& statement, uint64_t limitMs) {
  if (!paced.waitUntil) paced.waitUntil = target->Now() + Limit(limitMs);
  const Status status = target->RunUntilIdle(0);
  if (status.ok()) {
    paced.waitUntil.reset();
    return Outcome::Next;
  }
  if (target->Now() < *paced.waitUntil) return Outcome::Pause;
  paced.waitUntil.reset();
  return NotIdle(statement, status);
}

void Execution::BeginStep() {
  cursors.logStart = cursors.log = target->Log().size();
  cursors.deviceStart = cursors.device = target->DeviceTrace().size();
  cursors.avInputStart = cursors.avInput = target->AvInputTrace().size();
  stepTime = target->Now();
  checkSeen = false;
}

std::string Execution::StepDescription() const { return "the step that began at " + Ms(stepTime); }

std::string Execution::StepLines(size_t from, size_t limit) const {
  const auto& log = target->Log();
  if (from >= log.size()) return "no lines were written after that in " + StepDescription();
  std::string out = std::to_string(log.size() - from) + " line(s) in " + StepDescription();
  if (from > cursors.logStart) out += ", after the ones earlier checks found";
  out += ":";
  const size_t first = log.size() - from > limit ? log.size() - limit : from;
  if (first > from) out += "\n... " + std::to_string(first - from) + " more";
  for (size_t i = first; i < log.size(); ++i) out += "\n" + QuoteLine(log[i]);
  return out;
}

// -- The runner.

Runner::Runner(const Script& script, TargetFactory factory, RunOptions options)
    : factory_(std::move(factory)), run_(script, std::move(options)) {}

Runner::~Runner() = default;

const RunReport& Runner::Run() {
  while (Advance()) {
  }
  return run_.report;
}

bool Runner::Boot() {
  if (booted_) return true;
  if (finished_) return false;
  const Script& script = run_.script;
  for (const Statement& statement : script.statements) {
    if (statement.NeedsWindow() && !run_.options.interactive) {
      run_.report.error =
          ScriptError{statement.where, "'" + statement.source + "' needs the window of unitsim interactive"};
      finished_ = true;
      return false;
    }
  }
  for (; next_ < script.statements.size(); ++next_) {
    const Statement& statement = script.statements[next_];
    const Kind kind = statement.kind();
    if (kind == Kind::Action || kind == Kind::Check) break;
    if (run_.options.onStatement) run_.options.onStatement(statement, next_);
    if (statement.row->run(run_, statement) == Outcome::Stop) {
      finished_ = true;
      return false;
    }
    if (std::holds_alternative<stmt::Boot>(statement.body)) {
      ++next_;
      break;
    }
  }
  sim::BootFault fault;
  run_.target = factory_(run_.image, &fault);
  if (!run_.target) {
    Location where = next_ < script.statements.size() ? script.statements[next_].where : Location{script.name, 0, 0};
    // A file the set-up could not write or remove is blamed on its own line.
    const std::u16string* file = fault.file          ? &run_.image.files[*fault.file].first
                                 : fault.removedFile ? &run_.image.removedFiles[*fault.removedFile]
                                                     : nullptr;
    for (const auto& [path, line] : run_.fileLines)
      if (file && unit::EqualsNoCase(path, *file)) where = line;
    run_.report.error = ScriptError{where, "the unit did not boot: " + fault.message};
    finished_ = true;
    return false;
  }
  booted_ = true;
  run_.checkSeen = false;  // the first step takes in what the unit logged while it booted
  run_.stepTime = run_.target->Now();
  if (run_.options.onBoot) run_.options.onBoot(*run_.target);
  return true;
}

const Statement& Runner::At(size_t index) const {
  const auto& statements = run_.script.statements;
  return index < statements.size() ? statements[index] : more_[index - statements.size()];
}

void Runner::Append(Statement statement) {
  // The statement that ended the script with an error is passed over.
  if (finished_ && next_ < Count()) next_ = Count();
  more_.push_back(std::move(statement));
  run_.report.error.reset();
  finished_ = false;
}

bool Runner::TimedOut(const Statement& statement) {
  const auto& timeout = run_.script.timeoutMs;
  if (!timeout || run_.target->Now() < *timeout) return false;
  run_.Fail(statement, "the script's timeout of " + Ms(*timeout) + " of unit time has passed");
  return true;
}

bool Runner::Advance() {
  if (finished_) return false;
  if (!booted_ && !Boot()) return false;
  if (run_.paced.framesToPass > 0) {
    --run_.paced.framesToPass;
    return true;
  }
  while (next_ < Count()) {
    const Statement& statement = At(next_);
    Outcome outcome;
    if (settling_) {
      // Paced mode: the action is done; the unit runs to idle between the frames.
      outcome = run_.PacedIdle(statement, run_.options.settleLimitMs);
      if (outcome == Outcome::Pause) return true;
      settling_ = false;
    } else {
      if (TimedOut(statement)) break;
      if (run_.options.interrupted && run_.options.interrupted()) {
        run_.report.error = ScriptError{statement.where, "interrupted: the run was told to stop before this line"};
        run_.report.interrupted = true;
        break;
      }
      if (!run_.paced.waitUntil && run_.options.onStatement) run_.options.onStatement(statement, next_);
      outcome = Execute(statement);
      if (outcome == Outcome::Pause) return true;
      run_.paced.waitUntil.reset();
      if (outcome == Outcome::Settle && run_.autoIdle) {
        if (run_.options.paced) {
          settling_ = true;
          if (run_.paced.framesToPass > 0) return true;  // the window hands the input over first
          continue;
        }
        if (Status status = run_.Settle(); !status.ok())
          outcome = run_.NotIdle(statement, status);
      }
    }
    if (!Look(statement)) outcome = Outcome::Stop;
    if (outcome == Outcome::Stop) break;
    ++next_;
    if (run_.paced.framesToPass > 0) return true;
  }
  if (!run_.report.error && run_.timeoutPassed && Count() > 0)
    run_.Fail(At(Count() - 1), "the script's timeout of " + Ms(*run_.script.timeoutMs) + " of unit time has passed");
  finished_ = true;
  run_.report.unitTime = run_.target->Now();
  return false;
}

// A crash fails the statement it happened in, with the unit's report, unless an `expect crash` of
// its program follows before the next action; the script goes on. A halted unit ends the script
// as an error.
bool Runner::Look(const Statement& statement) {
  const std::vector<CrashState> crashes = run_.target->Crashes();
  for (; run_.crashesSeen < crashes.size(); ++run_.crashesSeen) {
    const CrashState& crash = crashes[run_.crashesSeen];
    if (CrashExpectedAhead(crash.program)) {
      run_.expectedCrashes.push_back(crash.program);
      continue;
    }
    std::string report = crash.report;
    if (report.ends_with("\n")) report.pop_back();
    run_.Failed(statement, "no program crashes", unit::ToUtf8(crash.program) + " crashed:\n" + report);
  }
  if (auto halted = run_.target->Halted()) {
    run_.report.halted = true;
    if (halted->ends_with("\n")) halted->pop_back();
    run_.Fail(statement, "the unit was halted: " + *halted);
    return false;
  }
  return true;
}

bool Runner::CrashExpectedAhead(const std::u16string& program) const {
  for (size_t i = next_ + 1; i < Count(); ++i) {
    if (const auto* expect = std::get_if<stmt::ExpectCrash>(&At(i).body)) {
      if (unit::EqualsNoCase(expect->program, program)) return true;
    } else if (At(i).kind() == Kind::Action) {
      return false;
    }
  }
  return false;
}

Outcome Runner::Execute(const Statement& statement) {
  const Kind kind = statement.kind();
  if (kind == Kind::SetUp) return run_.Fail(statement, "set-up comes before the first action");
  if (kind == Kind::Check) {
    run_.checkSeen = true;
    if (!run_.paced.waitUntil) ++run_.report.checks;  // a check that waits is counted once
    return statement.row->run(run_, statement);
  }
  // What changes the unit begins a step; a note, a seed or the auto-idle setting do not, so they
  // can stand between the checks of one step.
  if (run_.checkSeen && !run_.paced.waitUntil && kind != Kind::Setting) run_.BeginStep();
  return statement.row->run(run_, statement);
}

}  // namespace unitsim
