// The command line of `unitsim`: the command, its files and options, and the help texts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "devices/camera/footage.h"
#include "kernel/kernel.h"

namespace unitsim {

// The part of the scripts one machine of several runs: those whose place among the selected
// scripts, counted from 0, leaves `index` when divided by `count`.
struct Shard {
  size_t index = 0;
  size_t count = 1;
};
// "INDEX/COUNT", INDEX from 0 to COUNT - 1; none when it is not that.
std::optional<Shard> ParseShard(const std::string& text);

struct CommandLine {
  std::string command;             // demo, run, check, interactive, junit-merge, help
  // scenario files (run, check), JUnit files (junit-merge) or the command to explain (help)
  std::vector<std::string> files;
  bool help = false;
  std::filesystem::path image;  // empty: the default unit image
  // run, demo, interactive, soak, check, modules: folders of the user's programs and libraries
  std::vector<std::filesystem::path> modules;
  std::filesystem::path shots;  // empty: the command's own folder
  std::filesystem::path artifacts;  // run: what failed checks leave (empty: beside the screenshots)
  std::filesystem::path state;  // run, interactive: where the unit's changes are kept across runs
  bool resetState = false;      // the unit kept in `state` is left out and replaced
  std::optional<unit::ClockMode> clock;
  uint64_t seed = 1;
  bool log = false;    // print the unit's debug output (run)
  bool quiet = false;  // no debug output (demo)
  bool updateReferences = false;
  std::optional<bool> progress;  // none: on when the terminal shows it
  sim::CameraFootage camera;     // what the camera films (demo, run, interactive)
  // run: the scripts to run, by a part of their name or a tag (-k), or by their tags (--tag)
  std::vector<std::string> keywords;
  std::vector<std::string> tags;
  size_t jobs = 1;              // run: scripts run at once
  bool list = false;            // run: print the scripts this machine would run, and run none
  bool failFast = false;        // run: start no script after one that failed
  size_t durations = 0;         // run: list this many of the slowest scripts before the totals
  std::optional<Shard> shard;   // run, soak
  std::filesystem::path junit;  // run, soak, junit-merge: where the JUnit report goes
  std::filesystem::path html;   // run, junit-merge: the folder of the HTML report
  std::filesystem::path trace;  // run, demo: the unit's run as trace-event JSON
  // run, in a worker process of `run -j N`: the script's screenshot folder and where its result goes
  std::filesystem::path workerShots, workerResult;
  long workerParent = 0;  // the run that started the worker, which it does not outlive
  bool interactive = false;  // check: the scripts are for the interactive window
  // interactive
  std::string script;
  int scale = 0;  // window pixels per frame pixel; 0: what fits the display
  std::optional<uint64_t> quitAfterMs;
  // run: the most wall-clock time one script may take (seconds); none: the default of run.
  std::optional<uint64_t> timeoutSeconds;
  // run, demo, interactive: the unit time at which a debugger that runs unitsim stops.
  std::optional<uint64_t> breakAtMs;
  std::string start;             // the start script instead of the built-in one
  std::filesystem::path record;  // the session written as a scenario script
  // interactive, run: where the console listens (a socket path or a loopback port)
  std::string console;
  // run and interactive
  std::filesystem::path gif;  // an animated picture of the screen
  std::filesystem::path video;  // interactive: the session as a video file
  int gifRate = 10;           // its frames per second of unit time, at most
  // soak
  uint64_t runs = 10;         // seeds, from --seed on
  size_t steps = 200;         // steps of each seed
  std::filesystem::path out;  // where the scripts of broken invariants go
};

// The parsed command line, or the message for a command line that cannot be used.
std::variant<CommandLine, std::string> ParseCommandLine(const std::vector<std::string>& args);

// The overview (empty command) or one command's help.
std::string HelpText(const std::string& command);

}  // namespace unitsim
