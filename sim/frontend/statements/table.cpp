// The statement table. Rows are in the order of the reference in docs/scenarios.md; where the
// words of two rows begin alike, the parser takes the row with more words ("wait for log" before
// "wait").
#include "statements/table.h"

#include <string>

#include "script/peer_names.h"
#include "statements/families.h"

namespace unitsim {

namespace {

using F = Family;
using K = Kind;
using Cam = stmt::Camera::What;
using Dis = stmt::Display::What;
using Pow = stmt::Power::What;
using Sp = stmt::Sip::What;
using B = stmt::Board::What;
using Pen = stmt::Pen::What;

constexpr auto kPeerStart = PeerList<PeerWords::Name, '`'>("start another video program: ", "");

// clang-format off
const StatementRow kStatements[] = {
    // -- The script's own structure.
    {"point", "NAME X Y", "name a point for later statements (and for the files that include this one)", F::Script, K::Setting, ParsePoint, nullptr},
    {"include", "\"file\"", "read another script here, relative to this one", F::Script, K::Setting, ParseInclude, nullptr},
    {"repeat", "N", "the statements up to `end`, N times over", F::Script, K::Setting, ParseRepeat, nullptr},
    {"define", "NAME", "the statements up to `end` become a statement of their own, used as `NAME` on a line", F::Script, K::Setting, ParseDefine, nullptr},
    {"end", "", "closes `repeat` or `define`", F::Script, K::Setting, ParseEnd, nullptr},
    {"tag", "WORD...", "tags of the script, which `unitsim run -k` and `--tag` select", F::Script, K::Setting, ParseTag, nullptr},
    {"timeout", "TIME", "the most unit time the whole script may take; it fails at that time", F::Script, K::Setting, ParseTimeout, nullptr},

    // -- Set-up.
    {"image", "default | FOLDER", "boot from the default image (`sim/image/default`) or a folder holding `registry.reg` and `storage/`", F::SetUp, K::SetUp, ParseImage, Call<RunImage>},
    {"registry", "KEY NAME = VALUE | KEY NAME delete", "set a value in the image's registry (`NAME` is quoted or `@` for the default value), or remove it", F::SetUp, K::SetUpOrAction, ParseRegistry, Call<RunRegistry>},
    {"file", "PATH = [ENCODING] \"text\" | PATH from \"host file\" | PATH delete", "write a file into the unit's storage, copy a host file (relative to the script) there, or remove a file of the image", F::SetUp, K::SetUpOrAction, ParseFile, Call<RunFile>},
    {"camera source", "FILE [STANDARD] [once] | default", "what the camera films: a picture (PNG, JPEG) or video file (relative to the script), or the test picture; `STANDARD`, `pal` or `ntsc`, sets the decoder's frame, and `once` ends a video as a lost picture", F::SetUp, K::SetUpOrAction, ParseCameraSource, Call<RunCameraSource>},
    {"screen", "WIDTH HEIGHT", "another panel size", F::SetUp, K::SetUp, ParseScreen, Call<RunScreen>},
    {"break at", "TIME", "a debugger running the simulator stops at this unit time, in the first unit thread that makes a platform call then (as `--break-at`)", F::SetUp, K::SetUp, ParseBreakAt, Call<RunBreakAt>},
    {"clock date", "YYYY-MM-DD [HH:MM[:SS]]", "the date and time (UTC, the unit's zone) the unit's clock starts at; 2027-01-01 00:00 without it", F::SetUp, K::SetUp, ParseClockDate, Call<RunClockDate>},
    {"board no-mdk", "", "a board without the multimedia device \"MDK1:\"", F::SetUp, K::SetUp, ParseBoard<B::NoMultimediaDevice>, Call<RunBoard>},
    {"board refuse-event", "NAME", "a driver that failed to set up its named event", F::SetUp, K::SetUp, ParseRefuseEvent, Call<RunBoard>},
    {"board no-taskbar", "", "do not start the taskbar", F::SetUp, K::SetUp, ParseBoard<B::NoTaskbar>, Call<RunBoard>},
    {"board no-input-panel", "", "do not start the input-panel manager", F::SetUp, K::SetUp, ParseBoard<B::NoInputPanel>, Call<RunBoard>},
    {"seed", "N", "the seed for `monkey` (also allowed later)", F::SetUp, K::Setting, ParseSeed, Call<RunSeed>},
    {"boot", "", "boot now", F::SetUp, K::SetUp, Fixed<stmt::Boot{}>, Call<RunBoot>},

    // -- Actions.
    {"launch", "PROGRAM [\"command line\"]", "start a program: `Backeye.exe`, `Notepad.exe`, `SipManager.exe`, ...", F::Action, K::Action, ParseLaunch, Call<RunLaunch>},
    {"close", "WINDOW", "ask a window to close (WM_CLOSE), as the task manager does", F::Action, K::Action, ParseClose, Call<RunClose>},
    {"post", "WINDOW MESSAGE [wParam [lParam]] | broadcast MESSAGE [wParam [lParam]]", "post a message to a window, or to every top-level window", F::Action, K::Action, ParseMessage, Call<RunMessage>},
    {"send", "WINDOW MESSAGE [wParam [lParam]]", "send a message and wait for the answer", F::Action, K::Action, ParseMessage, Call<RunMessage>},
    {"camera plug-in", "", "the camera is plugged in", F::Action, K::Action, Fixed<stmt::Camera{Cam::PlugIn}>, Call<RunCamera>},
    {"camera plug-out", "", "the camera is pulled out", F::Action, K::Action, Fixed<stmt::Camera{Cam::PlugOut}>, Call<RunCamera>},
    {"camera picture-found", "", "the decoder finds a picture", F::Action, K::Action, Fixed<stmt::Camera{Cam::PictureFound}>, Call<RunCamera>},
    {"camera picture-lost", "", "the decoder loses the picture", F::Action, K::Action, Fixed<stmt::Camera{Cam::PictureLost}>, Call<RunCamera>},
    {"camera resume", "", "the camera driver's resume signal", F::Action, K::Action, Fixed<stmt::Camera{Cam::Resume}>, Call<RunCamera>},
    {"display ddraw-start", "", "the display driver's DirectDraw start event", F::Action, K::Action, Fixed<stmt::Display{Dis::DirectDrawStart, 0}>, Call<RunDisplay>},
    {"display ddraw-stop", "", "the display driver's DirectDraw stop event", F::Action, K::Action, Fixed<stmt::Display{Dis::DirectDrawStop, 0}>, Call<RunDisplay>},
    {"display wake-time", "TIME", "how long the panel takes to power up after a resume", F::Action, K::Action, ParseWakeTime, Call<RunDisplay>},
    {"peer start", "NAME", kPeerStart.data(), F::Action, K::Action, ParsePeer, Call<RunPeer>},
    {"peer stop", "NAME", "close it", F::Action, K::Action, ParsePeer, Call<RunPeer>},
    {"suspend", "", "suspend the unit through the power manager", F::Action, K::Action, Fixed<stmt::Power{Pow::Suspend}>, Call<RunPower>},
    {"resume", "", "resume it through the power manager", F::Action, K::Action, Fixed<stmt::Power{Pow::Resume}>, Call<RunPower>},
    {"power-off", "", "switch it off through the power manager", F::Action, K::Action, Fixed<stmt::Power{Pow::Off}>, Call<RunPower>},
    {"power-key", "", "the power key (POWERKEY_DETECT to the camera viewer)", F::Action, K::Action, Fixed<stmt::Power{Pow::Key}>, Call<RunPower>},
    {"exit-request", "", "another program asks the camera viewer to exit (WM_BACKEYE_EXIT)", F::Action, K::Action, Fixed<stmt::ExitRequest{}>, Call<RunExitRequest>},
    {"tap", "POINT", "the stylus taps the point", F::Action, K::Action, ParsePen<Pen::Tap>, Call<RunPen>},
    {"double-tap", "POINT", "two taps, a double-click", F::Action, K::Action, ParsePen<Pen::DoubleTap>, Call<RunPen>},
    {"pen down", "POINT", "the stylus touches the screen", F::Action, K::Action, ParsePen<Pen::Down>, Call<RunPen>},
    {"pen move", "POINT", "the stylus moves on the screen", F::Action, K::Action, ParsePen<Pen::Move>, Call<RunPen>},
    {"pen up", "POINT", "the stylus leaves the screen", F::Action, K::Action, ParsePen<Pen::Up>, Call<RunPen>},
    {"drag", "POINT to POINT [in TIME] [steps N]", "down, moves, up", F::Action, K::Action, ParseDrag, Call<RunPen>},
    {"type", "\"text\"", "tap the keys of the on-screen keyboard that make the text, with the layer, Shift and Caps Lock it needs", F::Action, K::Action, ParseType, Call<RunType>},
    {"key down", "KEY [\"text\"]", "a key of a hardware keyboard goes down, to the window with the focus: a letter, a digit, `shift`, `ctrl`, `alt`, `caps`, `enter`, `space`, `backspace`, `tab`, `esc`, `left`, `right`, `up`, `down`, `home`, `end`, `insert`, `delete`, `page-up`, `page-down`, `comma`, `period`, `minus`, `equals`, `slash`, `semicolon`, `quote`, `grave`, `lbracket`, `rbracket`, `backslash` or a number (`0x41`). Without a text the unit's layout makes the characters (hold `shift` for capitals); with one, the key event brings them, as a layer of the on-screen keyboard does. The typing mode of the interactive window records its keys so", F::Action, K::Action, ParseKey, Call<RunKey>},
    {"key up", "KEY", "the key goes up", F::Action, K::Action, ParseKey, Call<RunKey>},
    {"sip show", "", "show the input panel", F::Action, K::Action, Fixed<stmt::Sip{Sp::Show}>, Call<RunSip>},
    {"sip hide", "", "hide the input panel", F::Action, K::Action, Fixed<stmt::Sip{Sp::Hide}>, Call<RunSip>},
    {"sip off", "", "switch the input method off and unload it", F::Action, K::Action, Fixed<stmt::Sip{Sp::Off}>, Call<RunSip>},
    {"sip on", "", "load and select the input method again", F::Action, K::Action, Fixed<stmt::Sip{Sp::On}>, Call<RunSip>},
    {"dismiss message-box", "[\"button\"]", "answer the uppermost message box with its button of that label (`\"No\"`), or with its first", F::Action, K::Action, ParseDismissMessageBox, Call<RunDismiss>},
    {"dismiss dialog", "\"button\"", "tap the button of that label (without its `&`) on the uppermost dialog", F::Action, K::Action, ParseDismissDialog, Call<RunDismiss>},
    {"wait", "TIME", "let unit time pass", F::Action, K::Action, ParseWait, Call<RunWait>},
    {"idle", "[within TIME]", "run until nothing more happens; an error if it takes longer (10 min by default)", F::Action, K::Action, ParseIdle, Call<RunIdle>},
    {"auto-idle on", "", "after each action the unit runs until nothing more happens (the default)", F::Action, K::Setting, Fixed<stmt::AutoIdle{true}>, Call<RunAutoIdle>},
    {"auto-idle off", "", "the unit runs only for `wait`, `wait for log` and `idle`", F::Action, K::Setting, Fixed<stmt::AutoIdle{false}>, Call<RunAutoIdle>},
    {"screenshot", "NAME [region L T R B]", "save the screen as NAME.png in the screenshot folder", F::Action, K::Action, ParseScreenshot, Call<RunScreenshot>},
    {"monkey", "N taps [in L T R B] [every TIME]", "N taps at random points, the same ones for the same seed", F::Action, K::Action, ParseMonkey, Call<RunMonkey>},
    {"note", "\"text\"", "a heading, printed by the demo and by `run --log`", F::Action, K::Setting, ParseNote, Call<RunNote>},

    // -- Checks.
    {"expect log", "\"text\" | contains \"text\" | \"a\" \"b\" ... | in order \"a\" \"b\" ... | matches /regex/", "a debug line of the step holds the text (or matches the expression); several texts: lines holding them come in this order", F::Check, K::Check, ParseExpectLog, Call<RunExpectLog>},
    {"expect no log", "\"text\" | matches /regex/", "no line of the step holds it", F::Check, K::Check, ParseExpectNoLog, Call<RunExpectLog>},
    {"wait for log", "\"text\" [within TIME]", "such a line comes within the time (1 min by default); the unit runs meanwhile", F::Check, K::Check, ParseWaitForLog, Call<RunWaitForLog>},
    {"expect window", "WINDOW STATE...", "the window is `visible`, `hidden`, `topmost`, `not-topmost`, `foreground`, `not-foreground`, `exists` or `gone`; also `text \"...\"` and `rect L T R B`", F::Check, K::Check, ParseExpectWindow, Call<RunExpectWindow>},
    {"expect request", "FIELD=VALUE ...", "the multimedia device received such a request; `accepted`, `refused`", F::Check, K::Check, ParseExpectRequest, Call<RunExpectRecord>},
    {"expect no request", "FIELD=VALUE ...", "it received none in the step", F::Check, K::Check, ParseExpectNoRequest, Call<RunExpectRecord>},
    {"expect avinput", "FIELD=VALUE ...", "AvInputNotify was called so (`Code`, `Param`, `Flags`, `Reserved`)", F::Check, K::Check, ParseExpectAvInput, Call<RunExpectRecord>},
    {"expect no avinput", "FIELD=VALUE ...", "it was not called so in the step", F::Check, K::Check, ParseExpectNoAvInput, Call<RunExpectRecord>},
    {"expect pin", "closed | opened | configured | running", "the state of the camera pin in the device", F::Check, K::Check, ParseExpectPin, Call<RunExpectPin>},
    {"expect registry", "KEY NAME = VALUE | KEY NAME missing", "the value as a program reads it", F::Check, K::Check, ParseExpectRegistry, Call<RunExpectRegistry>},
    {"expect peer", "NAME received MESSAGE [wParam] | NAME not received MESSAGE | NAME received nothing", "a peer program recorded the broadcast in the step (`WM_AVIN_BEGIN`, `WM_AVIN_END`, `MTK3351_AV-IN`), or did not", F::Check, K::Check, ParseExpectPeer, Call<RunExpectPeer>},
    {"expect sound", "[ALIAS] | \"file\"", "the unit made a sound in the step: any, an event's (`SystemHand`, `SystemDefault`: MessageBeep plays these) or a file's (PlaySound); the unit has no audio and logs each sound as a line `sound: ...`", F::Check, K::Check, ParseExpectSound, Call<RunExpectSound>},
    {"expect no sound", "[ALIAS] | \"file\"", "it made none (or not that one) in the step", F::Check, K::Check, ParseExpectNoSound, Call<RunExpectSound>},
    {"expect text", "\"text\" | contains \"text\" | matches /regex/", "the text application's line is exactly this, holds it, or matches the expression", F::Check, K::Check, ParseExpectText, Call<RunExpectText>},
    {"expect pixel", "POINT [not] COLOUR [tolerance N]", "the screen's colour there", F::Check, K::Check, ParseExpectPixel, Call<RunExpectPixel>},
    {"expect region", "L T R B COLOUR [tolerance N]", "every pixel of the region", F::Check, K::Check, ParseExpectRegion, Call<RunExpectRegion>},
    {"expect screen", "matches \"file.png\" [region L T R B] [tolerance N] [allow P%]", "the screen (or region) is the picture, allowing P% of the pixels to differ beyond the tolerance", F::Check, K::Check, ParseExpectScreen, Call<RunExpectScreen>},
    {"expect process", "PROGRAM running [count N] | PROGRAM not running | PROGRAM exited [code N]", "the unit's processes", F::Check, K::Check, ParseExpectProcess, Call<RunExpectProcess>},
    {"expect crash", "PROGRAM", "the program crashed in the step and the unit ended it; a crash that no `expect crash` after it in its step takes fails the statement it happened in, with the unit's report", F::Check, K::Check, ParseExpectCrash, Call<RunExpectCrash>},
    {"expect message-box", "[\"text\"]", "a message box waits for an answer", F::Check, K::Check, ParseExpectMessageBox, Call<RunExpectMessageBox>},
    {"expect no message-box", "", "none does", F::Check, K::Check, ParseExpectNoMessageBox, Call<RunExpectMessageBox>},
    {"expect panel", "shown | hidden", "the input panel", F::Check, K::Check, ParseExpectPanel, Call<RunExpectPanel>},
    {"expect time", "= TIME | >= TIME | <= TIME", "the unit's clock", F::Check, K::Check, ParseExpectTime, Call<RunExpectTime>},
    {"expect invariants", "", "what `unitsim soak` checks after every step holds: no process ended by a crash, the screen is composed, each WM_AVIN_BEGIN a peer logged has its WM_AVIN_END once a viewer asked to exit is gone and the video input is not left shown, no peer gets WM_AVIN_END twice after the exit request nor from a plug-out while the viewer's window is visible, no key is down that the keyboard does not show latched, and no program that has ended left a handle, window, thread or timer behind; it follows the unit from one such check to the next", F::Check, K::Check, Fixed<stmt::ExpectInvariants{}>, Call<RunExpectInvariants>},

    // -- The interactive window.
    {"click", "POINT", "a mouse click where the window shows that point of the screen", F::Window, K::Action, ParseClick, Call<RunClick>},
    {"double-click", "POINT", "two clicks there", F::Window, K::Action, ParseClick, Call<RunClick>},
    {"press", "KEY", "a key of the window (`p`, `F12`, `Return`: SDL's key names)", F::Window, K::Action, ParsePress, Call<RunPress>},
    {"expect shown", "POINT COLOUR [tolerance N] | screen", "the window shows that colour there, or exactly what the unit's screen shows", F::Window, K::Check, ParseExpectShown, Call<RunExpectShown>},
    {"quit", "", "close the window", F::Window, K::Action, Fixed<stmt::Quit{}>, Call<RunQuit>},
};
// clang-format on

std::string Forms(const StatementRow& row) {
  std::string out;
  std::string_view syntax = row.syntax;
  while (true) {
    const size_t bar = syntax.find(" | ");
    const std::string_view form = syntax.substr(0, bar);
    out += (out.empty() ? "`" : ", `") + std::string(row.words) + (form.empty() ? "" : " " + std::string(form)) + "`";
    if (bar == std::string_view::npos) break;
    syntax.remove_prefix(bar + 3);
  }
  return out;
}

}  // namespace

std::string_view WordsOf(ParseFn parse) {
  for (const StatementRow& row : kStatements)
    if (row.parse == parse) return row.words;
  return {};
}

std::string_view PenWords(stmt::Pen::What what) {
  ParseFn parse = nullptr;
  switch (what) {
    case Pen::Tap:
      parse = ParsePen<Pen::Tap>;
      break;
    case Pen::DoubleTap:
      parse = ParsePen<Pen::DoubleTap>;
      break;
    case Pen::Down:
      parse = ParsePen<Pen::Down>;
      break;
    case Pen::Move:
      parse = ParsePen<Pen::Move>;
      break;
    case Pen::Up:
      parse = ParsePen<Pen::Up>;
      break;
    case Pen::Drag:
      parse = ParseDrag;
      break;
  }
  return WordsOf(parse);
}

std::string PenStatement(stmt::Pen::What what, Point at) {
  return std::string(PenWords(what)) + " " + std::to_string(at.x) + " " + std::to_string(at.y);
}

std::span<const StatementRow> StatementTable() { return kStatements; }

std::string ReferenceTable(Family family) {
  std::string out = family == Family::Check ? "| statement | passes when |\n|---|---|\n"
                                            : "| statement | what it does |\n|---|---|\n";
  for (const StatementRow& row : kStatements)
    if (row.family == family) out += "| " + Forms(row) + " | " + std::string(row.summary) + " |\n";
  return out;
}

std::string StatementHelp() {
  static constexpr std::pair<Family, const char*> kSections[] = {
      {Family::Script, "The script"},
      {Family::SetUp, "Set-up, before the first action"},
      {Family::Action, "Actions"},
      {Family::Check, "Checks"},
      {Family::Window, "Only in the window of unitsim interactive"},
  };
  std::string out;
  for (const auto& [family, title] : kSections) {
    out += std::string(out.empty() ? "" : "\n") + title + ":\n";
    for (const StatementRow& row : kStatements) {
      if (row.family != family) continue;
      std::string forms = Forms(row);
      std::erase(forms, '`');
      out += "  " + forms + "\n      " + std::string(row.summary) + "\n";
    }
  }
  return out;
}

}  // namespace unitsim
