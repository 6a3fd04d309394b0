// Reading the actions: programs, messages, the board, the pen, the keyboard, time and pictures.
#include "script/grammar.h"
#include "script/keyboard_keys.h"
#include "script/virtual_keys.h"
#include "statements/families.h"

namespace unitsim {

std::optional<StatementBody> ParseLaunch(LineParser& line) {
  stmt::Launch launch;
  launch.program = line.TextToken("a program (Backeye.exe)").wide;
  if (!line.AtEnd()) launch.commandLine = line.String("the command line");
  return launch;
}

std::optional<StatementBody> ParseClose(LineParser& line) { return stmt::Close{line.Window()}; }

std::optional<StatementBody> ParseMessage(LineParser& line) {
  stmt::Message message;
  message.send = Lower(line.first().text) == "send";
  if (line.Accept("broadcast")) {
    if (message.send) line.FailPrevious("a broadcast is posted, not sent");
    message.broadcast = true;
  } else {
    message.window = line.Window();
  }
  message.message = line.Message();
  if (!line.AtEnd()) message.wParam = static_cast<uint32_t>(line.Integer("wParam", INT32_MIN, UINT32_MAX));
  if (!line.AtEnd()) message.lParam = static_cast<int32_t>(line.Integer("lParam", INT32_MIN, UINT32_MAX));
  return message;
}

std::optional<StatementBody> ParseWakeTime(LineParser& line) {
  stmt::Display display;
  display.what = stmt::Display::What::WakeTime;
  display.ms = line.FinalDuration("the time the panel takes to power up");
  return display;
}

std::optional<StatementBody> ParsePeer(LineParser& line) {
  stmt::Peer peer;
  peer.start = Lower(line.line().tokens[1].text) == "start";
  peer.name = line.PeerName();
  return peer;
}

std::optional<StatementBody> ParsePenAt(LineParser& line, stmt::Pen::What what) {
  stmt::Pen pen;
  pen.what = what;
  pen.at = line.PointArg();
  return pen;
}

std::optional<StatementBody> ParseDrag(LineParser& line) {
  stmt::Pen pen;
  pen.what = stmt::Pen::What::Drag;
  pen.at = line.PointArg();
  line.Require("to");
  pen.to = line.PointArg();
  while (!line.AtEnd()) {
    if (line.Accept("in"))
      pen.ms = line.Duration("how long the drag takes");
    else if (line.Accept("steps"))
      pen.steps = static_cast<int>(line.Integer("the number of steps", 1, 1000));
    else
      line.Fail(*line.Peek(), "expected 'in' or 'steps', found '" + line.Peek()->text + "'");
  }
  return pen;
}

std::optional<StatementBody> ParseType(LineParser& line) {
  const Token& token = line.StringToken("the text to type");
  if (token.wide.empty()) line.Fail(token, "there is nothing to type");
  for (char16_t c : token.wide) {
    const char16_t key = c == u'\n' ? u'\r' : c;
    if (!KeyboardMakes(key)) {
      std::u16string one(1, c);
      line.Fail(token, "the keyboard has no key for " + (c < 0x20 ? "\\x" + std::to_string(c) : Utf8(one)));
    }
  }
  return stmt::Type{token.wide};
}

std::optional<StatementBody> ParseKey(LineParser& line) {
  stmt::Key key;
  key.down = Lower(line.line().tokens[1].text) == "down";
  const Token& name = line.TextToken("a key (a, 7, shift, enter, 0x41, ...)");
  const auto vk = VirtualKeyByName(Lower(name.text));
  if (!vk) line.Fail(name, "unknown key '" + name.text + "': use a letter, a digit, a key's name or its number");
  key.vk = vk.value_or(0);
  if (key.down && !line.AtEnd()) key.characters = line.StringToken("the characters the key event carries").wide;
  return key;
}

std::optional<StatementBody> ParseWait(LineParser& line) { return stmt::Wait{line.FinalDuration("a time to wait")}; }

std::optional<StatementBody> ParseIdle(LineParser& line) {
  stmt::Idle idle;
  if (line.Accept("within")) idle.limitMs = line.FinalDuration("the longest run");
  return idle;
}

std::optional<StatementBody> ParseScreenshot(LineParser& line) {
  stmt::Screenshot shot;
  shot.name = line.FileName(line.TextToken("the screenshot's name"));
  if (line.Accept("region")) shot.area = line.RectArg();
  return shot;
}

std::optional<StatementBody> ParseMonkey(LineParser& line) {
  stmt::Monkey monkey;
  monkey.taps = static_cast<int>(line.Integer("the number of taps", 1, 100000));
  line.Require("taps");
  monkey.area = Rect{0, 0, 0, 0};
  while (!line.AtEnd()) {
    if (line.Accept("in"))
      monkey.area = line.RectArg();
    else if (line.Accept("every"))
      monkey.everyMs = line.Duration("the time between taps");
    else
      line.Fail(*line.Peek(), "expected 'in' or 'every', found '" + line.Peek()->text + "'");
  }
  return monkey;
}

std::optional<StatementBody> ParseDismissMessageBox(LineParser& line) {
  stmt::DismissMessageBox dismiss;
  if (!line.AtEnd()) dismiss.button = line.String("the button's label");
  return dismiss;
}

std::optional<StatementBody> ParseDismissDialog(LineParser& line) {
  return stmt::DismissMessageBox{line.String("the button's label"), true};
}

std::optional<StatementBody> ParseNote(LineParser& line) { return stmt::Note{line.StringToken("the note").text}; }

}  // namespace unitsim
