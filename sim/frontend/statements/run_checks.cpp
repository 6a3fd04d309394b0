// Running the checks of the unit's state: its windows, registry, processes, the text application's
// line, message boxes, the input panel and the clock. A failed check is recorded and the script
// goes on.
#include <algorithm>
#include <cstdio>

#include "kernel/text.h"
#include "script/lexer.h"
#include "statements/comparisons.h"
#include "statements/families.h"

#include "statements/invariants.h"

namespace unitsim {

namespace {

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

Outcome RunExpectWindow(Execution& run, const Statement& statement, const stmt::ExpectWindow& expect) {
  CheckWindow(run, statement, expect);
  return Outcome::Next;
}

Outcome RunExpectRegistry(Execution& run, const Statement& statement, const stmt::ExpectRegistry& expect) {
  CheckRegistry(run, statement, expect);
  return Outcome::Next;
}

Outcome RunExpectText(Execution& run, const Statement& statement, const stmt::ExpectText& expect) {
  WindowRef notepad;
  notepad.by = WindowRef::By::Class;
  notepad.className = u"Notepad";
  using M = stmt::ExpectText::Match;
  const std::string wanted = expect.match == M::Matches
                                 ? "a text matching /" + Utf8(expect.text) + (expect.ignoreCase ? "/i" : "/")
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

// The crash was seen after an earlier statement of the step, which left it to this check
// (Runner::NoteCrashes).
Outcome RunExpectCrash(Execution& run, const Statement& statement, const stmt::ExpectCrash& expect) {
  auto& expected = run.expectedCrashes;
  const auto it = std::find_if(expected.begin(), expected.end(),
                               [&](const std::u16string& program) { return unit::EqualsNoCase(program, expect.program); });
  if (it != expected.end()) {
    expected.erase(it);
    return Outcome::Next;
  }
  std::string found;
  for (const CrashState& crash : run.target->Crashes()) found += (found.empty() ? "" : ", ") + unit::ToUtf8(crash.program);
  run.Failed(statement, unit::ToUtf8(expect.program) + " crashed in the step",
             found.empty() ? "no program crashed" : "no crash of it in the step (crashes so far: " + found + ")");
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

Outcome RunExpectInvariants(Execution& run, const Statement& statement, const stmt::ExpectInvariants&) {
  if (!run.invariants) run.invariants = std::make_shared<UnitInvariants>();
  if (std::string broken = run.invariants->Check(*run.target); !broken.empty())
    run.Failed(statement, "the unit's invariants held", broken);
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
