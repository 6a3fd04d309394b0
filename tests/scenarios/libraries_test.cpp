// Which shared libraries a command of `unitsim` maps: the dynamic loader names each one it starts
// (LD_DEBUG=files), whether the program needs it from the start or loads it later. A command maps
// a module of the simulator's own, and the libraries behind it, only when it needs what the module
// holds: the media module when it films or writes a video, the regular-expression module when a
// script has an expression, the debug-information module when a crash report names its frames,
// the window module (SDL) for `interactive` alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "kernel/sanitized.h"
#include "footage/footage.h"
#include "shell.h"

namespace unitsim {
namespace {

namespace fs = std::filesystem;

// The file names of the libraries `arguments` made the loader start, in every process it ran.
std::set<std::string> LibrariesOf(const fs::path& folder, const std::string& arguments, int status = 0,
                                  const std::string& environment = "") {
  const fs::path log = folder / "loader";
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("loader.")) fs::remove(entry.path());
  const ShellResult result =
      Shell("env -u GTEST_SHARD_INDEX -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_STATUS_FILE LD_DEBUG=files LD_DEBUG_OUTPUT=" +
            log.string() + " " + environment + " " + UNITSIM_PATH + " " + arguments + " 2>&1");
  EXPECT_EQ(result.status, status) << arguments << "\n" << result.output;
  std::set<std::string> names;
  const std::string mark = "calling init: ";
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!entry.path().filename().string().starts_with("loader.")) continue;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);)
      if (auto at = line.find(mark); at != std::string::npos)
        names.insert(fs::path(line.substr(at + mark.size())).filename().string());
  }
  return names;
}

// Those of `libraries` whose names start with one of `prefixes`.
std::set<std::string> Among(const std::set<std::string>& libraries, std::initializer_list<const char*> prefixes) {
  std::set<std::string> found;
  for (const std::string& name : libraries)
    for (const char* prefix : prefixes)
      if (name.starts_with(prefix)) found.insert(name);
  return found;
}

// The media module and what it alone needs.
std::set<std::string> MediaOf(const std::set<std::string>& libraries) {
  return Among(libraries, {"unitsim_media", "libavcodec", "libavformat", "libavutil", "libswscale", "libv4l"});
}

// The other modules and their libraries: regular expressions, debug information, the window.
std::set<std::string> OnDemandOf(const std::set<std::string>& libraries) {
  return Among(libraries, {"unitsim_pattern", "libre2", "unithost_symbols", "libdw", "libelf", "unitsim_window",
                           "libSDL2", "libX11", "libwayland", "libpulse", "libasound"});
}

TEST(Libraries, OnlyACommandThatFilmsMapsTheMediaLibraries) {
  const fs::path folder = footage::Folder("libraries");
  const std::string board = std::string(SCENARIO_FIXTURES) + "/../viewer/board.scn";
  for (const std::string& arguments : {std::string("--version"), "check " + board}) {
    const std::set<std::string> libraries = LibrariesOf(folder, arguments);
    EXPECT_TRUE(libraries.contains("libunithost.so")) << arguments << ": the loader's names were not seen";
    EXPECT_EQ(MediaOf(libraries), std::set<std::string>{}) << arguments;
    EXPECT_EQ(OnDemandOf(libraries), std::set<std::string>{}) << arguments;
  }

  // A picture for the camera loads the module, and FFmpeg's libraries with it.
  ASSERT_EQ(footage::WritePng(folder / "still.png", 64, 48), "");
  std::ofstream(folder / "still.scn") << "launch Backeye.exe\ncamera plug-in\ncamera picture-found\nwait 100 ms\n";
  const std::set<std::string> filming = MediaOf(LibrariesOf(
      folder, "run --no-progress --shots " + (folder / "shots").string() + " --camera " + (folder / "still.png").string() +
                  " " + (folder / "still.scn").string()));
  EXPECT_TRUE(filming.contains("unitsim_media.so")) << ::testing::PrintToString(filming);
  EXPECT_TRUE(std::any_of(filming.begin(), filming.end(), [](const std::string& name) {
    return name.starts_with("libavcodec");
  })) << ::testing::PrintToString(filming);
  fs::remove_all(folder);
}

TEST(Libraries, RegularExpressionsCrashReportsAndTheWindowLoadTheirModules) {
  const fs::path folder = footage::Folder("libraries-on-demand");
  // A check of text against an expression: RE2, when `check` reads it already.
  std::ofstream(folder / "pattern.scn") << "wait 10 ms\nexpect no log matches /never\\d+/\n";
  for (const std::string& command : {std::string("check"), std::string("run --no-progress --shots ") +
                                                              (folder / "shots").string()}) {
    const std::set<std::string> libraries =
        OnDemandOf(LibrariesOf(folder, command + " " + (folder / "pattern.scn").string()));
    EXPECT_TRUE(libraries.contains("unitsim_pattern.so")) << command << ": " << ::testing::PrintToString(libraries);
    EXPECT_TRUE(std::any_of(libraries.begin(), libraries.end(),
                            [](const std::string& name) { return name.starts_with("libre2"); }))
        << ::testing::PrintToString(libraries);
    EXPECT_FALSE(libraries.contains("unithost_symbols.so")) << command;
  }
#if !UNIT_SANITIZED  // their fault handlers are their own
  // A program's crash: its report names files and lines through libdw.
  std::ofstream(folder / "crash.scn") << "launch crasher.exe \"null-write\"\nexpect crash crasher.exe\n";
  const std::set<std::string> crashed = OnDemandOf(
      LibrariesOf(folder, "run --no-progress --shots " + (folder / "shots").string() + " " + (folder / "crash.scn").string()));
  EXPECT_TRUE(crashed.contains("unithost_symbols.so")) << ::testing::PrintToString(crashed);
  EXPECT_TRUE(std::any_of(crashed.begin(), crashed.end(), [](const std::string& name) { return name.starts_with("libdw"); }))
      << ::testing::PrintToString(crashed);
  EXPECT_FALSE(crashed.contains("unitsim_pattern.so"));
#endif
  // The window: SDL, with none of the others.
  const std::set<std::string> window = OnDemandOf(LibrariesOf(
      folder, "interactive --clock virtual --shots " + (folder / "shots").string() + " --script " +
                  SCENARIO_FIXTURES + "/../interactive/idle.scn", 0, "SDL_VIDEODRIVER=dummy"));
  EXPECT_TRUE(window.contains("unitsim_window.so")) << ::testing::PrintToString(window);
  EXPECT_TRUE(std::any_of(window.begin(), window.end(), [](const std::string& name) { return name.starts_with("libSDL2"); }))
      << ::testing::PrintToString(window);
  EXPECT_FALSE(window.contains("unithost_symbols.so"));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace unitsim
