// What the scenario runner acts on: a booted unit, seen through the actions a tester takes and the
// things a tester can observe. The runner knows nothing else of the unit, so that it can be driven
// against a recording stand-in in tests and against `sim::Unit` everywhere else (unit_target.h).
//
// Every action returns an empty string when it was done and otherwise says why it could not be.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gdi/surface.h"
#include "kernel/debuglog.h"
#include "kernel/kernel.h"
#include "script.h"

namespace unitsim {

using Status = std::string;  // empty: done

// What the unit boots from: the set-up of a script.
struct BootImage {
  std::filesystem::path folder;  // holds registry.reg and storage/
  std::string registryText;      // .reg text applied on top of the image's registry
  // Files written into (bytes) or deleted from (none) a private copy of the image's storage.
  std::vector<std::pair<std::u16string, std::optional<std::string>>> files;
  int width = 800;
  int height = 480;
  bool multimediaDevice = true;
  bool taskbar = true;
  bool inputPanel = true;
  std::set<std::u16string> refusedEvents;
  unit::ClockMode clock = unit::ClockMode::Virtual;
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
};

struct ProcessState {
  std::u16string name;
  bool running = false;
  uint32_t exitCode = 0;
};

class Target {
 public:
  virtual ~Target() = default;

  // -- Time.
  virtual uint64_t Now() = 0;
  // Runs the unit until nothing can run and no timer is pending, at most `limitMs` of unit time;
  // an error names what kept it busy.
  virtual Status RunUntilIdle(uint64_t limitMs) = 0;
  virtual void RunFor(uint64_t ms) = 0;
  virtual const std::vector<unit::LogLine>& Log() = 0;
  // Runs the unit until a line holding `text` is logged at index `from` or later, at most
  // `timeoutMs` of unit time; the line's index or npos.
  virtual size_t WaitForLog(const std::u16string& text, uint64_t timeoutMs, size_t from) = 0;

  // -- Programs and windows.
  virtual Status Launch(const std::u16string& program, const std::u16string& commandLine) = 0;
  virtual Status Message(const stmt::Message& message) = 0;
  virtual std::optional<WindowState> FindWindow(const WindowRef& window) = 0;
  virtual std::vector<ProcessState> Processes() = 0;
  virtual std::optional<std::u16string> MessageBoxText() = 0;  // the box on top, if any
  virtual Status DismissMessageBox() = 0;

  // -- The board and the power manager.
  virtual Status Camera(stmt::Camera::What what) = 0;
  virtual Status Display(const stmt::Display& display) = 0;
  virtual Status Power(stmt::Power::What what) = 0;
  virtual std::string PinState() = 0;  // closed, opened, configured, running; empty without the device
  virtual std::vector<TracedRecord> DeviceTrace() = 0;
  virtual std::vector<TracedRecord> AvInputTrace() = 0;

  // -- The input panel.
  virtual Status Sip(stmt::Sip::What what) = 0;
  virtual std::optional<bool> PanelShown() = 0;  // none: no input panel running

  // -- The keyboard input: a key event to the window that has the focus.
  virtual Status Key(const stmt::Key& key) = 0;

  // -- The pen, in screen coordinates.
  virtual Status Pen(stmt::Pen::What what, Point at) = 0;

  // -- The registry and the storage, as a program sees them.
  virtual Status WriteRegistry(const RegistryPath& path, const std::optional<RegistryValue>& value) = 0;
  virtual std::optional<RegistryValue> ReadRegistry(const RegistryPath& path) = 0;
  virtual Status WriteFile(const std::u16string& unitPath, const std::optional<std::string>& bytes) = 0;

  // -- The screen as the panel shows it now.
  virtual unit::gdi::Surface Screen() = 0;
};

}  // namespace unitsim
