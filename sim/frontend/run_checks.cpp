// Running the checks of what the unit logged, traced and shows in its windows, registry and
// processes. A failed check is recorded and the script goes on.
#include <algorithm>
#include <cstdio>

#include "checks.h"
#include "families.h"
#include "kernel/text.h"
#include "lexer.h"
#include "names.h"

namespace unitsim {

namespace {

constexpr size_t kQuotedLines = 8;  // lines of the step a failed log check shows

std::string Ms(uint64_t ms) { return std::to_string(ms) + " ms"; }

std::string WindowName(const WindowRef& window) {
  switch (window.by) {
    case WindowRef::By::Class:
      return "class " + Quote(window.className);
    case WindowRef::By::Title:
      return "title " + Quote(window.title);
    case WindowRef::By::ClassAndTitle:
      return "class " + Quote(window.className) + " title " + Quote(window.title);
    default:
      return Quote(window.className);
  }
}

std::string FieldsText(const std::vector<FieldMatch>& fields) {
  std::string out;
  for (const auto& field : fields) {
    char value[16];
    std::snprintf(value, sizeof value, field.value > 9 ? "0x%X" : "%u", field.value);
    out += (out.empty() ? "" : " ") + field.name + "=" + value;
  }
  return out;
}

std::string ValueText(const std::optional<RegistryValue>& value) {
  if (!value) return "missing";
  switch (value->type) {
    case RegistryValue::Type::String:
      return "string " + Quote(value->string);
    case RegistryValue::Type::Binary: {
      std::string out = "hex:";
      char byte[4];
      for (size_t i = 0; i < value->binary.size(); ++i) {
        std::snprintf(byte, sizeof byte, "%02x", value->binary[i]);
        out += (i ? "," : "") + std::string(byte);
      }
      return out;
    }
    default: {
      char text[32];
      std::snprintf(text, sizeof text, "dword:%08x (%u)", value->dword, value->dword);
      return text;
    }
  }
}

bool SameValue(const RegistryValue& a, const RegistryValue& b) {
  if (a.type != b.type) return false;
  switch (a.type) {
    case RegistryValue::Type::String:
      return a.string == b.string;
    case RegistryValue::Type::Binary:
      return a.binary == b.binary;
    default:
      return a.dword == b.dword;
  }
}

std::string StateName(stmt::ExpectWindow::State state) {
  using S = stmt::ExpectWindow::State;
  switch (state) {
    case S::Exists:
      return "exists";
    case S::Gone:
      return "gone";
    case S::Visible:
      return "visible";
    case S::Hidden:
      return "hidden";
    case S::Topmost:
      return "topmost";
    case S::NotTopmost:
      return "not-topmost";
    case S::Foreground:
      return "foreground";
    default:
      return "not-foreground";
  }
}

std::string RectText(const Rect& rect) {
  return std::to_string(rect.left) + " " + std::to_string(rect.top) + " " + std::to_string(rect.right) + " " +
         std::to_string(rect.bottom);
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
  auto shown = [&](const std::u16string& text) { return expect.regex ? Utf8(text) + "/" : Quote(text); };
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

void CheckWindow(Execution& run, const Statement& statement, const stmt::ExpectWindow& expect) {
  auto state = run.target->FindWindow(expect.window);
  using S = stmt::ExpectWindow::State;
  std::string wanted, wrong;
  for (S s : expect.states) wanted += (wanted.empty() ? "" : " ") + StateName(s);
  if (expect.text) wanted += (wanted.empty() ? "text " : " text ") + Quote(*expect.text);
  if (expect.rect) wanted += (wanted.empty() ? "rect " : " rect ") + RectText(*expect.rect);
  const std::string expected = "window " + WindowName(expect.window) + " " + wanted;
  if (!state) {
    const bool onlyGone = std::all_of(expect.states.begin(), expect.states.end(), [](S s) { return s == S::Gone; }) &&
                          !expect.text && !expect.rect;
    if (!onlyGone) run.Failed(statement, expected, "no such window");
    return;
  }
  for (S s : expect.states) {
    bool ok = true;
    switch (s) {
      case S::Exists:
        ok = true;
        break;
      case S::Gone:
        ok = false;
        break;
      case S::Visible:
        ok = state->visible;
        break;
      case S::Hidden:
        ok = !state->visible;
        break;
      case S::Topmost:
        ok = state->topmost;
        break;
      case S::NotTopmost:
        ok = !state->topmost;
        break;
      case S::Foreground:
        ok = state->foreground;
        break;
      case S::NotForeground:
        ok = !state->foreground;
        break;
    }
    if (!ok) wrong += (wrong.empty() ? "" : ", ") + std::string("not ") + StateName(s);
  }
  if (expect.text && state->title != *expect.text) wrong += (wrong.empty() ? "text " : ", text ") + Quote(state->title);
  if (expect.rect && (state->rect.left != expect.rect->left || state->rect.top != expect.rect->top ||
                      state->rect.right != expect.rect->right || state->rect.bottom != expect.rect->bottom))
    wrong += (wrong.empty() ? "rect " : ", rect ") + RectText(state->rect);
  if (wrong.empty()) return;
  std::string found = std::string(state->visible ? "visible" : "hidden") + (state->topmost ? " topmost" : "") +
                      (state->foreground ? " foreground" : "") + " (" + wrong + ")";
  run.Failed(statement, expected, found);
}

void CheckRegistry(Execution& run, const Statement& statement, const stmt::ExpectRegistry& expect) {
  auto value = run.target->ReadRegistry(expect.path);
  const bool same = value && expect.value ? SameValue(*value, *expect.value) : !value && !expect.value;
  if (same) return;
  run.Failed(statement, ValueText(expect.value), ValueText(value));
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

void CheckProcess(Execution& run, const Statement& statement, const stmt::ExpectProcess& expect) {
  const auto processes = run.target->Processes();
  int running = 0;
  std::vector<uint32_t> exitCodes;
  for (const auto& process : processes) {
    if (!unit::EqualsNoCase(process.name, expect.name)) continue;
    if (process.running)
      ++running;
    else
      exitCodes.push_back(process.exitCode);
  }
  const std::string name = Utf8(expect.name);
  auto codes = [&] {
    std::string out;
    for (uint32_t code : exitCodes) out += (out.empty() ? "" : ", ") + std::to_string(code);
    return out;
  };
  using S = stmt::ExpectProcess::State;
  switch (expect.state) {
    case S::Running:
      if (expect.count ? running != *expect.count : running == 0)
        run.Failed(
            statement,
            expect.count ? std::to_string(*expect.count) + " instance(s) of " + name + " running" : name + " running",
            std::to_string(running) + " running");
      return;
    case S::NotRunning:
      if (running) run.Failed(statement, name + " not running", std::to_string(running) + " running");
      return;
    case S::Exited: {
      const bool ok = expect.exitCode
                          ? std::find(exitCodes.begin(), exitCodes.end(), *expect.exitCode) != exitCodes.end()
                          : !exitCodes.empty();
      if (!ok)
        run.Failed(statement,
               "an instance of " + name + " that ended" +
                   (expect.exitCode ? " with " + std::to_string(*expect.exitCode) : ""),
               exitCodes.empty() ? "none has ended" : "ended with " + codes());
      return;
    }
  }
}

}  // namespace

Outcome RunExpectLog(Execution& run, const Statement& statement, const stmt::ExpectLog& expect) {
  CheckLog(run, statement, expect);
  return Outcome::Next;
}

Outcome RunWaitForLog(Execution& run, const Statement& statement, const stmt::WaitForLog& wait) {
  // A check that runs the unit: it waits for the line from where the log checks have got to.
  const LogQuery query{wait.text, false, {}, std::nullopt};
  Target& target = *run.target;
  if (run.options.paced) {
    if (!run.waitUntil) run.waitUntil = target.Now() + run.Budget(wait.timeoutMs);
    if (FindLine(target.Log(), query, run.cursors.log) != kNoLine) return Outcome::Next;
    if (target.Now() < *run.waitUntil) return Outcome::Pause;
  } else if (target.WaitForLog(wait.text, run.Budget(wait.timeoutMs), run.cursors.log) != kNoLine) {
    return Outcome::Next;
  }
  run.Failed(statement, "a line holding " + Quote(wait.text) + " within " + Ms(wait.timeoutMs),
             "none; " + run.StepLines(run.cursors.log, kQuotedLines));
  return Outcome::Next;
}

Outcome RunExpectWindow(Execution& run, const Statement& statement, const stmt::ExpectWindow& expect) {
  CheckWindow(run, statement, expect);
  return Outcome::Next;
}

Outcome RunExpectRecord(Execution& run, const Statement& statement, const stmt::ExpectRecord& expect) {
  CheckRecord(run, statement, expect);
  return Outcome::Next;
}

Outcome RunExpectPin(Execution& run, const Statement& statement, const stmt::ExpectPin& expect) {
  const std::string state = run.target->PinState();
  if (state != expect.state)
    run.Failed(statement, "the camera pin " + expect.state, state.empty() ? "no multimedia device" : "the pin " + state);
  return Outcome::Next;
}

Outcome RunExpectRegistry(Execution& run, const Statement& statement, const stmt::ExpectRegistry& expect) {
  CheckRegistry(run, statement, expect);
  return Outcome::Next;
}

Outcome RunExpectPeer(Execution& run, const Statement& statement, const stmt::ExpectPeer& expect) {
  CheckPeer(run, statement, expect);
  return Outcome::Next;
}

Outcome RunExpectText(Execution& run, const Statement& statement, const stmt::ExpectText& expect) {
  WindowRef notepad;
  notepad.by = WindowRef::By::Class;
  notepad.className = u"Notepad";
  using M = stmt::ExpectText::Match;
  const std::string wanted = expect.match == M::Matches    ? "a text matching /" + Utf8(expect.text) + "/"
                             : expect.match == M::Contains ? "a text holding " + Quote(expect.text)
                                                           : "the text " + Quote(expect.text);
  auto state = run.target->FindWindow(expect.window.value_or(notepad));
  if (!state) {
    run.Failed(statement, wanted, "no text application running");
    return Outcome::Next;
  }
  bool ok = state->title == expect.text;
  if (expect.match == M::Contains) ok = state->title.find(expect.text) != std::u16string::npos;
  if (expect.match == M::Matches) {
    std::string error;
    const auto pattern = Pattern::Compile(expect.text, expect.ignoreCase, &error);
    ok = pattern && pattern->Search(state->title);
  }
  if (!ok) run.Failed(statement, wanted, "the text " + Quote(state->title));
  return Outcome::Next;
}

Outcome RunExpectProcess(Execution& run, const Statement& statement, const stmt::ExpectProcess& expect) {
  CheckProcess(run, statement, expect);
  return Outcome::Next;
}

Outcome RunExpectMessageBox(Execution& run, const Statement& statement, const stmt::ExpectMessageBox& expect) {
  auto text = run.target->MessageBoxText();
  if (!expect.shown) {
    if (text) run.Failed(statement, "no message box", "a message box saying " + Quote(*text));
  } else if (!text) {
    run.Failed(statement, "a message box" + (expect.text.empty() ? "" : " saying " + Quote(expect.text)), "none");
  } else if (!expect.text.empty() && *text != expect.text) {
    run.Failed(statement, "a message box saying " + Quote(expect.text), "one saying " + Quote(*text));
  }
  return Outcome::Next;
}

Outcome RunExpectPanel(Execution& run, const Statement& statement, const stmt::ExpectPanel& expect) {
  auto shown = run.target->PanelShown();
  const std::string wanted = expect.shown ? "the input panel shown" : "the input panel hidden";
  if (!shown)
    run.Failed(statement, wanted, "no input panel running");
  else if (*shown != expect.shown)
    run.Failed(statement, wanted, *shown ? "shown" : "hidden");
  return Outcome::Next;
}

Outcome RunExpectTime(Execution& run, const Statement& statement, const stmt::ExpectTime& expect) {
  const uint64_t now = run.target->Now();
  using Op = stmt::ExpectTime::Op;
  const bool ok = expect.op == Op::Equal     ? now == expect.ms
                  : expect.op == Op::AtLeast ? now >= expect.ms
                                             : now <= expect.ms;
  const char* op = expect.op == Op::Equal ? "" : expect.op == Op::AtLeast ? "at least " : "at most ";
  if (!ok) run.Failed(statement, "unit time " + std::string(op) + Ms(expect.ms), Ms(now));
  return Outcome::Next;
}

}  // namespace unitsim
