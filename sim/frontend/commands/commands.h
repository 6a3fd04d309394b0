// The commands of `unitsim`, each returning the program's exit status.
#pragma once

#include <filesystem>
#include <string>
#include <variant>

#include "commands/command_line.h"
#include "commands/console.h"
#include "statements/runner.h"

namespace unitsim {

int RunCommand(const CommandLine& line);
int CheckCommand(const CommandLine& line);
int DemoCommand(const CommandLine& line);
int SoakCommand(const CommandLine& line);
int JUnitMergeCommand(const CommandLine& line);
int SendCommand(const CommandLine& line);
int ModulesCommand(const CommandLine& line);

// What every command that runs scripts shares: the image, clock, seed and screenshot folder.
// The most wall-clock time one script of `run` takes unless --timeout says otherwise.
inline constexpr uint64_t kDefaultTimeoutSeconds = 10 * 60;

RunOptions BaseOptions(const CommandLine& line, const std::filesystem::path& shots);
// False, with the reason on the console, when --camera names something the camera cannot film.
bool CameraUsable(const CommandLine& line, Console& console, unit::ClockMode clock);
// Whether --image, when given, names a unit image: a folder with registry.reg and storage/.
bool ImageUsable(const CommandLine& line, Console& console);
// Which part of the work this machine does (run: scripts, soak: seeds): --shard, or the variables
// CI systems set for a job of a matrix (GTEST_SHARD_INDEX, GTEST_TOTAL_SHARDS); or why neither can
// be used.
std::variant<Shard, std::string> ShardOf(const CommandLine& line);
// The failed checks and the error of a report, as `run` prints them.
void PrintFailures(Console& console, const RunReport& report);
std::string Seconds(uint64_t ms);

// The showcase script shipped inside the program.
extern const char kDemoScript[];
// The unit the interactive window starts with.
extern const char kInteractiveScript[];

}  // namespace unitsim
