// What the scenario runner acts on: a booted unit, seen through the actions a tester takes and the
// things a tester can observe. The runner knows nothing else of the unit, so that it can be driven
// against a recording stand-in in tests and against `sim::Unit` everywhere else (unit_target.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kernel/run_trace.h"
#include "windows/input.h"
#include "script/script.h"
#include "unit/unit_options.h"

namespace unit::gdi {
class FontEngine;
}

namespace unitsim {

// The outcome of an action: done, or the reason it could not be done.
class [[nodiscard]] Status {
 public:
  Status() = default;  // done
  static Status Fail(std::string why) {
    Status status;
    status.failed_ = true;
    status.why_ = why.empty() ? "failed" : std::move(why);
    return status;
  }
  bool ok() const { return !failed_; }
  const std::string& why() const { return why_; }

 private:
  bool failed_ = false;
  std::string why_;
};

// A line of the unit's debug output.
struct LogLine {
  uint64_t time = 0;  // unit milliseconds since boot
  uint32_t processId = 0;
  uint32_t threadId = 0;
  std::u16string process;  // "Backeye.exe"
  std::u16string text;     // as written, line end included
};
inline constexpr size_t kNoLine = static_cast<size_t>(-1);

// The screen's pixels, RGB565, row after row.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint16_t> rgb565;
  Pixels() = default;
  Pixels(int w, int h) : width(w), height(h), rgb565(static_cast<size_t>(w) * h) {}
  uint16_t At(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0 : rgb565[static_cast<size_t>(y) * width + x];
  }
  void Set(int x, int y, uint16_t value) {
    if (x >= 0 && y >= 0 && x < width && y < height) rgb565[static_cast<size_t>(y) * width + x] = value;
  }
};

// One field of a traced record, by name.
using Fields = std::vector<std::pair<std::string, uint32_t>>;

struct TracedRecord {
  uint64_t time = 0;
  Fields fields;
  std::string description;  // one line with its time, for reports
};

struct WindowState {
  std::u16string className;
  std::u16string title;
  bool visible = false;
  bool topmost = false;
  bool foreground = false;
  Rect rect;
  std::u16string program;  // the process it belongs to: Notepad.exe
};

struct ProcessState {
  std::u16string name;
  bool running = false;
  uint32_t exitCode = 0;
  uint32_t id = 0;  // as log lines name it
};

// A program the unit ended for a fault, with the report it wrote to the debug output.
struct CrashState {
  std::u16string program;
  uint32_t processId = 0;
  uint32_t code = 0;  // the exception's code, the process's exit code
  uint64_t time = 0;
  std::string report;
};

struct CameraState {
  bool plugged = false;
  bool picture = false;
};

// The on-screen keyboard as its window shows it: the layer, the latched keys and where it is.
struct KeyboardState {
  bool cyrillic = false;
  bool shift = false;
  bool capsLock = false;
  bool ctrl = false;
  bool alt = false;
  Point origin;  // the keyboard's top-left on the screen
};

class Target {
 public:
  virtual ~Target() = default;

  // -- Time.
  virtual uint64_t Now() = 0;
  // Runs the unit until nothing can run and no timer is pending, at most `limitMs` of unit time;
  // a failure names what kept it busy.
  virtual Status RunUntilIdle(uint64_t limitMs) = 0;
  virtual void RunFor(uint64_t ms) = 0;
  // Calls `watch` whenever the unit has run, and at least every `stepMs` of unit time while it
  // runs (a GIF of a run takes its frames so). The unit runs the same either way: on virtual time a
  // run cut into steps is the run in one piece. A target that cannot watch ignores it.
  virtual void WatchRuns(std::function<void()> watch, uint64_t stepMs) {
    (void)watch;
    (void)stepMs;
  }

  // -- The debug output: every line since boot, and each new line as it is written.
  virtual const std::vector<LogLine>& Log() = 0;
  using LogSubscriber = std::function<void(const LogLine&)>;
  virtual void Subscribe(LogSubscriber subscriber) = 0;
  // Runs the unit until a line holding `text` is logged at index `from` or later, at most
  // `timeoutMs` of unit time; the line's index or kNoLine.
  virtual size_t WaitForLog(const std::u16string& text, uint64_t timeoutMs, size_t from) = 0;

  // -- Programs and windows.
  virtual Status Launch(const std::u16string& program, const std::u16string& commandLine) = 0;
  virtual Status Message(const stmt::Message& message) = 0;
  virtual std::optional<WindowState> FindWindow(const WindowRef& window) = 0;
  virtual std::vector<ProcessState> Processes() = 0;
  // The top-level windows in z-order, the uppermost first (the interactive window's lamps).
  virtual std::vector<WindowState> Windows() { return {}; }
  // The name of a process of the unit by its id (Notepad.exe), or empty.
  virtual std::u16string ProcessName(uint32_t /*processId*/) { return {}; }
  // Every key event the unit's programs give from now on, as the stand-in reports it (empty: no
  // more); the observer is called on the giving unit thread, so it must neither block nor act on
  // the unit.
  virtual void ObserveKeys(unit::windows::KeyObserver /*observer*/) {}
  // The unit's font engine, which the interactive window's frame draws its text with; null when
  // there is none.
  virtual unit::gdi::FontEngine* Fonts() { return nullptr; }
  // The programs that crashed since boot, in the order they did.
  virtual std::vector<CrashState> Crashes() { return {}; }
  // The report of a unit that was halted (its wall-clock limit, a thread that held the CPU too
  // long), or none.
  virtual std::optional<std::string> Halted() { return std::nullopt; }
  // What the unit still keeps for each program that has ended, one text a program:
  // "Notepad.exe (process 0x10A): 1 window, 2 bitmap handles". Empty when nothing is left.
  virtual std::vector<std::string> Leftovers() { return {}; }
  virtual std::optional<std::u16string> MessageBoxText() = 0;  // the box on top, if any
  // With the button of that label, or (empty) the first.
  virtual Status DismissMessageBox(std::u16string_view button = {}) = 0;
  // Taps the button of that label on the uppermost dialog.
  virtual Status PressDialogButton(std::u16string_view button) = 0;

  // -- The board and the power manager.
  virtual Status Camera(stmt::Camera::What what) = 0;
  virtual CameraState CameraNow() = 0;
  // What the camera films from now on; the footage starts over.
  virtual Status SetCamera(const sim::CameraFootage& footage) = 0;
  // A live camera's plug-in, picture and loss since the last call become the camera's actions.
  virtual void PollCamera() = 0;
  virtual Status Display(const stmt::Display& display) = 0;
  virtual Status Power(stmt::Power::What what) = 0;
  virtual std::string PinState() = 0;  // closed, opened, configured, running; empty without the device
  // The power manager's state: on, suspended or off.
  virtual std::string PowerState() { return "on"; }
  virtual std::vector<TracedRecord> DeviceTrace() = 0;
  virtual std::vector<TracedRecord> AvInputTrace() = 0;
  // The run as recorded for a trace (the unit booted with UnitOptions::trace); empty otherwise.
  virtual unit::RunTrace RunTrace() { return {}; }

  // -- The input panel and its keyboard.
  virtual Status Sip(stmt::Sip::What what) = 0;
  virtual std::optional<bool> PanelShown() = 0;         // none: no input panel running
  // Whether the input method is switched on; none: no input panel running.
  virtual std::optional<bool> PanelOn() { return std::nullopt; }
  virtual std::optional<KeyboardState> Keyboard() = 0;  // none: no keyboard shown
  // The virtual keys down now in the unit's key state, as GetAsyncKeyState reports them.
  virtual std::vector<uint8_t> KeysDown() { return {}; }

  // -- The keyboard input: a key event to the window that has the focus.
  virtual Status Key(const stmt::Key& key) = 0;

  // -- The pen, in screen coordinates.
  virtual Status Pen(stmt::Pen::What what, Point at) = 0;

  // -- The registry and the storage, as a program sees them.
  virtual Status WriteRegistry(const RegistryPath& path, const std::optional<RegistryValue>& value) = 0;
  virtual std::optional<RegistryValue> ReadRegistry(const RegistryPath& path) = 0;
  virtual Status WriteFile(const std::u16string& unitPath, const std::optional<std::string>& bytes) = 0;

  // -- The screen as the panel shows it now.
  virtual Pixels Screen() = 0;

  // -- The end: the unit shuts down as the device's shell shuts it down, and what it keeps is
  // kept (the state folder, sim::UnitOptions::state). What could not be kept, or empty. Nothing is
  // asked of the target after it.
  virtual std::string Shutdown() { return {}; }
};

// Boots a unit from its description; null, with the reason (and the file of the options to blame,
// if it is one), when it cannot boot.
using TargetFactory = std::function<std::unique_ptr<Target>(const sim::UnitOptions& options, sim::BootFault* fault)>;

}  // namespace unitsim
