// What a simulated unit boots from: the image, what a test or a script changes in it, the board
// and the clock. Plain data, apart from the unit itself, so that the front end can describe a unit
// without the stand-in's headers.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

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
};

}  // namespace sim
