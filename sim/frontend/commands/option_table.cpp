// The table of the options of `unitsim` and what each one sets.
#include "commands/option_table.h"

#include <charconv>
#include <cstring>
#include <utility>

namespace unitsim {

namespace {

using Result = std::optional<std::string>;

std::optional<uint64_t> Number(const std::string& text) {
  uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "4200", "4200ms", "4.2s", "10min" in milliseconds, as the scenario language writes times.
std::optional<uint64_t> Milliseconds(const std::string& text) {
  static constexpr std::pair<const char*, double> kUnits[] = {{"min", 60000}, {"ms", 1}, {"s", 1000}};
  std::string number = text;
  double scale = 1;
  for (const auto& [unit, factor] : kUnits)
    if (number.size() > std::strlen(unit) && number.ends_with(unit)) {
      number.resize(number.size() - std::strlen(unit));
      scale = factor;
      break;
    }
  double value = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (number.empty() || error != std::errc() || end != number.data() + number.size() || value < 0 ||
      value * scale > 1e15)
    return std::nullopt;
  return static_cast<uint64_t>(value * scale + 0.5);
}

// -- What the options set.

template <auto Field>
Result SetFlag(CommandLine& line, const std::string&, const std::string&) {
  line.*Field = true;
  return std::nullopt;
}

template <auto Field>
Result SetPath(CommandLine& line, const std::string&, const std::string& value) {
  line.*Field = value;
  return std::nullopt;
}

template <auto Field>
Result SetText(CommandLine& line, const std::string&, const std::string& value) {
  line.*Field = value;
  return std::nullopt;
}

Result SetModules(CommandLine& line, const std::string&, const std::string& value) {
  if (value.empty()) return "--modules needs a folder";
  line.modules.push_back(value);
  return std::nullopt;
}

Result SetRuns(CommandLine& line, const std::string& spelled, const std::string& value) {
  auto n = Number(value);
  if (!n || *n == 0 || *n > 100000000) return spelled + " takes a number from 1, not '" + value + "'";
  line.runs = *n;
  return std::nullopt;
}

Result SetSteps(CommandLine& line, const std::string& spelled, const std::string& value) {
  auto n = Number(value);
  if (!n || *n == 0 || *n > 100000000) return spelled + " takes a number from 1, not '" + value + "'";
  line.steps = static_cast<size_t>(*n);
  return std::nullopt;
}

Result SetClock(CommandLine& line, const std::string&, const std::string& value) {
  if (value == "virtual")
    line.clock = unit::ClockMode::Virtual;
  else if (value == "real")
    line.clock = unit::ClockMode::Real;
  else
    return "--clock is virtual or real, not '" + value + "'";
  return std::nullopt;
}

Result SetSeed(CommandLine& line, const std::string&, const std::string& value) {
  auto n = Number(value);
  if (!n) return "--seed takes a number, not '" + value + "'";
  line.seed = *n;
  return std::nullopt;
}

Result SetProgress(CommandLine& line, const std::string& spelled, const std::string&) {
  line.progress = spelled == "--progress";
  return std::nullopt;
}

Result SetKeyword(CommandLine& line, const std::string&, const std::string& value) {
  line.keywords.push_back(value);
  return std::nullopt;
}

Result SetTag(CommandLine& line, const std::string&, const std::string& value) {
  line.tags.push_back(value);
  return std::nullopt;
}

Result SetJobs(CommandLine& line, const std::string&, const std::string& value) {
  auto n = Number(value);
  if (!n || *n < 1 || *n > 256) return "-j is 1 to 256 scripts at once, not '" + value + "'";
  line.jobs = *n;
  return std::nullopt;
}

Result SetShard(CommandLine& line, const std::string&, const std::string& value) {
  line.shard = ParseShard(value);
  if (!line.shard) return "--shard is INDEX/COUNT with INDEX from 0 to COUNT-1, not '" + value + "'";
  return std::nullopt;
}

Result SetWorkerParent(CommandLine& line, const std::string&, const std::string& value) {
  line.workerParent = static_cast<long>(Number(value).value_or(0));
  return std::nullopt;
}

Result SetDurations(CommandLine& line, const std::string&, const std::string& value) {
  auto n = Number(value);
  if (!n || *n < 1 || *n > 1000) return "--durations is 1 to 1000 scripts, not '" + value + "'";
  line.durations = static_cast<size_t>(*n);
  return std::nullopt;
}

Result SetCamera(CommandLine& line, const std::string&, const std::string& value) {
  if (value.empty()) return "--camera needs a file";
  line.camera.path = value;
  return std::nullopt;
}

Result SetCameraStandard(CommandLine& line, const std::string&, const std::string& value) {
  if (value == "pal")
    line.camera.standard = sim::CameraFootage::Standard::Pal;
  else if (value == "ntsc")
    line.camera.standard = sim::CameraFootage::Standard::Ntsc;
  else
    return "--camera-standard is pal or ntsc, not '" + value + "'";
  return std::nullopt;
}

Result SetCameraOnce(CommandLine& line, const std::string&, const std::string&) {
  line.camera.once = true;
  return std::nullopt;
}

Result SetGifRate(CommandLine& line, const std::string&, const std::string& value) {
  auto n = Number(value);
  if (!n || *n < 1 || *n > 50) return "--gif-rate is 1 to 50 frames a second";
  line.gifRate = static_cast<int>(*n);
  return std::nullopt;
}

Result SetScale(CommandLine& line, const std::string&, const std::string& value) {
  auto n = Number(value);
  if (value == "fit")
    line.scale = 0;
  else if (!n || *n < 1 || *n > 4)
    return "--scale is 1 to 4, or fit";
  else
    line.scale = static_cast<int>(*n);
  return std::nullopt;
}

Result SetTimeout(CommandLine& line, const std::string&, const std::string& value) {
  auto ms = Milliseconds(value);
  if (!ms || *ms < 1000) return "--timeout is a time of at least 1 s (5s, 10min), not '" + value + "'";
  line.timeoutSeconds = (*ms + 999) / 1000;
  return std::nullopt;
}

Result SetBreakAt(CommandLine& line, const std::string&, const std::string& value) {
  auto ms = Milliseconds(value);
  if (!ms) return "--break-at is a unit time (4200, 4.2s), not '" + value + "'";
  line.breakAtMs = *ms;
  return std::nullopt;
}

Result SetQuitAfter(CommandLine& line, const std::string&, const std::string& value) {
  auto n = Number(value);
  if (!n) return "--quit-after takes milliseconds, not '" + value + "'";
  line.quitAfterMs = *n;
  return std::nullopt;
}

// Rows in the order the helps list them. The worker's options are the run's own, for the worker
// processes of `run -j N`, and in no help.
// clang-format off
const OptionRow kOptions[] = {
    {"--help", "-h", "", "*", "", SetFlag<&CommandLine::help>, {}},
    {"--shots", "", "DIR", "demo run interactive", "", SetPath<&CommandLine::shots>,
     {{{"demo", "where the screenshots go (default: unitsim-demo)"},
       {"run", "where screenshots go, a folder per script named after its path\nwithout .scn (a/x.scn: DIR/a/x) (default: unitsim-shots)"},
       {"interactive", "where F12 and the script's screenshots go (default: unitsim-shots)"}}}},
    {"--image", "", "DIR", "demo run check interactive soak", "", SetPath<&CommandLine::image>,
     {{{"demo", "boot from this unit image (registry.reg and storage/)"},
       {"run", "the unit image for scripts that name none (default: the default image)"},
       {"interactive soak", "boot from this unit image"}}}},
    {"--modules", "", "DIR", "demo run check interactive soak modules", "", SetModules,
     {{{"demo interactive soak", "look for programs and libraries in DIR too (again for more)"},
       {"run", "look for programs and libraries in DIR too, after UNIT_MODULE_PATH and\nbefore the unit's own (again for more)"},
       {"check", "the folders 'run --modules' would search: a launched program that is\nin none of them is an error (again for more)"},
       {"modules", "a folder of your own programs and libraries (again for more)"}}}},
    {"--state", "", "DIR", "run interactive", "", SetPath<&CommandLine::state>,
     {{{"run", "boot from the unit saved in DIR, if any, and save it there at each\nclean shutdown (the image is never written)"},
       {"interactive", "boot from the unit saved in DIR, if any, and save it there when the\nwindow closes (the image is never written)"}}}},
    {"--reset-state", "", "", "run interactive", "", SetFlag<&CommandLine::resetState>,
     {{{"run interactive", "with --state: boot from the image, and keep the unit in DIR from there"}}}},
    {"--clock", "", "virtual|real", "demo run interactive", "", SetClock,
     {{{"demo", "virtual (default) or real: real time takes as long as on the device"},
       {"run", "virtual (default) or real"},
       {"interactive", "real (default) or virtual"}}}},
    {"--seed", "", "N", "demo run check interactive soak", "", SetSeed,
     {{{"run", "the seed for random taps (monkey); a script's own seed wins"},
       {"interactive", "the seed for random taps (monkey)"},
       {"soak", "the first seed (default 1)"}}}},
    {"--runs", "", "N", "soak", "--runs, --steps and --out", SetRuns,
     {{{"soak", "how many seeds, one after the other (default 10)"}}}},
    {"--steps", "", "N", "soak", "--runs, --steps and --out", SetSteps,
     {{{"soak", "steps of each seed (default 200)"}}}},
    {"--out", "", "DIR", "soak", "--runs, --steps and --out", SetPath<&CommandLine::out>,
     {{{"soak", "where a failing seed's script goes (default: unitsim-soak)"}}}},
    {"--log", "", "", "demo run interactive", "", SetFlag<&CommandLine::log>,
     {{{"run", "print the unit's debug output as it runs"}}}},
    {"--quiet", "", "", "demo", "", SetFlag<&CommandLine::quiet>,
     {{{"demo", "print the steps and the summary, not the debug output"}}}},
    {"--timeout", "", "TIME", "run", "", SetTimeout,
     {{{"run", "the most wall-clock time a script may take (default: 10min); a\nscript that takes longer is an error, and the next one runs"}}}},
    {"--break-at", "", "TIME", "run demo interactive", "", SetBreakAt,
     {{{"demo run interactive", "stop in the debugger that runs the program at this unit time"}}}},
    {"--update-references", "", "", "run", "", SetFlag<&CommandLine::updateReferences>,
     {{{"run", "write the pictures of 'expect screen matches' instead of comparing"}}}},
    {"-k", "", "TEXT", "run", "-k and --tag", SetKeyword,
     {{{"run", "only the scripts whose file name holds TEXT or that have the tag TEXT,\nin any case; again for more (any of them); -k not-TEXT leaves them out"}}}},
    {"--tag", "", "TAG", "run", "-k and --tag", SetTag,
     {{{"run", "only the scripts tagged TAG (tag TAG in the script); again for more\n(any of them); with -k, a script must be selected by both"}}}},
    {"--list", "", "", "run", "--list, --fail-fast and --durations", SetFlag<&CommandLine::list>,
     {{{"run", "print the scripts that the selection and the shard would run, one a\nline, and run none"}}}},
    {"--fail-fast", "-x", "", "run", "--list, --fail-fast and --durations", SetFlag<&CommandLine::failFast>,
     {{{"run", "start no script after the first that failed or could not run; the\nrest are skipped"}}}},
    {"--durations", "", "N", "run", "--list, --fail-fast and --durations", SetDurations,
     {{{"run", "list the N slowest scripts by wall time before the totals"}}}},
    {"--jobs", "-j", "N", "run", "", SetJobs,
     {{{"run", "run N scripts at once, each on its own unit; what is printed and\nreported does not depend on N (default: 1)"}}}},
    {"--junit", "", "FILE", "run soak", "", SetPath<&CommandLine::junit>,
     {{{"run", "write the results as JUnit XML, one testsuite per folder or file given"},
       {"soak", "write the results as JUnit XML, one testcase per seed: a broken\ninvariant is a failure with its script attached; the seeds after it\nare one skipped testcase"}}}},
    {"--junit", "", "OUT", "junit-merge", "", SetPath<&CommandLine::junit>,
     {{{"junit-merge", "the merged JUnit report"}}}},
    {"--html", "", "DIR", "run junit-merge", "", SetPath<&CommandLine::html>,
     {{{"run", "write the results as a page, DIR/index.html, with the failures, their\npictures and links to the traces and artifacts; it needs nothing else"},
       {"junit-merge", "the merged report as a page, DIR/index.html, as 'run --html' writes it"}}}},
    {"--trace", "", "FILE", "run demo interactive", "", SetPath<&CommandLine::trace>,
     {{{"demo", "the unit's run as trace-event JSON (Perfetto, chrome://tracing)"},
       {"run", "the unit's run as trace-event JSON (Perfetto, chrome://tracing); with\nseveral scripts, one for each in a folder named as FILE without its\nextension, at its screenshots' path (t.json: t/a/x.json for a/x.scn)"},
       {"interactive", "the unit's run as trace-event JSON (Perfetto, chrome://tracing), written\nwhen the window closes"}}}},
    {"--artifacts", "", "DIR", "run junit-merge", "", SetPath<&CommandLine::artifacts>,
     {{{"run", "what each failed check leaves, a folder per script as for --shots,\nwhose files go when the script runs again: the screen, the step's\ndebug lines and for 'expect screen matches' the expected, found and\ndifference pictures\n(default: SHOTS-artifacts beside the screenshots' folder)"},
       {"junit-merge", "where the attachments of the reports are (default: the current folder)"}}}},
    {"--shard", "", "I/C", "run soak", "", SetShard,
     {{{"run", "run the part I of C (I from 0 to C-1) of the selected scripts; without\nit, GTEST_SHARD_INDEX and GTEST_TOTAL_SHARDS when they are set"},
       {"soak", "only the seeds of part I of C (I from 0 to C-1): seed number n of the\nruns belongs to part n mod C; without it, GTEST_SHARD_INDEX and\nGTEST_TOTAL_SHARDS when they are set"}}}},
    {"--progress", "--no-progress", "", "demo run check interactive soak", "", SetProgress,
     {{{"demo", "no progress line on the terminal", "--no-progress"},
       {"run soak", "the progress line (default: on a terminal)"}}}},
    {"--interactive", "", "", "check", "", SetFlag<&CommandLine::interactive>,
     {{{"check", "the scripts are for unitsim interactive --script: the window's own\nstatements (click, press, expect shown, quit) are allowed"}}}},
    {"--start", "", "FILE.scn", "interactive", "--script, --start, --scale, --record and --quit-after", SetText<&CommandLine::start>,
     {{{"interactive", "start with this scenario script instead of the built-in start"}}}},
    {"--script", "", "FILE.scn", "interactive", "--script, --start, --scale, --record and --quit-after", SetText<&CommandLine::script>,
     {{{"interactive", "run a scenario script in the window, as its input"}}}},
    {"--scale", "", "N", "interactive", "--script, --start, --scale, --record and --quit-after", SetScale,
     {{{"interactive", "window pixels per frame pixel (1 to 4); fit (the default): the\nlargest that fits the display"}}}},
    {"--quit-after", "", "MS", "interactive", "--script, --start, --scale, --record and --quit-after", SetQuitAfter,
     {{{"interactive", "end after this much unit time"}}}},
    {"--record", "", "FILE.scn", "interactive", "--script, --start, --scale, --record and --quit-after", SetPath<&CommandLine::record>,
     {{{"interactive", "write what is done at the window as a scenario script that\n'unitsim run FILE.scn' replays; it ends with a check of the last screen"}}}},
    {"--gif", "", "FILE", "run interactive", "", SetPath<&CommandLine::gif>,
     {{{"run", "an animated GIF of the screen of one script's run"},
       {"interactive", "an animated GIF of the screen, a frame whenever it changes"}}}},
    {"--gif-rate", "", "N", "run interactive", "", SetGifRate,
     {{{"run", "at most N frames a second of unit time (default: 10)"},
       {"interactive", "at most N frames a second (default: 10)"}}}},
    {"--video", "", "FILE", "interactive", "", SetPath<&CommandLine::video>,
     {{{"interactive", "the session as a video: H.264 in .mp4 or .mkv, VP9 in .webm, 25 frames\na second of unit time"}}}},
    {"--camera", "", "FILE", "demo run interactive soak", "", SetCamera,
     {{{"demo", "the camera films this picture (PNG, JPEG) or video file"},
       {"run", "what the camera films in scripts that say nothing: a picture\n(PNG, JPEG) or video file"},
       {"interactive", "the camera films this picture (PNG, JPEG) or video file, or on\nreal time the V4L2 camera /dev/videoN"}}}},
    {"--camera-standard", "", "pal|ntsc", "demo run interactive soak", "", SetCameraStandard,
     {{{"demo run", "the decoder's frame, 720 x 576 or 720 x 480 (default:\nas the file suggests)"},
       {"interactive", "the decoder's frame, 720 x 576 or 720 x 480 (default:\nas the source suggests)"}}}},
    {"--camera-once", "", "", "demo run interactive soak", "", SetCameraOnce,
     {{{"demo run interactive", "a video ends as a lost picture instead of starting over"}}}},
    {"--console", "", "ADDRESS", "run interactive", "", SetText<&CommandLine::console>,
     {{{"run", "with one script: hold its unit open at the end, and run the\nstatements 'unitsim send ADDRESS' sends until one sends 'quit' (ADDRESS:\na socket path with a /, or a loopback port, 127.0.0.1:PORT, 0 for any)"},
       {"interactive", "take statements from 'unitsim send ADDRESS' while the window runs:\na socket path (with a /) in a folder only you can enter, or a\nloopback port (PORT, 127.0.0.1:PORT, [::1]:PORT; 0 for any free one)"}}}},
    {"--worker-shots", "", "DIR", "run", "", SetPath<&CommandLine::workerShots>,
     {{}}},
    {"--worker-result", "", "FILE", "run", "", SetPath<&CommandLine::workerResult>,
     {{}}},
    {"--worker-parent", "", "PID", "run", "", SetWorkerParent,
     {{}}},
};
// clang-format on

// The head of an option's line: "--shots DIR", "-j N, --jobs N", "--progress, --no-progress".
std::string Head(const OptionRow& row) {
  const std::string argument = row.argument.empty() ? "" : " " + std::string(row.argument);
  if (row.alias.empty()) return std::string(row.name) + argument;
  if (row.alias.starts_with("--")) return std::string(row.name) + ", " + std::string(row.alias);
  return std::string(row.alias) + argument + ", " + std::string(row.name) + argument;
}

bool Names(std::string_view commands, std::string_view command) {
  while (!commands.empty()) {
    const size_t space = commands.find(' ');
    if (commands.substr(0, space) == command) return true;
    if (space == std::string_view::npos) break;
    commands.remove_prefix(space + 1);
  }
  return false;
}

}  // namespace

std::optional<Shard> ParseShard(const std::string& text) {
  const size_t slash = text.find('/');
  if (slash == std::string::npos) return std::nullopt;
  auto index = Number(text.substr(0, slash));
  auto count = Number(text.substr(slash + 1));
  if (!index || !count || *count == 0 || *index >= *count) return std::nullopt;
  return Shard{*index, *count};
}

bool OptionRow::TakenBy(std::string_view command) const { return commands == "*" || Names(commands, command); }

std::span<const OptionRow> OptionTable() { return kOptions; }

const OptionRow* OptionByName(std::string_view spelled, std::string_view command) {
  const OptionRow* found = nullptr;
  for (const OptionRow& row : kOptions)
    if (row.name == spelled || (!row.alias.empty() && row.alias == spelled)) {
      if (row.TakenBy(command)) return &row;
      if (!found) found = &row;
    }
  return found;
}

std::string OptionHelpLines(std::string_view command) {
  // The head takes 17 columns or more, the text two spaces after it; its further lines start
  // under it.
  static constexpr size_t kHead = 17;
  const std::string indent(2 + kHead + 2, ' ');
  std::string out;
  for (const OptionRow& row : kOptions)
    for (const OptionHelp& help : row.help) {
      if (help.commands.empty() || !Names(help.commands, command)) continue;
      std::string head = help.head.empty() ? Head(row) : std::string(help.head);
      if (head.size() < kHead) head.resize(kHead, ' ');
      out += "  " + head + "  ";
      std::string_view text = help.text;
      for (size_t newline; (newline = text.find('\n')) != std::string_view::npos; text.remove_prefix(newline + 1))
        out += std::string(text.substr(0, newline)) + "\n" + indent;
      out += std::string(text) + "\n";
    }
  return out;
}

}  // namespace unitsim
