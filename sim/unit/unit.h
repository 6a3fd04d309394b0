// A simulated unit, booted: the kernel on virtual (or real) time, the unit image (registry and
// storage), the module directory, the board's drivers and the taskbar; and the actions that tests
// and the front end take on it. The host thread that constructs a Unit is attached to it as the
// unit's shell, and every action runs on that thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "devices/camera/camera_driver.h"
#include "devices/display/display_driver.h"
#include "devices/mdk/mdk_device.h"
#include "kernel/kernel.h"
#include "wince.h"

namespace sim {

struct UnitOptions {
  unit::ClockMode clock = unit::ClockMode::Virtual;
  int screenWidth = 800;
  int screenHeight = 480;
  // The unit image: a .reg file and a storage folder (either may be empty), then registry text
  // added on top of the file.
  std::filesystem::path registryFile;
  std::filesystem::path storageFolder;
  std::string registryText;
  // Where the unit's programs and DLLs are found.
  std::vector<std::string> moduleDirectories;
  // The board without its multimedia device "MDK1:".
  bool multimediaDevice = true;
  // Named driver events that the drivers failed to set up (their names are held by objects of
  // another type, so a program cannot create them either).
  std::set<std::u16string> refusedEvents;
  bool startTaskbar = true;
};

// The default unit image shipped in sim/image/default.
std::filesystem::path DefaultImage();

class Unit {
 public:
  explicit Unit(UnitOptions options = {});
  ~Unit();
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  unit::Kernel& kernel() { return *kernel_; }
  const unit::DebugLog& log() const { return kernel_->log(); }
  uint64_t Now() const { return kernel_->Now(); }

  // -- Running the unit.
  bool RunUntilIdle(uint64_t limitMs = 10 * 60 * 1000);
  void RunFor(uint64_t ms) { kernel_->RunFor(ms); }

  // -- Programs.
  // Starts a program ("Backeye.exe"); null when it cannot be loaded.
  std::shared_ptr<unit::Process> Launch(std::u16string_view program, std::u16string commandLine = u"");
  // Asks the program's window to close (class or title, either may be null), as the shell's task
  // manager does; false when no such window exists.
  bool Close(const WCHAR* windowClass, const WCHAR* title);
  // Posts `message` to the top-level window of that class and title, as another program would.
  bool Post(const WCHAR* windowClass, const WCHAR* title, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  // -- The board.
  CameraDriver& camera() { return *camera_; }
  DisplayDriver& display() { return *display_; }
  // Null on a unit booted without the device.
  mdk::Device* multimedia() { return mdk_.get(); }

  // -- Power: suspend and resume through the power manager. A resume also powers the display up.
  void Suspend();
  void PowerOff();
  void Resume();
  // A notification record of the caller's choosing (Message, Flags, Length, the state's name), and
  // raw record bytes for the programs registered for `message`.
  void SendPowerRecord(DWORD message, DWORD flags, std::u16string_view stateName);
  void SendPowerBytes(DWORD message, std::span<const uint8_t> record);

  // -- The registry, read as a program would.
  std::optional<DWORD> RegistryDword(HKEY root, const WCHAR* key, const WCHAR* value);

 private:
  std::unique_ptr<unit::Kernel> kernel_;
  std::unique_ptr<unit::Attachment> shell_;
  std::unique_ptr<mdk::Device> mdk_;
  std::unique_ptr<CameraDriver> camera_;
  std::unique_ptr<DisplayDriver> display_;
};

}  // namespace sim
