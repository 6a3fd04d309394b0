// Running the checks of what the unit logged and traced: debug lines, device requests, AvInputNotify
// calls and what the peer programs received. A failed check is recorded and the script goes on.
#include <algorithm>
#include <cstdio>

#include "kernel/text.h"
#include "script/lexer.h"
#include "script/peer_names.h"
#include "statements/comparisons.h"
#include "statements/families.h"

namespace unitsim {

namespace {

constexpr size_t kQuotedLines = 8;  // lines of the step a failed log check shows

std::string Ms(uint64_t ms) { return std::to_string(ms) + " ms"; }

std::string FieldsText(const std::vector<FieldMatch>& fields) {
  std::string out;
  for (const auto& field : fields) {
    char value[16];
    std::snprintf(value, sizeof value, field.value > 9 ? "0x%X" : "%u", field.value);
    out += (out.empty() ? "" : " ") + field.name + "=" + value;
  }
  return out;
}

void CheckLog(Execution& run, const Statement& statement, const stmt::ExpectLog& expect) {
  const auto& log = run.target->Log();
  const size_t stepFrom = expect.sinceBoot ? 0 : run.cursors.logStart;
  LogQuery query{expect.texts.front(), expect.whole, expect.process, std::nullopt};
  auto compile = [&](const std::u16string& text) {
    std::string error;
    if (expect.regex) query.pattern = Pattern::Compile(text, expect.ignoreCase, &error);
  };
  compile(query.text);
  const std::string holding = expect.regex ? "matching /" : "holding ";
  auto shown = [&](const std::u16string& text) {
    return expect.regex ? Utf8(text) + (expect.ignoreCase ? "/i" : "/") : Quote(text);
  };
  const std::string where = expect.sinceBoot ? "since boot" : "in " + run.StepDescription();

  if (expect.negate) {
    const size_t found = FindLine(log, query, stepFrom);
    if (found != kNoLine)
      run.Failed(statement, "no line " + holding + shown(query.text) + " " + where, QuoteLine(log[found]));
    return;
  }
  if (expect.count) {
    int count = 0;
    for (size_t i = stepFrom; i < log.size(); ++i) count += LineMatches(log[i], query) ? 1 : 0;
    if (count != *expect.count)
      run.Failed(statement, std::to_string(*expect.count) + " line(s) " + holding + shown(query.text) + " " + where,
                 std::to_string(count));
    return;
  }
  size_t cursor = expect.sinceBoot ? 0 : run.cursors.log;
  for (size_t i = 0; i < expect.texts.size(); ++i) {
    query.text = expect.texts[i];
    compile(query.text);
    const size_t found = FindLine(log, query, cursor);
    if (found == kNoLine) {
      std::string expected = "a line " + holding + shown(query.text);
      if (i > 0) expected += " after the line " + holding + shown(expect.texts[i - 1]);
      if (!expect.process.empty()) expected += " from " + Utf8(expect.process);
      // Say so when the line is there but before where the search began: an order mistake.
      std::string found = run.StepLines(cursor, kQuotedLines);
      if (size_t earlier = FindLine(log, query, stepFrom); earlier != kNoLine && earlier < cursor)
        found = "it came earlier, before the line the previous check found: " + QuoteLine(log[earlier]);
      run.Failed(statement, expected, found);
      return;
    }
    if (expect.at && log[found].time != *expect.at) {
      run.Failed(statement, Quote(query.text) + " at " + Ms(*expect.at), QuoteLine(log[found]));
      return;
    }
    cursor = found + 1;
  }
  if (!expect.sinceBoot) run.cursors.log = cursor;
}

void CheckRecord(Execution& run, const Statement& statement, const stmt::ExpectRecord& expect) {
  const bool device = expect.trace == stmt::ExpectRecord::Trace::Device;
  const std::vector<TracedRecord> trace = device ? run.target->DeviceTrace() : run.target->AvInputTrace();
  size_t& cursor = device ? run.cursors.device : run.cursors.avInput;
  const size_t stepFrom = device ? run.cursors.deviceStart : run.cursors.avInputStart;
  const std::string what = device ? "a device request" : "an AvInputNotify call";

  auto describe = [&](size_t from) {
    if (from >= trace.size())
      return std::string("none in ") + run.StepDescription() +
             (from > stepFrom ? " after the ones earlier checks found" : "");
    std::string out;
    for (size_t i = from; i < trace.size(); ++i) out += (out.empty() ? "" : "\n") + trace[i].description;
    return out;
  };
  if (expect.negate) {
    for (size_t i = stepFrom; i < trace.size(); ++i)
      if (RecordMatches(trace[i], expect.fields))
        return run.Failed(statement, "no " + what.substr(what.find(' ') + 1) + " with " + FieldsText(expect.fields),
                          trace[i].description);
    return;
  }
  for (size_t i = cursor; i < trace.size(); ++i) {
    if (RecordMatches(trace[i], expect.fields)) {
      cursor = i + 1;
      return;
    }
  }
  // A field name that no record of the trace has is most likely misspelt: say so first.
  std::string found = describe(cursor);
  for (const FieldMatch& field : expect.fields) {
    const bool known = std::any_of(trace.begin(), trace.end(), [&](const TracedRecord& record) {
      std::string missing;
      RecordMatches(record, {FieldMatch{field.name, 0}}, &missing);
      return missing.empty();
    });
    if (!known && !trace.empty()) {
      found = "no record has a field named " + field.name + "\n" + found;
      break;
    }
  }
  run.Failed(statement, what + " with " + FieldsText(expect.fields), found);
}

void CheckPeer(Execution& run, const Statement& statement, const stmt::ExpectPeer& expect) {
  const PeerInfo* peer = PeerByName(expect.name);
  const auto& log = run.target->Log();
  const std::u16string prefix = u"[" + std::u16string(peer->tag) + u"] ";
  auto matches = [&](const LogLine& line) {
    if (!line.text.starts_with(prefix)) return false;
    const std::u16string rest = line.text.substr(prefix.size());
    if (expect.message.empty())
      return rest.starts_with(u"WM_AVIN_BEGIN ") || rest.starts_with(u"WM_AVIN_END ") ||
             rest.starts_with(u"MTK3351_AV-IN ");
    if (!rest.starts_with(expect.message + u" ")) return false;
    if (!expect.wParam) return true;
    return rest.substr(expect.message.size() + 1).starts_with(unit::ToUtf16(std::to_string(*expect.wParam)) + u" at ");
  };
  size_t found = kNoLine;
  for (size_t i = run.cursors.logStart; i < log.size() && found == kNoLine; ++i)
    if (matches(log[i])) found = i;
  std::string message = expect.message.empty() ? "anything" : Utf8(expect.message);
  if (expect.wParam) message += " " + std::to_string(*expect.wParam);
  if (expect.negate) {
    if (found != kNoLine)
      run.Failed(statement, std::string(peer->name) + " not receiving " + message + " in " + run.StepDescription(),
                 QuoteLine(log[found]));
    return;
  }
  if (found != kNoLine) return;
  std::string seen;
  for (size_t i = run.cursors.logStart; i < log.size(); ++i)
    if (log[i].text.starts_with(prefix)) seen += "\n" + QuoteLine(log[i]);
  run.Failed(statement, std::string(peer->name) + " receiving " + message + " in " + run.StepDescription(),
             seen.empty() ? "nothing from " + std::string(peer->name) + " in the step" : "its lines:" + seen);
}

// The step's sounds are the unit's "sound: " lines (host/sound): "alias NAME", "file PATH" or
// "memory"; names and paths compare without case, as the device's do.
void CheckSound(Execution& run, const Statement& statement, const stmt::ExpectSound& expect) {
  const auto& log = run.target->Log();
  const std::u16string prefix = u"sound: ";
  const std::u16string wanted = !expect.alias.empty() ? u"alias " + expect.alias
                                : !expect.file.empty() ? u"file " + expect.file
                                                       : std::u16string();
  auto matches = [&](const LogLine& line) {
    if (!line.text.starts_with(prefix)) return false;
    return wanted.empty() || unit::EqualsNoCase(std::u16string_view(line.text).substr(prefix.size()), wanted);
  };
  const std::string what = wanted.empty() ? "a sound" : "the sound " + Utf8(wanted);
  size_t found = kNoLine;
  for (size_t i = run.cursors.logStart; i < log.size() && found == kNoLine; ++i)
    if (matches(log[i])) found = i;
  if (expect.negate) {
    if (found != kNoLine) run.Failed(statement, "no " + what.substr(what.find(' ') + 1) + " in " + run.StepDescription(), QuoteLine(log[found]));
    return;
  }
  if (found != kNoLine) return;
  std::string heard;
  for (size_t i = run.cursors.logStart; i < log.size(); ++i)
    if (log[i].text.starts_with(prefix)) heard += "\n" + QuoteLine(log[i]);
  run.Failed(statement, what + " in " + run.StepDescription(),
             heard.empty() ? "no sound in the step" : "the step's sounds:" + heard);
}

}  // namespace

Outcome RunExpectSound(Execution& run, const Statement& statement, const stmt::ExpectSound& expect) {
  CheckSound(run, statement, expect);
  return Outcome::Next;
}

Outcome RunExpectLog(Execution& run, const Statement& statement, const stmt::ExpectLog& expect) {
  CheckLog(run, statement, expect);
  return Outcome::Next;
}

Outcome RunWaitForLog(Execution& run, const Statement& statement, const stmt::WaitForLog& wait) {
  // A check that runs the unit: it waits for the line from where the log checks have got to.
  const LogQuery query{wait.text, false, {}, std::nullopt};
  Target& target = *run.target;
  if (run.options.paced) {
    if (!run.paced.waitUntil) run.paced.waitUntil = target.Now() + run.Limit(wait.timeoutMs);
    if (FindLine(target.Log(), query, run.cursors.log) != kNoLine) return Outcome::Next;
    if (target.Now() < *run.paced.waitUntil) return Outcome::Pause;
  } else if (target.WaitForLog(wait.text, run.Limit(wait.timeoutMs), run.cursors.log) != kNoLine) {
    return Outcome::Next;
  }
  run.Failed(statement, "a line holding " + Quote(wait.text) + " within " + Ms(wait.timeoutMs),
             "none; " + run.StepLines(run.cursors.log, kQuotedLines));
  return Outcome::Next;
}

Outcome RunExpectRecord(Execution& run, const Statement& statement, const stmt::ExpectRecord& expect) {
  CheckRecord(run, statement, expect);
  return Outcome::Next;
}

Outcome RunExpectPeer(Execution& run, const Statement& statement, const stmt::ExpectPeer& expect) {
  CheckPeer(run, statement, expect);
  return Outcome::Next;
}

Outcome RunExpectPin(Execution& run, const Statement& statement, const stmt::ExpectPin& expect) {
  const std::string state = run.target->PinState();
  if (state != expect.state)
    run.Failed(statement, "the camera pin " + expect.state,
               state.empty() ? "no multimedia device" : "the pin " + state);
  return Outcome::Next;
}

}  // namespace unitsim
