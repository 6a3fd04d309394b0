// Reading the checks: the log, the windows, the traces, the registry, the peers, the text, the
// pixels, the processes and the clock.
#include <set>

#include "script/grammar.h"
#include "script/pattern.h"
#include "statements/families.h"

namespace unitsim {

namespace {

// A regular expression that the runner will be able to match; its text.
std::u16string RegexArg(LineParser& line, bool* ignoreCase) {
  const Token& token = line.Next("a regular expression (/.../)");
  if (token.kind != Token::Kind::Regex) line.Fail(token, "expected a regular expression such as /Has Signal/");
  std::string error;
  if (!Pattern::Compile(token.wide, token.ignoreCase, &error)) line.Fail(token, error);
  *ignoreCase = token.ignoreCase;
  return token.wide;
}

std::optional<StatementBody> ExpectLog(LineParser& line, bool negate) {
  stmt::ExpectLog log;
  log.negate = negate;
  if (!negate && line.Accept("in")) line.Require("order");
  if (line.Accept("matches")) {
    log.regex = true;
    log.texts.push_back(RegexArg(line, &log.ignoreCase));
  } else {
    line.Accept("contains");
    while (const Token* token = line.Peek()) {
      if (token->kind != Token::Kind::String) break;
      log.texts.push_back(token->wide);
      line.Skip();
    }
  }
  if (log.texts.empty()) {
    if (line.AtEnd()) line.FailAtEnd("expected the text of the line in double quotes");
    line.Fail(*line.Peek(), "expected the text of the line in double quotes");
  }
  if (negate && log.texts.size() > 1) line.FailPrevious("'expect no log' takes one text");
  for (const auto& text : log.texts)
    if (text.empty()) line.FailPrevious("an empty text matches every line");
  while (!line.AtEnd()) {
    if (!log.regex && line.Accept("whole")) {
      log.whole = true;
    } else if (line.Accept("from")) {
      log.process = line.TextToken("a process (Backeye.exe)").wide;
    } else if (line.Accept("since")) {
      line.Require("boot");
      log.sinceBoot = true;
    } else if (!negate && line.Accept("at")) {
      log.at = line.Duration("a unit time");
    } else if (!negate && line.Accept("count")) {
      log.count = static_cast<int>(line.Integer("a count", 0, 1000000));
    } else {
      line.Fail(*line.Peek(), "unexpected '" + line.Peek()->text + "'");
    }
  }
  if (log.texts.size() > 1 && (log.count || log.at)) line.FailAtEnd("'count' and 'at' take a single text");
  return log;
}

std::optional<StatementBody> ExpectRecord(LineParser& line, stmt::ExpectRecord::Trace trace, bool negate) {
  stmt::ExpectRecord record;
  record.trace = trace;
  record.negate = negate;
  record.fields = line.Fields(trace == stmt::ExpectRecord::Trace::Device);
  return record;
}

}  // namespace

std::optional<StatementBody> ParseExpectLog(LineParser& line) { return ExpectLog(line, false); }
std::optional<StatementBody> ParseExpectNoLog(LineParser& line) { return ExpectLog(line, true); }

std::optional<StatementBody> ParseWaitForLog(LineParser& line) {
  stmt::WaitForLog wait;
  wait.text = line.String("the text of the line");
  if (line.Accept("within")) wait.timeoutMs = line.FinalDuration("the longest wait");
  return wait;
}

std::optional<StatementBody> ParseExpectWindow(LineParser& line) {
  stmt::ExpectWindow window;
  window.window = line.Window();
  using S = stmt::ExpectWindow::State;
  static constexpr S kStates[] = {S::Exists,  S::Gone,       S::Visible,    S::Hidden,
                                  S::Topmost, S::NotTopmost, S::Foreground, S::NotForeground};
  while (!line.AtEnd()) {
    if (line.Accept("text")) {
      window.text = line.String("the window's text");
    } else if (line.Accept("rect")) {
      window.rect = line.RectArg(false);  // a window may reach beyond the screen
    } else {
      window.states.push_back(kStates[line.Choice(
          {"exists", "gone", "visible", "hidden", "topmost", "not-topmost", "foreground", "not-foreground"},
          "a window state")]);
    }
  }
  if (window.states.empty() && !window.text && !window.rect)
    line.FailAtEnd("expected what the window is (visible, hidden, topmost, foreground, ..., text, rect)");
  return window;
}

std::optional<StatementBody> ParseExpectRequest(LineParser& line) {
  return ExpectRecord(line, stmt::ExpectRecord::Trace::Device, false);
}
std::optional<StatementBody> ParseExpectNoRequest(LineParser& line) {
  return ExpectRecord(line, stmt::ExpectRecord::Trace::Device, true);
}
std::optional<StatementBody> ParseExpectAvInput(LineParser& line) {
  return ExpectRecord(line, stmt::ExpectRecord::Trace::AvInput, false);
}
std::optional<StatementBody> ParseExpectNoAvInput(LineParser& line) {
  return ExpectRecord(line, stmt::ExpectRecord::Trace::AvInput, true);
}

std::optional<StatementBody> ParseExpectPin(LineParser& line) {
  static constexpr std::string_view kStates[] = {"closed", "opened", "configured", "running"};
  return stmt::ExpectPin{
      std::string(kStates[line.Choice({"closed", "opened", "configured", "running"}, "a pin state")])};
}

std::optional<StatementBody> ParseExpectRegistry(LineParser& line) {
  stmt::ExpectRegistry registry;
  registry.path = line.RegistryValuePath();
  if (line.Accept("missing")) return registry;
  line.Require("=");
  registry.value = line.RegistryData();
  return registry;
}

std::optional<StatementBody> ParseExpectPeer(LineParser& line) {
  stmt::ExpectPeer peer;
  peer.name = line.PeerName();
  peer.negate = line.Accept("not");
  line.Require("received");
  if (!peer.negate && line.Accept("nothing")) {
    peer.negate = true;
    return peer;
  }
  const Token& message = line.TextToken("a message (WM_AVIN_BEGIN, WM_AVIN_END or MTK3351_AV-IN)");
  static const std::set<std::string> kLogged = {"WM_AVIN_BEGIN", "WM_AVIN_END", "MTK3351_AV-IN"};
  std::string upper = message.text;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!kLogged.count(upper)) line.Fail(message, "a peer records WM_AVIN_BEGIN, WM_AVIN_END and MTK3351_AV-IN");
  peer.message = std::u16string(upper.begin(), upper.end());
  if (!line.AtEnd()) peer.wParam = static_cast<uint32_t>(line.Integer("wParam", 0, UINT32_MAX));
  return peer;
}

// `expect [no] sound [ALIAS | "file"]`: a word names an event's sound, a quoted text a file.
std::optional<StatementBody> ExpectSound(LineParser& line, bool negate) {
  stmt::ExpectSound sound;
  sound.negate = negate;
  if (line.AtEnd()) return sound;
  const Token& token = line.Next("an event's sound (SystemHand) or a file in double quotes");
  if (token.wide.empty()) line.Fail(token, "an empty name is no sound");
  if (token.kind == Token::Kind::String)
    sound.file = token.wide;
  else
    sound.alias = token.wide;
  return sound;
}

std::optional<StatementBody> ParseExpectSound(LineParser& line) { return ExpectSound(line, false); }
std::optional<StatementBody> ParseExpectNoSound(LineParser& line) { return ExpectSound(line, true); }

std::optional<StatementBody> ParseExpectText(LineParser& line) {
  stmt::ExpectText text;
  if (line.Accept("matches")) {
    text.match = stmt::ExpectText::Match::Matches;
    text.text = RegexArg(line, &text.ignoreCase);
    return text;
  }
  if (line.Accept("contains")) {
    text.match = stmt::ExpectText::Match::Contains;
    text.text = line.String("the text");
    if (text.text.empty()) line.FailPrevious("every text contains the empty text");
    return text;
  }
  text.text = line.String("the text");
  return text;
}

std::optional<StatementBody> ParseExpectPixel(LineParser& line) {
  stmt::ExpectPixel pixel;
  pixel.at = line.PointArg();
  pixel.negate = line.Accept("not");
  pixel.colour = line.ColourArg();
  pixel.tolerance = line.Tolerance();
  return pixel;
}

std::optional<StatementBody> ParseExpectRegion(LineParser& line) {
  stmt::ExpectRegion region;
  region.area = line.RectArg();
  region.colour = line.ColourArg();
  region.tolerance = line.Tolerance();
  return region;
}

std::optional<StatementBody> ParseExpectScreen(LineParser& line) {
  stmt::ExpectScreen screen;
  line.Require("matches");
  screen.png = line.Resolve(line.StringToken("the PNG file").text);
  while (!line.AtEnd()) {
    if (line.Accept("region"))
      screen.area = line.RectArg();
    else if (line.Accept("tolerance"))
      screen.tolerance = static_cast<int>(line.Integer("a tolerance", 0, 255));
    else if (line.Accept("allow"))
      screen.allowedPercent = line.Percent();
    else
      line.Fail(*line.Peek(), "expected 'region', 'tolerance' or 'allow', found '" + line.Peek()->text + "'");
  }
  return screen;
}

std::optional<StatementBody> ParseExpectProcess(LineParser& line) {
  stmt::ExpectProcess process;
  process.name = line.TextToken("a program (Backeye.exe)").wide;
  using S = stmt::ExpectProcess::State;
  if (line.Accept("not")) {
    line.Require("running");
    process.state = S::NotRunning;
    return process;
  }
  if (line.Choice({"running", "exited"}, "running, not running or exited") == 0) {
    if (line.Accept("count")) process.count = static_cast<int>(line.Integer("a count", 0, 1000));
    return process;
  }
  process.state = S::Exited;
  if (line.Accept("code"))
    process.exitCode = static_cast<uint32_t>(line.Integer("an exit code", INT32_MIN, UINT32_MAX));
  return process;
}

std::optional<StatementBody> ParseExpectCrash(LineParser& line) {
  stmt::ExpectCrash crash;
  crash.program = line.TextToken("a program (Backeye.exe)").wide;
  return crash;
}

std::optional<StatementBody> ParseExpectMessageBox(LineParser& line) {
  stmt::ExpectMessageBox box;
  if (!line.AtEnd()) box.text = line.String("the message box's text");
  return box;
}

std::optional<StatementBody> ParseExpectNoMessageBox(LineParser&) { return stmt::ExpectMessageBox{false, {}}; }

std::optional<StatementBody> ParseExpectPanel(LineParser& line) {
  return stmt::ExpectPanel{line.Choice({"shown", "hidden"}, "shown or hidden") == 0};
}

std::optional<StatementBody> ParseExpectTime(LineParser& line) {
  stmt::ExpectTime time;
  if (line.Accept("="))
    time.op = stmt::ExpectTime::Op::Equal;
  else if (line.Accept(">="))
    time.op = stmt::ExpectTime::Op::AtLeast;
  else if (line.Accept("<="))
    time.op = stmt::ExpectTime::Op::AtMost;
  time.ms = line.FinalDuration("a unit time");
  return time;
}

}  // namespace unitsim
