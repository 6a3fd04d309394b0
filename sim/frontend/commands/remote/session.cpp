// The console's lines as statements of the running script, and their answers.
#include "commands/remote/session.h"

#include "statements/parser.h"

namespace unitsim::remote {

namespace {

constexpr const char* kFile = "console";

std::string Error(const ScriptError& error) { return "error: " + error.ToString(); }

}  // namespace

bool ConsoleSession::Begin(bool wait) {
  if (line_ || ended_) return false;
  for (;;) {
    auto line = server_.Take(wait);
    if (!line) return false;
    ParseResult parsed = ParseScript(line->text + "\n", kFile, ReadHostFile);
    for (auto& error : parsed.errors)
      if (error.where.file == kFile) error.where.line = line->number;
    for (auto& statement : parsed.script.statements)
      if (statement.where.file == kFile) statement.where.line = line->number;
    if (!parsed.ok()) {
      std::string answer;
      for (const auto& error : parsed.errors) answer += Error(error) + "\n";
      server_.Answer(*line, answer);
      continue;
    }
    auto& statements = parsed.script.statements;
    if (!primed_) {
      // The console's statements run as a script's: after an action the unit runs until it is
      // idle (whatever the window's start said), so that a check sent next sees what it led to.
      ParseResult on = ParseScript("auto-idle on\n", kFile);
      on.script.statements.front().where.line = 0;
      statements.insert(statements.begin(), std::move(on.script.statements.front()));
      primed_ = true;
    }
    std::string refusal;
    if (runner_.report().halted) refusal = "the unit was halted: it runs no more statements";
    for (const auto& statement : statements) {
      if (!statement.NeedsWindow() || window_ || !refusal.empty()) continue;
      if (std::holds_alternative<stmt::Quit>(statement.body) && statements.size() == 1) {
        // Without a window, `quit` ends the session that holds the unit open.
        server_.Answer(*line, "ok");
        ended_ = true;
        return false;
      }
      refusal = "'" + statement.source + "' needs the window of unitsim interactive";
    }
    if (!refusal.empty()) {
      server_.Answer(*line, Error(ScriptError{Location{kFile, line->number, 1}, refusal}));
      continue;
    }
    if (statements.empty()) {
      server_.Answer(*line, "ok");
      continue;
    }
    const RunReport& report = runner_.report();
    failures_ = report.failures.size();
    screenshots_ = report.screenshots.size();
    time_ = runner_.target() ? runner_.target()->Now() : 0;
    sources_.clear();
    for (auto& statement : statements) {
      // A recording replays on `unitsim run`, which has no window.
      if (statement.where.line != 0 && !statement.NeedsWindow()) sources_.push_back(statement.source);
      runner_.Append(std::move(statement));
    }
    line_ = std::move(line);
    return true;
  }
}

void ConsoleSession::End() {
  if (!line_) return;
  const RunReport& report = runner_.report();
  std::string answer;
  if (report.failures.size() > failures_) {
    for (size_t i = failures_; i < report.failures.size(); ++i)
      answer += "failed: " + report.failures[i].ToString();
  }
  if (report.error) answer += Error(*report.error);
  if (answer.empty()) {
    for (size_t i = screenshots_; i < report.screenshots.size(); ++i)
      answer += "ok: wrote " + report.screenshots[i].string() + "\n";
    if (answer.empty()) answer = "ok";
  }
  // What failed is left out, so that the recording replays what the session did.
  if (!report.error && report.failures.size() == failures_ && onDone)
    for (const auto& source : sources_) onDone(time_, source);
  server_.Answer(*line_, answer);
  line_.reset();
}

}  // namespace unitsim::remote
