// A scenario script as the parser gives it: a list of statements, each with the place in the file it
// came from. The language is described for its users in docs/scenarios.md; this is its shape.
//
// Nothing here touches the unit: a script is plain data, so that the parser can be tested and
// fuzzed on its own and the runner can be handed any script.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "devices/camera/footage.h"

namespace unitsim {

struct Location {
  std::string file;
  int line = 0;    // 1-based
  int column = 0;  // 1-based, in characters
};

// An error in a script: "file:line:column: message".
struct ScriptError {
  Location where;
  std::string message;
  std::string ToString() const;
};

struct Point {
  int x = 0;
  int y = 0;
};

// Left, top, right, bottom as on the platform: the right and bottom edges are outside.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct Colour {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

// A top-level window named by its class, its title, or either ("Backeye" finds the window whose
// class or, failing that, whose title is Backeye).
struct WindowRef {
  enum class By { ClassOrTitle, Class, Title, ClassAndTitle } by = By::ClassOrTitle;
  std::u16string className;
  std::u16string title;
};

// A registry value as a script writes it.
struct RegistryValue {
  enum class Type { Dword, String, Binary } type = Type::Dword;
  uint32_t dword = 0;
  std::u16string string;
  std::vector<uint8_t> binary;
};

enum class RegistryRoot { LocalMachine, CurrentUser, ClassesRoot, Users };

struct RegistryPath {
  RegistryRoot root = RegistryRoot::LocalMachine;
  std::u16string key;   // below the root, "OEM\ShellEx"
  std::u16string name;  // empty for the default value
};

// A field of a record in a trace, as "Name=value".
struct FieldMatch {
  std::string name;
  uint32_t value = 0;
};

// A window message: a number, or a name registered with RegisterWindowMessageW at run time.
struct MessageRef {
  uint32_t number = 0;
  std::u16string registered;
};

namespace stmt {

// -- Set-up: the unit image, before the unit boots.
struct Image {
  std::string path;  // "default" or a folder holding registry.reg and storage/
};
struct Screen {
  int width = 800;
  int height = 480;
};
// The unit time at which a debugger that runs unitsim stops (as --break-at).
struct BreakAt {
  uint64_t ms = 0;
};
// The date and time the unit's clock starts at (a FILETIME).
struct ClockDate {
  uint64_t fileTime = 0;
};
struct Board {
  enum class What { NoMultimediaDevice, NoTaskbar, NoInputPanel, RefuseEvent } what = What::NoMultimediaDevice;
  std::u16string event;
};
struct Seed {
  uint64_t value = 0;
};
struct Boot {};

// -- Set-up or action: before boot they go into the image, afterwards a program writes them.
struct Registry {
  RegistryPath path;
  std::optional<RegistryValue> value;  // none: the value is deleted
};
struct CameraSource {
  sim::CameraFootage footage;  // an empty path: the test picture
};
struct File {
  std::u16string unitPath;           // "\APP\Options.txt"
  std::optional<std::string> bytes;  // none: the file is deleted
};

// -- Actions.
struct Launch {
  std::u16string program;
  std::u16string commandLine;
};
struct Close {
  WindowRef window;
};
struct Message {
  bool send = false;       // SendMessageW rather than PostMessageW
  bool broadcast = false;  // HWND_BROADCAST
  WindowRef window;
  MessageRef message;
  uint32_t wParam = 0;
  int32_t lParam = 0;
};
struct Camera {
  enum class What { PlugIn, PlugOut, PictureFound, PictureLost, Resume } what = What::PlugIn;
};
struct Display {
  enum class What { DirectDrawStart, DirectDrawStop, WakeTime } what = What::DirectDrawStart;
  uint64_t ms = 0;
};
struct Peer {
  bool start = true;
  std::string name;  // video-player, mobile-tv, mobile-data
};
struct Power {
  enum class What { Suspend, Resume, Off, Key } what = What::Suspend;
};
struct ExitRequest {};
struct Pen {
  enum class What { Tap, DoubleTap, Down, Move, Up, Drag } what = What::Tap;
  Point at;
  Point to;         // the end of a drag
  int steps = 8;    // moves of a drag
  uint64_t ms = 0;  // how long a drag takes
};
struct Sip {
  enum class What { Show, Hide, On, Off } what = What::Show;
};
// Answers the uppermost message box (with the button of that label, or its first), or presses
// the button of that label on the uppermost dialog.
struct DismissMessageBox {
  std::u16string button;
  bool dialog = false;
};
struct Wait {
  uint64_t ms = 0;
};
struct Idle {
  uint64_t limitMs = 10 * 60 * 1000;
};
struct AutoIdle {
  bool on = true;
};
struct Screenshot {
  std::string name;
  std::optional<Rect> area;
};
struct Monkey {
  int taps = 0;
  Rect area;
  uint64_t everyMs = 200;
};
struct Note {
  std::string text;
};
// Text typed on the on-screen keyboard, layer, Shift and Caps Lock chosen as a user would.
struct Type {
  std::u16string text;
};
// A key of the unit's keyboard input going down or up, as a hardware keyboard gives it; with
// characters, the key event carries them (as the input panel sends the characters of a layer).
struct Key {
  bool down = true;
  uint8_t vk = 0;
  std::u16string characters;
};

// -- Checks.
struct ExpectLog {
  std::vector<std::u16string> texts;  // more than one: in this order
  bool regex = false;                 // the texts are regular expressions (RE2), /.../i
  bool ignoreCase = false;
  bool negate = false;
  bool whole = false;          // the line equals the text rather than holding it
  bool sinceBoot = false;      // look at the whole log, not only this step
  std::u16string process;      // only lines of this process
  std::optional<uint64_t> at;  // the line was written at this unit time
  std::optional<int> count;    // the step holds exactly this many such lines
};
struct WaitForLog {
  std::u16string text;
  uint64_t timeoutMs = 60 * 1000;
};
struct ExpectWindow {
  enum class State { Exists, Gone, Visible, Hidden, Topmost, NotTopmost, Foreground, NotForeground };
  WindowRef window;
  std::vector<State> states;
  std::optional<std::u16string> text;
  std::optional<Rect> rect;
};
struct ExpectRecord {
  enum class Trace { Device, AvInput } trace = Trace::Device;
  bool negate = false;
  std::vector<FieldMatch> fields;
};
// A sound the unit made in the step (its "sound: ..." debug lines): any, an event's, or a file's.
struct ExpectSound {
  bool negate = false;
  std::u16string alias;  // SystemHand, SystemDefault, ...
  std::u16string file;   // \Windows\Alarm1.wav
};
struct ExpectPin {
  std::string state;  // closed, opened, configured, running
};
struct ExpectRegistry {
  RegistryPath path;
  std::optional<RegistryValue> value;  // none: the value is missing
};
struct ExpectPeer {
  std::string name;
  bool negate = false;
  std::u16string message;  // WM_AVIN_BEGIN, WM_AVIN_END, MTK3351_AV-IN; empty with negate: nothing
  std::optional<uint32_t> wParam;
};
struct ExpectText {
  enum class Match { Exactly, Contains, Matches } match = Match::Exactly;
  std::optional<WindowRef> window;  // none: the text application
  std::u16string text;              // Matches: a regular expression
  bool ignoreCase = false;
};
struct ExpectPixel {
  Point at;
  Colour colour;
  int tolerance = 0;
  bool negate = false;
};
struct ExpectRegion {
  Rect area;
  Colour colour;
  int tolerance = 0;
};
struct ExpectScreen {
  std::string png;  // relative to the script's folder
  std::optional<Rect> area;
  int tolerance = 0;
  double allowedPercent = 0;  // of the pixels may differ beyond the tolerance
};
struct ExpectProcess {
  enum class State { Running, NotRunning, Exited } state = State::Running;
  std::u16string name;
  std::optional<int> count;          // Running: this many instances
  std::optional<uint32_t> exitCode;  // Exited: an instance ended with this code
};
struct ExpectMessageBox {
  bool shown = true;
  std::u16string text;  // empty: any
};
struct ExpectPanel {
  bool shown = true;
};
struct ExpectTime {
  enum class Op { Equal, AtLeast, AtMost } op = Op::Equal;
  uint64_t ms = 0;
};
struct ExpectInvariants {};
// The program crashed in the step (the unit ended it for a fault).
struct ExpectCrash {
  std::u16string program;
};

// -- Interactive mode only: input as the window of `unitsim interactive` receives it.
struct Click {
  Point at;  // a point of the unit's screen, clicked where the window shows it
  bool doubleClick = false;
};
struct PressKey {
  std::string key;
};
// What the window shows, in the unit's screen pixels: one point's colour, or (without a point) the
// whole window against the unit's screen.
struct ExpectShown {
  std::optional<Point> at;
  Colour colour;
  int tolerance = 0;
};
struct Quit {};

}  // namespace stmt

using StatementBody =
    std::variant<stmt::Image, stmt::Screen, stmt::BreakAt, stmt::ClockDate, stmt::Board, stmt::Seed, stmt::Boot, stmt::Registry, stmt::File, stmt::CameraSource,
                 stmt::Launch, stmt::Close, stmt::Message, stmt::Camera, stmt::Display, stmt::Peer, stmt::Power,
                 stmt::ExitRequest, stmt::Pen, stmt::Sip, stmt::DismissMessageBox, stmt::Wait, stmt::Idle,
                 stmt::AutoIdle, stmt::Screenshot, stmt::Monkey, stmt::Note, stmt::Type, stmt::Key, stmt::ExpectLog,
                 stmt::WaitForLog, stmt::ExpectWindow, stmt::ExpectRecord, stmt::ExpectPin, stmt::ExpectRegistry,
                 stmt::ExpectPeer, stmt::ExpectSound, stmt::ExpectText, stmt::ExpectPixel, stmt::ExpectRegion, stmt::ExpectScreen,
                 stmt::ExpectProcess, stmt::ExpectMessageBox, stmt::ExpectPanel, stmt::ExpectTime, stmt::ExpectInvariants, stmt::ExpectCrash, stmt::Click,
                 stmt::PressKey, stmt::ExpectShown, stmt::Quit>;

// What a statement is for the runner: set-up must come before the first action; checks look at
// what the actions since the previous check did. A setting (a note, the seed, auto-idle) may
// come anywhere and leaves the step as it is.
enum class Kind { SetUp, SetUpOrAction, Setting, Action, Check };

struct StatementRow;  // statements/table.h

struct Statement {
  Location where;
  std::string source;  // the line as written, for reports
  StatementBody body;
  const StatementRow* row = nullptr;  // what the statement is (statements/table.h)
  Kind kind() const;
  bool NeedsWindow() const;
};

struct Script {
  std::string name;  // the file
  std::vector<Statement> statements;
  std::vector<std::string> tags;      // lower case, as `run -k` and `--tag` select scripts
  std::optional<uint64_t> timeoutMs;  // the most unit time the script may take
};

}  // namespace unitsim
