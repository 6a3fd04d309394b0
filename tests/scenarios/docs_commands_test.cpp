// Every `unitsim` command in the shell blocks of README.md and docs/*.md works as shown: the test
// reads the blocks, knows each command (a command it does not know fails it), and runs it from a
// folder that looks like the project's root.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "parser.h"
#include "shell.h"

namespace unitsim {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(SCENARIO_DOCS).parent_path().parent_path();
const fs::path kBuild = fs::path(UNITSIM_PATH).parent_path().parent_path();

// The commands of the shell blocks that run `unitsim`, without their comments, by file.
std::vector<std::pair<std::string, std::string>> DocumentedCommands() {
  std::vector<fs::path> files{kRoot / "README.md"};
  for (const auto& entry : fs::directory_iterator(kRoot / "docs"))
    if (entry.path().extension() == ".md") files.push_back(entry.path());
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& file : files) {
    std::istringstream text(ReadHostFile(file.string()).value_or(""));
    bool shell = false;
    for (std::string line; std::getline(text, line);) {
      if (line.starts_with("```")) {
        shell = !shell && (line == "```sh" || line == "```bash");
        continue;
      }
      if (!shell) continue;
      if (size_t comment = line.find("  #"); comment != std::string::npos) line.erase(comment);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      for (const char* program : {"scripts/unitsim ", "build/default/sim/unitsim ", "unitsim "})
        if (line.starts_with(program)) out.emplace_back(file.filename().string(), line);
    }
  }
  return out;
}

struct Known {
  int status;              // what it exits with as shown
  std::string before;      // commands that make what it needs, with `unitsim` for the program
  std::string more;        // options that keep it short here (no terminal, no window, virtual time)
  std::string skip;        // why it is not run here
};

const std::map<std::string, Known>& KnownCommands() {
  const std::string shards =
      "unitsim run --no-progress --shard 0/2 --junit shard-0.xml tests/scenarios/viewer >/dev/null; "
      "unitsim run --no-progress --shard 1/2 --junit shard-1.xml tests/scenarios/viewer >/dev/null";
  const std::string footage = (kBuild / "tests/make_footage").string() + " street.mkv";
  static const std::map<std::string, Known> known = {
      {"scripts/unitsim demo", {0, "", " --quiet --no-progress", ""}},
      {"build/default/sim/unitsim help", {0, "", "", ""}},
      {"scripts/unitsim --help", {0, "", "", ""}},
      {"scripts/unitsim run tests/scenarios/viewer", {0, "", " --no-progress -j 4", ""}},
      {"scripts/unitsim interactive", {0, "", " --clock virtual --quit-after 200", ""}},
      // The recording is replayed by the command after it, from the same folder.
      {"scripts/unitsim interactive --record session.scn", {0, "", " --clock virtual --quit-after 200", ""}},
      {"scripts/unitsim run session.scn", {0, "", " --no-progress", ""}},
      {"scripts/unitsim run --gif demo.gif sim/frontend/demo.scn", {0, "", " --no-progress", ""}},
      {"unitsim junit-merge shard-*.xml --junit report.xml", {0, shards, "", ""}},
      {"scripts/unitsim demo --camera street.mkv", {0, footage, " --quiet --no-progress", ""}},
      {"build/default/sim/unitsim interactive --camera street.mkv",
       {0, footage, " --clock virtual --quit-after 200", ""}},
      {"scripts/unitsim demo --camera clip.mp4", {0, "", "", "clip.mp4 stands for the reader's own file"}},
      {"build/default/sim/unitsim interactive --camera /dev/video0", {0, "", "", "needs a camera"}},
      {"unitsim soak", {0, "", " --no-progress --runs 2 --steps 50", ""}},
      {"unitsim soak --seed 1000 --runs 5000 --steps 500 --no-progress", {0, "", " --runs 1 --steps 50", ""}},
  };
  return known;
}

// Runs `command`, adds what it printed to `output` and gives its exit status.
int RunInto(const std::string& command, std::string& output) {
  ShellResult result = Shell(command);
  output += result.output;
  return result.status;
}

std::string WithProgram(std::string command) {
  for (const char* program : {"scripts/unitsim ", "build/default/sim/unitsim ", "unitsim "}) {
    for (size_t at = 0; (at = command.find(program, at)) != std::string::npos;) {
      if (at > 0 && command[at - 1] != ' ' && command[at - 1] != ';') {
        ++at;
        continue;
      }
      command.replace(at, std::string(program).size(), std::string(UNITSIM_PATH) + " ");
      at += std::string(UNITSIM_PATH).size();
    }
  }
  return command;
}

TEST(Docs, EveryUnitsimCommandRunsAsShown) {
  // A folder that looks like the project's root; what the commands write stays in it.
  const fs::path root = fs::path(SCENARIO_SHOTS) / "docs-root";
  fs::remove_all(root);
  fs::create_directories(root);
  for (const char* part : {"tests", "sim", "docs", "README.md"}) fs::create_symlink(kRoot / part, root / part);
  const auto commands = DocumentedCommands();
  ASSERT_FALSE(commands.empty());
  for (const auto& [file, command] : commands) {
    auto known = KnownCommands().find(command);
    if (known == KnownCommands().end()) {
      ADD_FAILURE() << file << " shows a command this test does not know: " << command;
      continue;
    }
    if (!known->second.skip.empty()) continue;
    std::string output;
    const std::string environment =
        "cd '" + root.string() + "' && export SDL_VIDEODRIVER=dummy && unset GTEST_SHARD_INDEX GTEST_TOTAL_SHARDS && ";
    if (!known->second.before.empty()) RunInto(environment + WithProgram(known->second.before) + " 2>&1", output);
    const int status = RunInto(environment + WithProgram(command) + known->second.more + " 2>&1 </dev/null", output);
    EXPECT_EQ(status, known->second.status) << file << ": " << command << "\n" << output;
  }
}

// The demo boots the image it is given, and refuses a folder that is no image.
TEST(Docs, DemoBootsTheImageItIsGiven) {
  const fs::path image = fs::path(SCENARIO_SHOTS) / "docs-image";
  fs::remove_all(image);
  fs::copy(kRoot / "sim/image/default", image, fs::copy_options::recursive);
  std::string registry = ReadHostFile((image / "registry.reg").string()).value_or("");
  const size_t at = registry.find("\"AvinRote\"=dword:00000000");
  ASSERT_NE(at, std::string::npos);
  registry.replace(at, 25, "\"AvinRote\"=dword:00000001");
  std::ofstream(image / "registry.reg") << registry;
  const std::string demo = std::string(UNITSIM_PATH) + " demo --no-progress --shots " + (image.string() + "-shots");
  std::string output;
  RunInto(demo + " --image " + image.string() + " 2>&1", output);
  EXPECT_NE(output.find("m_Rotate=1"), std::string::npos) << output;
  output.clear();
  EXPECT_EQ(RunInto(demo + " --image /nonexistent 2>&1", output), 2);
  EXPECT_NE(output.find("--image /nonexistent: not a unit image"), std::string::npos) << output;
}

}  // namespace
}  // namespace unitsim
