// A simulated unit booted from an image: the kernel on virtual time, the registry from the
// image's registry.reg (and whatever a test adds on top), the storage from a private copy of the
// image's storage/ folder, the unit's modules, and the input-panel manager. The host thread that
// creates it is attached to the unit, so tests and the front end act on it with platform calls
// and the helpers below.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/kernel.h"
#include "wince.h"

namespace sim {

struct UnitOptions {
  // A folder with registry.reg and storage/; the default unit image when empty.
  std::filesystem::path image;
  // .reg text added on top of the image's registry before anything starts.
  std::string registry;
  // Files written into the unit's storage before anything starts: unit path and bytes.
  std::vector<std::pair<std::u16string, std::string>> files;
  bool inputPanel = true;  // start SipManager.exe
  unit::ClockMode clock = unit::ClockMode::Virtual;
};

// The default unit image of the source tree.
std::filesystem::path DefaultImage();

class Unit {
 public:
  explicit Unit(UnitOptions options = {});
  ~Unit();
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  unit::Kernel& kernel() { return *kernel_; }
  const unit::DebugLog& log() const { return kernel_->log(); }

  // Lets the unit run until no thread can; false when it does not settle.
  bool RunUntilIdle();
  void RunFor(uint64_t ms) { kernel_->RunFor(ms); }

  // -- Image
  // Adds .reg text to the registry; false when it is refused.
  bool AddRegistry(std::string_view regText);
  // The host path of a unit path in the unit's storage copy.
  std::filesystem::path HostPath(std::u16string_view unitPath) const;
  void WriteFile(std::u16string_view unitPath, std::string_view bytes);
  void RemoveFile(std::u16string_view unitPath);

  // -- Programs
  // Starts a program ("Notepad.exe") and runs the unit until it is idle; false when it can't start.
  bool Start(std::u16string_view program, std::u16string commandLine = {});

  // -- The input panel
  bool ShowPanel();
  bool HidePanel();
  bool SwitchPanelOff();
  bool SwitchPanelOn();
  bool PanelOn();
  bool PanelShown();
  HWND PanelWindow() const;

  // -- Pen input, in screen coordinates; each runs the unit until it is idle.
  void PenDown(int x, int y);
  void PenUp(int x, int y);
  void Tap(int x, int y);

  // -- Windows and the screen
  static HWND FindTopWindow(const WCHAR* windowClass);
  static std::u16string WindowText(HWND window);
  bool SaveScreenshot(const std::filesystem::path& png);

 private:
  LRESULT SendToPanel(UINT message);

  std::unique_ptr<unit::Kernel> kernel_;
  std::unique_ptr<unit::Attachment> host_;
  std::filesystem::path storage_;  // a private copy, removed with the unit
  HWND penWindow_ = nullptr;       // the window that took the last pen-down
};

}  // namespace sim
