// Which shared libraries a command of `unitsim` maps: the dynamic loader names each one it starts
// (LD_DEBUG=files), whether the program needs it from the start or loads it later. A command that
// films nothing and writes no video maps none of the media module's libraries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "footage/footage.h"
#include "shell.h"

namespace unitsim {
namespace {

namespace fs = std::filesystem;

// The file names of the libraries `arguments` made the loader start, in every process it ran.
std::set<std::string> LibrariesOf(const fs::path& folder, const std::string& arguments, int status = 0) {
  const fs::path log = folder / "loader";
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("loader.")) fs::remove(entry.path());
  const ShellResult result =
      Shell("env -u GTEST_SHARD_INDEX -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_STATUS_FILE LD_DEBUG=files LD_DEBUG_OUTPUT=" +
            log.string() + " " + UNITSIM_PATH + " " + arguments + " 2>&1");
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

// The media module and what it alone needs.
std::set<std::string> MediaOf(const std::set<std::string>& libraries) {
  std::set<std::string> media;
  for (const std::string& name : libraries)
    for (const char* prefix : {"unitsim_media", "libavcodec", "libavformat", "libavutil", "libswscale", "libv4l"})
      if (name.starts_with(prefix)) media.insert(name);
  return media;
}

TEST(Libraries, OnlyACommandThatFilmsMapsTheMediaLibraries) {
  const fs::path folder = footage::Folder("libraries");
  const std::string board = std::string(SCENARIO_FIXTURES) + "/../viewer/board.scn";
  for (const std::string& arguments : {std::string("--version"), "check " + board}) {
    const std::set<std::string> libraries = LibrariesOf(folder, arguments);
    EXPECT_TRUE(libraries.contains("libunithost.so")) << arguments << ": the loader's names were not seen";
    EXPECT_EQ(MediaOf(libraries), std::set<std::string>{}) << arguments;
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

}  // namespace
}  // namespace unitsim
