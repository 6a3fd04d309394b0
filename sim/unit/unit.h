// A simulated unit booted from an image: the kernel on virtual (or real) time, the registry from
// the image's registry.reg (and whatever a test adds on top), the storage from a private copy of
// the image's storage/ folder, the unit's modules, the board's drivers (the multimedia device
// "MDK1:", the camera, the display, the power manager), the taskbar and the input-panel manager.
// The host thread that creates it is attached to the unit as its shell, so tests and the front end
// act on it with platform calls and the actions below.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "devices/camera/camera_driver.h"
#include "devices/display/display_driver.h"
#include "devices/mdk/mdk_device.h"
#include "kernel/kernel.h"
#include "kernel/trace_recorder.h"
#include "unit/saved_state.h"
#include "unit/unit_options.h"
#include "wince.h"

namespace sim {

// The default unit image of the source tree.
std::filesystem::path DefaultImage();

class Unit {
 public:
  explicit Unit(UnitOptions options = {});
  ~Unit();
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  // Saves the unit in its state folder (UnitOptions::state), once, as its shutdown does when it
  // comes first: the input panel switched off and the unit settled. An error text (also for a unit
  // that does not settle, which saves nothing), or empty; a unit that did not boot, or has no
  // state folder, saves nothing.
  std::string Keep();

  // Set when the unit did not boot: it then runs no program, and its storage may be empty.
  const std::optional<BootFault>& fault() const { return fault_; }

  unit::Kernel& kernel() { return *kernel_; }
  // The recorder of the run; null unless UnitOptions::trace.
  const unit::TraceRecorder* trace() const { return trace_.get(); }
  const unit::DebugLog& log() const { return kernel_->log(); }
  uint64_t Now() const { return kernel_->Now(); }

  // Lets the unit run until no thread can; false when it does not settle.
  bool RunUntilIdle();
  void RunFor(uint64_t ms) { kernel_->RunFor(ms); }

  // -- Image
  // Adds .reg text to the registry; false when it is refused.
  bool AddRegistry(std::string_view regText);
  // Files of the unit's storage copy, by unit path ("\APP\Options.txt"), resolved as the unit's
  // own file calls resolve them: nothing outside the storage is reached. Missing folders on the way
  // to a written file are made. An error text, or empty.
  std::string WriteFile(std::u16string_view unitPath, std::string_view bytes);
  std::string RemoveFile(std::u16string_view unitPath);
  // A REG_DWORD value as a program reads it; empty when the key or value is missing.
  std::optional<DWORD> RegistryDword(HKEY root, const WCHAR* key, const WCHAR* value);

  // -- Programs
  // Starts a program ("Notepad.exe") and runs the unit until it is idle; false when it can't start.
  bool Start(std::u16string_view program, std::u16string commandLine = {});
  // Starts a program without running the unit; its process, or null when it cannot be loaded.
  std::shared_ptr<unit::Process> Launch(std::u16string_view program, std::u16string commandLine = {});

  // -- The board
  CameraDriver& camera() { return *camera_; }
  DisplayDriver& display() { return *display_; }
  // Null on a unit booted without the device.
  mdk::Device* multimedia() { return mdk_.get(); }

  // -- Power, through the power manager. A resume also powers the display up.
  void Suspend();
  void PowerOff();
  void Resume();
  // A notification record of the caller's choosing (Message, Flags, Length, the state's name), and
  // raw record bytes, for the programs registered for `message`.
  void SendPowerRecord(DWORD message, DWORD flags, std::u16string_view stateName);
  void SendPowerBytes(DWORD message, std::span<const uint8_t> record);

  // -- The input panel
  bool ShowPanel();
  bool HidePanel();
  bool SwitchPanelOff();
  bool SwitchPanelOn();
  bool PanelOn();
  bool PanelShown();
  HWND PanelWindow() const;
  // Closes the input-panel manager's window, as the shell does at shutdown, and waits at most
  // `limitMs` for the manager to end (it releases the input method on its own thread); the rest of
  // the unit is not waited for. False when it did not end in time.
  bool ClosePanel(uint64_t limitMs);

  // -- Other programs' requests: posts `message` to the top-level window of that class and title
  // (either may be null) as a program would, and runs the unit until it is idle; false when there
  // is no such window. Close asks the window to close, as the shell's task manager does.
  bool Post(const WCHAR* windowClass, const WCHAR* title, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  bool Close(const WCHAR* windowClass, const WCHAR* title);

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

  std::string Boot(const UnitOptions& options);

  std::optional<BootFault> fault_;
  std::unique_ptr<unit::Kernel> kernel_;
  std::unique_ptr<unit::TraceRecorder> trace_;
  std::unique_ptr<unit::Attachment> host_;
  std::filesystem::path storage_;  // a private copy, removed with the unit
  std::filesystem::path state_;    // where the unit is saved at shutdown
  std::unique_ptr<KeptState> kept_;  // held from boot until the unit is gone
  bool keptDone_ = false;
  std::unique_ptr<mdk::Device> mdk_;
  std::unique_ptr<CameraDriver> camera_;
  std::unique_ptr<DisplayDriver> display_;
};

}  // namespace sim
