// What a simulated unit boots from: the image, what a test or a script changes in it, the board
// and the clock. Plain data, apart from the unit itself, so that the front end can describe a unit
// without the stand-in's headers.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "devices/camera/footage.h"
#include "kernel/clock_mode.h"

namespace sim {

struct UnitOptions {
  // A folder with registry.reg and storage/; the default unit image when empty.
  std::filesystem::path image;
  // .reg text added on top of the image's registry before anything starts ("[-HKEY_...]" takes a
  // key of the image away).
  std::string registry;
  // Files written into the unit's storage before anything starts: unit path and bytes.
  std::vector<std::pair<std::u16string, std::string>> files;
  // Files of the image taken away before anything starts.
  std::vector<std::u16string> removedFiles;
  unit::ClockMode clock = unit::ClockMode::Virtual;
  int screenWidth = 800;
  int screenHeight = 480;
  bool taskbar = true;     // start taskbar.exe
  bool inputPanel = true;  // start SipManager.exe
  // The board without its multimedia device "MDK1:".
  bool multimediaDevice = true;
  // Named driver events that the drivers failed to set up: their names are held by objects of
  // another type, so a program cannot create them either.
  std::set<std::u16string> refusedEvents;
  // Where the unit is kept across runs (saved_state.h): it boots from what was saved there instead
  // of `image`, and is saved there when it shuts down cleanly. Empty: nothing is kept.
  std::filesystem::path state;
  // The unit kept in `state` is left out: the unit boots from `image`, and is kept from there on.
  bool resetState = false;
  // What the camera films (the test picture when its path is empty); footage that cannot be
  // opened is a boot fault.
  CameraFootage camera;
  // Folders of the user's own programs and libraries, searched after UNIT_MODULE_PATH and before
  // the unit's own modules (ModuleFolders).
  std::vector<std::filesystem::path> modules;
  // Record the run for a trace (kernel/trace_recorder.h): who ran when, the waits and sleeps, the
  // messages between threads.
  bool trace = false;
  // The most wall-clock time the unit may run before it is halted (seconds; 0: no limit), and the
  // unit time at which a debugger stops (unit::BootOptions).
  unsigned wallLimitSeconds = 0;
  std::optional<uint64_t> breakAtMs;
  // The date the unit's clock starts at (a FILETIME, unit::BootOptions::clockStart).
  std::optional<uint64_t> clockStart;
};

// Why a unit did not boot: its image is incomplete or unusable, or a file of UnitOptions::files
// cannot be written.
struct BootFault {
  std::string message;
  // The file of UnitOptions::files or of UnitOptions::removedFiles that failed, by index.
  std::optional<size_t> file;
  std::optional<size_t> removedFile;
};

}  // namespace sim
