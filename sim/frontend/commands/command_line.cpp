// The command line of `unitsim` read into a CommandLine, with the help text of every command.
#include "commands/command_line.h"

#include <charconv>
#include <cstring>
#include <map>

#include "commands/remote/address.h"
#include "script/peer_names.h"
#include "statements/table.h"

namespace unitsim {

namespace {

constexpr const char* kCommands[] = {"demo",  "run",         "check", "interactive", "soak",
                                     "send",  "modules",     "junit-merge", "help"};

const std::map<std::string, std::string>& Helps() {
  static const std::map<std::string, std::string> kHelps = {
      {"",
       "usage: unitsim <command> [options]\n"
       "\n"
       "Runs the simulated unit with the camera viewer Backeye and the on-screen keyboard Digipad.\n"
       "\n"
       "commands:\n"
       "  demo         boot the default unit and run the showcase, printing the unit's debug output\n"
       "  run FILE...  run scenario scripts and report each one's result\n"
       "  check FILE...  read scenario scripts and report their errors, without running them\n"
       "  interactive  show the unit's screen in a window; the mouse is the stylus\n"
       "  send ADDRESS STATEMENT...  run a statement on a unit started with --console, and print\n"
       "               its answer (send ADDRESS - sends the lines of standard input)\n"
       "  soak         act on a unit at random from a seed and check its invariants after each step\n"
       "  modules      list the folders searched for programs and libraries, and what they hold\n"
       "  junit-merge FILE... --junit OUT  merge the JUnit reports of several runs (shards) into one\n"
       "  help [COMMAND]  show this text or a command's options\n"
       "  help statements  list the statements of the scenario language\n"
       "\n"
       "Every command takes --help; unitsim --version shows the version and where its parts are.\n"
       "The scenario language is described in docs/scenarios.md.\n"},
      {"demo",
       "usage: unitsim demo [options]\n"
       "\n"
       "Boots the default unit with Backeye and the input panel and runs the showcase: the camera\n"
       "plugged in, the picture turned and mirrored by taps, the signal lost, suspend and resume,\n"
       "text typed on the keyboard in both layers, and the exit request. Prints the unit's debug\n"
       "output with unit time, process and thread, writes screenshots of the key moments and ends\n"
       "with a summary.\n"
       "\n"
       "options:\n"
       "  --shots DIR        where the screenshots go (default: unitsim-demo)\n"
       "  --image DIR        boot from this unit image (registry.reg and storage/)\n"
       "  --modules DIR      look for programs and libraries in DIR too (again for more)\n"
       "  --clock MODE       virtual (default) or real: real time takes as long as on the device\n"
       "  --quiet            print the steps and the summary, not the debug output\n"
       "  --break-at TIME    stop in the debugger that runs the program at this unit time\n"
       "  --trace FILE       the unit's run as trace-event JSON (Perfetto, chrome://tracing)\n"
       "  --no-progress      no progress line on the terminal\n"
       "  --camera FILE      the camera films this picture (PNG, JPEG) or video file\n"
       "  --camera-standard pal|ntsc  the decoder's frame, 720 x 576 or 720 x 480 (default:\n"
       "                     as the file suggests)\n"
       "  --camera-once      a video ends as a lost picture instead of starting over\n"},
      {"run",
       "usage: unitsim run FILE... [options]\n"
       "\n"
       "Runs each scenario script on a unit of its own (a folder stands for the .scn files in it\n"
       "and in the folders below it) and reports PASS, FAIL or ERROR with every failed check: what\n"
       "was expected, what was found and the unit time. It ends with the totals:\n"
       "  N passed, N failed[, N errors][, N skipped][, N not selected] (N scripts, N checks,\n"
       "  T s of wall time)\n"
       "\n"
       "exit status:\n"
       "  0  every script passed (or none was selected)\n"
       "  1  a check failed, or an action stopped a script\n"
       "  2  the command line is wrong\n"
       "  3  a script could not run: it is missing or unreadable, has errors, or its set-up failed;\n"
       "     or an output could not be written (a screenshot, --trace, --gif, the --state save)\n"
       "     (3 wins over 1)\n"
       "  130, 143  stopped by SIGINT or SIGTERM: the scripts running finish their step and count\n"
       "     as errors, the others are skipped, and the report is written (a second signal ends\n"
       "     the run at once)\n"
       "\n"
       "options:\n"
       "  --shots DIR        where screenshots go, a folder per script named after its path\n"
       "                     without .scn (a/x.scn: DIR/a/x) (default: unitsim-shots)\n"
       "  --image DIR        the unit image for scripts that name none (default: the default image)\n"
       "  --modules DIR      look for programs and libraries in DIR too, after UNIT_MODULE_PATH and\n"
       "                     before the unit's own (again for more)\n"
       "  --state DIR        boot from the unit saved in DIR, if any, and save it there at each\n"
       "                     clean shutdown (the image is never written)\n"
       "  --reset-state      with --state: boot from the image, and keep the unit in DIR from there\n"
       "  --clock MODE       virtual (default) or real\n"
       "  --seed N           the seed for random taps (monkey); a script's own seed wins\n"
       "  --log              print the unit's debug output as it runs\n"
       "  --timeout TIME     the most wall-clock time a script may take (default: 10min); a\n"
       "                     script that takes longer is an error, and the next one runs\n"
       "  --break-at TIME    stop in the debugger that runs the program at this unit time\n"
       "  --update-references  write the pictures of 'expect screen matches' instead of comparing\n"
       "  -k TEXT            only the scripts whose file name holds TEXT or that have the tag TEXT,\n"
       "                     in any case; again for more (any of them); -k not-TEXT leaves them out\n"
       "  --tag TAG          only the scripts tagged TAG (tag TAG in the script); again for more\n"
       "                     (any of them); with -k, a script must be selected by both\n"
       "  --list             print the scripts that the selection and the shard would run, one a\n"
       "                     line, and run none\n"
       "  -x, --fail-fast    start no script after the first that failed or could not run; the\n"
       "                     rest are skipped\n"
       "  --durations N      list the N slowest scripts by wall time before the totals\n"
       "  -j N, --jobs N     run N scripts at once, each on its own unit; what is printed and\n"
       "                     reported does not depend on N (default: 1)\n"
       "  --junit FILE       write the results as JUnit XML, one testsuite per folder or file given\n"
       "  --html DIR         write the results as a page, DIR/index.html, with the failures, their\n"
       "                     pictures and links to the traces and artifacts; it needs nothing else\n"
       "  --trace FILE       the unit's run as trace-event JSON (Perfetto, chrome://tracing); with\n"
       "                     several scripts, one for each in a folder named as FILE without its\n"
       "                     extension, at its screenshots' path (t.json: t/a/x.json for a/x.scn)\n"
       "  --artifacts DIR    what each failed check leaves, a folder per script as for --shots,\n"
       "                     whose files go when the script runs again: the screen, the step's\n"
       "                     debug lines and for 'expect screen matches' the expected, found and\n"
       "                     difference pictures\n"
       "                     (default: SHOTS-artifacts beside the screenshots' folder)\n"
       "  --shard I/C        run the part I of C (I from 0 to C-1) of the selected scripts; without\n"
       "                     it, GTEST_SHARD_INDEX and GTEST_TOTAL_SHARDS when they are set\n"
       "  --progress, --no-progress  the progress line (default: on a terminal)\n"
       "  --gif FILE         an animated GIF of the screen of one script's run\n"
       "  --gif-rate N       at most N frames a second of unit time (default: 10)\n"
       "  --camera FILE      what the camera films in scripts that say nothing: a picture\n"
       "                     (PNG, JPEG) or video file\n"
       "  --camera-standard pal|ntsc  the decoder's frame, 720 x 576 or 720 x 480 (default:\n"
       "                     as the file suggests)\n"
       "  --camera-once      a video ends as a lost picture instead of starting over\n"
       "  --console ADDRESS  with one script: hold its unit open at the end, and run the\n"
       "                     statements 'unitsim send ADDRESS' sends until one sends 'quit' (ADDRESS:\n"
       "                     a socket path with a /, or a loopback port, 127.0.0.1:PORT, 0 for any)\n"
       "\n"
       "unitsim help statements lists the statements of the scenario language.\n"},
      {"send",
       "usage: unitsim send ADDRESS STATEMENT...\n"
       "       unitsim send ADDRESS -\n"
       "\n"
       "Sends a statement of the scenario language to the console of a unit started with\n"
       "'unitsim interactive --console ADDRESS' or 'unitsim run --console ADDRESS' and prints the\n"
       "answer: ok, ok: wrote FILE (a screenshot), failed: and the check's report, or error: and\n"
       "the line's error. The words after ADDRESS are the statement (quote a text for the shell as\n"
       "well: 'expect window \"Backeye\" visible'); with -, each line of standard input is one,\n"
       "each answered before the next is sent. The statement runs at the unit's next frame.\n"
       "\n"
       "exit status: 0 every answer was ok, 1 one was not, 2 the command line is wrong,\n"
       "3 the console cannot be reached or closed the connection.\n"},
      {"soak",
       "usage: unitsim soak [options]\n"
       "\n"
       "Acts on a unit at random, as its user and the other programs would (taps, the camera and\n"
       "its picture, the peers, the power key, suspend and resume, the panel, the language, the\n"
       "viewer's launches and exit requests), from a seed, then ends the programs it started.\n"
       "After every step it checks that the unit settled and what `expect invariants` checks: no\n"
       "process crashed, the screen is composed, the other video programs got the screen back\n"
       "once, when the viewer's window was down or the viewer exited on request, no key is left\n"
       "down, no program that has ended left anything behind. A seed that breaks one is shrunk to the fewest and simplest steps that still\n"
       "break it, written as a scenario script that fails on `unitsim run` (exit status 1).\n"
       "\n"
       "options:\n"
       "  --seed N           the first seed (default 1)\n"
       "  --runs N           how many seeds, one after the other (default 10)\n"
       "  --steps N          steps of each seed (default 200)\n"
       "  --out DIR          where a failing seed's script goes (default: unitsim-soak)\n"
       "  --shard I/C        only the seeds of part I of C (I from 0 to C-1): seed number n of the\n"
       "                     runs belongs to part n mod C; without it, GTEST_SHARD_INDEX and\n"
       "                     GTEST_TOTAL_SHARDS when they are set\n"
       "  --junit FILE       write the results as JUnit XML, one testcase per seed: a broken\n"
       "                     invariant is a failure with its script attached; the seeds after it\n"
       "                     are one skipped testcase\n"
       "  --image DIR        boot from this unit image\n"
       "  --modules DIR      look for programs and libraries in DIR too (again for more)\n"
       "  --progress, --no-progress  the progress line (default: on a terminal)\n"},
      {"check",
       "usage: unitsim check FILE...\n"
       "\n"
       "Reads each scenario script and reports every error in it with its file, line and column.\n"
       "Nothing is run. The exit status is that of 'unitsim run' for the same scripts: 3 when any\n"
       "script is missing, unreadable or has an error, 1 when one launches a program that none of\n"
       "the --modules folders holds, 0 otherwise.\n"
       "\n"
       "options:\n"
       "  --interactive      the scripts are for unitsim interactive --script: the window's own\n"
       "                     statements (click, press, expect shown, quit) are allowed\n"
       "  --modules DIR      the folders 'run --modules' would search: a launched program that is\n"
       "                     in none of them is an error (again for more)\n"
       "\n"
       "unitsim help statements lists the statements of the scenario language.\n"},
      {"modules",
       "usage: unitsim modules [--modules DIR]...\n"
       "\n"
       "Lists the folders a unit looks for programs (NAME.exe) and libraries (NAME.dll) in, in the\n"
       "order they are searched: those of UNIT_MODULE_PATH (colon-separated), those given with\n"
       "--modules, then the unit's own. Under each, the programs and libraries it holds (each a file\n"
       "NAME.exe.so or NAME.dll.so); a name found in an earlier folder hides the same name in a\n"
       "later one.\n"
       "\n"
       "options:\n"
       "  --modules DIR      a folder of your own programs and libraries (again for more)\n"},
      {"junit-merge",
       "usage: unitsim junit-merge FILE... [--junit OUT] [--html DIR] [--artifacts DIR]\n"
       "\n"
       "Merges JUnit reports (those of the shards of one run or one soak) into OUT: testsuites of\n"
       "the same name become one, with their counts added up. The exit status is 3 when a file\n"
       "cannot be read.\n"
       "\n"
       "options:\n"
       "  --junit OUT        the merged JUnit report\n"
       "  --html DIR         the merged report as a page, DIR/index.html, as 'run --html' writes it\n"
       "  --artifacts DIR    where the attachments of the reports are (default: the current folder)\n"},
      {"interactive",
       "usage: unitsim interactive [options]\n"
       "\n"
       "Shows the unit in a window on real time: its screen in a frame with the hardware around it\n"
       "as buttons (power key, camera, suspend and resume, the exit request, the other programs),\n"
       "a status strip and a line of key help. The unit starts as the demo's does: Backeye waits\n"
       "for the camera, the input panel is ready, Notepad is a button away. The mouse is the\n"
       "stylus: a click is a tap, a drag moves the pen. The unit's debug output runs in the\n"
       "terminal. Keys:\n"
       "  P  plug the camera in or out        F  picture found or lost\n"
       "  S  suspend                          R  resume\n"
       "  K  the power key                    X  the exit request to Backeye\n"
       "  B  start (another) Backeye          N  start Notepad\n"
       "  " + PeerWordList(PeerWords::Key) + "  start or stop " + PeerWordList(PeerWords::Described) + "\n" +
       "  D  DirectDraw start or stop         I  show or hide the input panel\n"
       "  Enter  dismiss a message box       F12  screenshot\n"
       "  C  a checkpoint: --record checks the screen here against a picture of its own\n"
       "  F2  typing mode: PC keys go to the unit as key events, F2 again for the keys above\n"
       "  F3  the typing mode's layer: Latin or Cyrillic\n"
       "  F10  a picture of the window        F11  hide or show the frame\n"
       "  H, F1  the keys over the screen\n"
       "  Esc or Q  quit\n"
       "\n"
       "options:\n"
       "  --image DIR        boot from this unit image\n"
       "  --modules DIR      look for programs and libraries in DIR too (again for more)\n"
       "  --start FILE       start with this scenario script instead of the built-in start\n"
       "  --state DIR        boot from the unit saved in DIR, if any, and save it there when the\n"
       "                     window closes (the image is never written)\n"
       "  --reset-state      with --state: boot from the image, and keep the unit in DIR from there\n"
       "  --clock MODE       real (default) or virtual\n"
       "  --scale N          window pixels per frame pixel (1 to 4); fit (the default): the\n"
       "                     largest that fits the display\n"
       "  --record FILE.scn  write what is done at the window as a scenario script that\n"
       "                     'unitsim run FILE.scn' replays; it ends with a check of the last screen\n"
       "  --gif FILE         an animated GIF of the screen, a frame whenever it changes\n"
       "  --gif-rate N       at most N frames a second (default: 10)\n"
       "  --video FILE       the session as a video: H.264 in .mp4 or .mkv, VP9 in .webm, 25 frames\n"
       "                     a second of unit time\n"
       "  --script FILE      run a scenario script in the window, as its input\n"
       "  --quit-after MS    end after this much unit time\n"
       "  --break-at TIME    stop in the debugger that runs the program at this unit time\n"
       "  --shots DIR        where F12 and the script's screenshots go (default: unitsim-shots)\n"
       "  --seed N           the seed for random taps (monkey)\n"
       "  --trace FILE       the unit's run as trace-event JSON (Perfetto, chrome://tracing), written\n"
       "                     when the window closes\n"
       "  --camera FILE      the camera films this picture (PNG, JPEG) or video file, or on\n"
       "                     real time the V4L2 camera /dev/videoN\n"
       "  --camera-standard pal|ntsc  the decoder's frame, 720 x 576 or 720 x 480 (default:\n"
       "                     as the source suggests)\n"
       "  --camera-once      a video ends as a lost picture instead of starting over\n"
       "  --console ADDRESS  take statements from 'unitsim send ADDRESS' while the window runs:\n"
       "                     a socket path (with a /) in a folder only you can enter, or a\n"
       "                     loopback port (PORT, 127.0.0.1:PORT, [::1]:PORT; 0 for any free one)\n"
       "\n"
       "Without a display it runs on SDL's offscreen or dummy video driver\n"
       "(SDL_VIDEODRIVER=offscreen).\n"},
  };
  return kHelps;
}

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

}  // namespace

std::optional<Shard> ParseShard(const std::string& text) {
  const size_t slash = text.find('/');
  if (slash == std::string::npos) return std::nullopt;
  auto index = Number(text.substr(0, slash));
  auto count = Number(text.substr(slash + 1));
  if (!index || !count || *count == 0 || *index >= *count) return std::nullopt;
  return Shard{*index, *count};
}

std::string HelpText(const std::string& command) {
  if (command == "statements")
    return "The statements of the scenario language (docs/scenarios.md describes them):\n\n" + StatementHelp();
  auto it = Helps().find(command);
  return it == Helps().end() ? Helps().at("") : it->second;
}

std::variant<CommandLine, std::string> ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  if (args.empty()) return std::string("no command given");
  line.command = args[0];
  if (line.command == "--help" || line.command == "-h") {
    line.command = "help";
  }
  bool known = false;
  for (const char* command : kCommands) known = known || line.command == command;
  if (!known) return "unknown command '" + line.command + "'";

  for (size_t i = 1; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    if (arg.starts_with("--")) {
      if (size_t equals = arg.find('='); equals != std::string::npos) {
        inlineValue = arg.substr(equals + 1);
        arg = arg.substr(0, equals);
      }
    } else {
      if (arg == "-h") {
        line.help = true;
        continue;
      }
      if (arg == "-j") {
        arg = "--jobs";
      } else if (arg == "-k") {
        if (i + 1 >= args.size()) return std::string("-k needs a value");
        line.keywords.push_back(args[++i]);
        continue;
      } else if (arg == "-x") {
        line.failFast = true;
        continue;
      } else if (arg.starts_with("-j") && arg.size() > 2) {
        inlineValue = arg.substr(2);
        arg = "--jobs";
      } else {
        if (arg.starts_with("-") && arg.size() > 1) return "unknown option '" + arg + "'";
        line.files.push_back(arg);
        continue;
      }
    }
    auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    auto needs = [&](std::optional<std::string>& out) -> std::optional<std::string> {
      out = value();
      if (!out) return arg + " needs a value";
      return std::nullopt;
    };
    auto flag = [&](bool& target) -> std::optional<std::string> {
      if (inlineValue) return arg + " takes no value";
      target = true;
      return std::nullopt;
    };
    std::optional<std::string> v, error;
    if (arg == "--help")
      error = flag(line.help);
    else if (arg == "--image") {
      if (!(error = needs(v))) line.image = *v;
    } else if (arg == "--modules") {
      if (!(error = needs(v))) {
        if (v->empty())
          error = "--modules needs a folder";
        else
          line.modules.push_back(*v);
      }
    } else if (arg == "--shots") {
      if (!(error = needs(v))) line.shots = *v;
    } else if (arg == "--runs" || arg == "--steps") {
      if (!(error = needs(v))) {
        auto n = Number(*v);
        if (!n || *n == 0 || *n > 100000000)
          error = arg + " takes a number from 1, not '" + *v + "'";
        else if (arg == "--runs")
          line.runs = *n;
        else
          line.steps = static_cast<size_t>(*n);
      }
    } else if (arg == "--out") {
      if (!(error = needs(v))) line.out = *v;
    } else if (arg == "--state") {
      if (!(error = needs(v))) line.state = *v;
    } else if (arg == "--reset-state") {
      error = flag(line.resetState);
    } else if (arg == "--clock") {
      if (!(error = needs(v))) {
        if (*v == "virtual")
          line.clock = unit::ClockMode::Virtual;
        else if (*v == "real")
          line.clock = unit::ClockMode::Real;
        else
          error = "--clock is virtual or real, not '" + *v + "'";
      }
    } else if (arg == "--seed") {
      if (!(error = needs(v))) {
        auto n = Number(*v);
        if (!n)
          error = "--seed takes a number, not '" + *v + "'";
        else
          line.seed = *n;
      }
    } else if (arg == "--log")
      error = flag(line.log);
    else if (arg == "--quiet")
      error = flag(line.quiet);
    else if (arg == "--update-references")
      error = flag(line.updateReferences);
    else if (arg == "--progress" || arg == "--no-progress") {
      bool ignored = false;
      error = flag(ignored);
      line.progress = arg == "--progress";
    } else if (arg == "--tag") {
      if (!(error = needs(v))) line.tags.push_back(*v);
    } else if (arg == "--jobs") {
      if (!(error = needs(v))) {
        auto n = Number(*v);
        if (!n || *n < 1 || *n > 256)
          error = "-j is 1 to 256 scripts at once, not '" + *v + "'";
        else
          line.jobs = *n;
      }
    } else if (arg == "--shard") {
      if (!(error = needs(v))) {
        line.shard = ParseShard(*v);
        if (!line.shard) error = "--shard is INDEX/COUNT with INDEX from 0 to COUNT-1, not '" + *v + "'";
      }
    } else if (arg == "--trace") {
      if (!(error = needs(v))) line.trace = *v;
    } else if (arg == "--artifacts") {
      if (!(error = needs(v))) line.artifacts = *v;
    } else if (arg == "--worker-shots") {
      if (!(error = needs(v))) line.workerShots = *v;
    } else if (arg == "--worker-result") {
      if (!(error = needs(v))) line.workerResult = *v;
    } else if (arg == "--worker-parent") {
      if (!(error = needs(v))) line.workerParent = static_cast<long>(Number(*v).value_or(0));
    } else if (arg == "--list") {
      error = flag(line.list);
    } else if (arg == "--fail-fast") {
      error = flag(line.failFast);
    } else if (arg == "--durations") {
      if (!(error = needs(v))) {
        auto n = Number(*v);
        if (!n || *n < 1 || *n > 1000)
          error = "--durations is 1 to 1000 scripts, not '" + *v + "'";
        else
          line.durations = static_cast<size_t>(*n);
      }
    } else if (arg == "--junit") {
      if (!(error = needs(v))) line.junit = *v;
    } else if (arg == "--html") {
      if (!(error = needs(v))) line.html = *v;
    } else if (arg == "--interactive") {
      error = flag(line.interactive);
    } else if (arg == "--camera") {
      if (!(error = needs(v))) {
        if (v->empty())
          error = "--camera needs a file";
        else
          line.camera.path = *v;
      }
    } else if (arg == "--camera-standard") {
      if (!(error = needs(v))) {
        if (*v == "pal")
          line.camera.standard = sim::CameraFootage::Standard::Pal;
        else if (*v == "ntsc")
          line.camera.standard = sim::CameraFootage::Standard::Ntsc;
        else
          error = "--camera-standard is pal or ntsc, not '" + *v + "'";
      }
    } else if (arg == "--camera-once") {
      error = flag(line.camera.once);
    } else if (arg == "--script") {
      if (!(error = needs(v))) line.script = *v;
    } else if (arg == "--start") {
      if (!(error = needs(v))) line.start = *v;
    } else if (arg == "--console") {
      if (!(error = needs(v))) line.console = *v;
    } else if (arg == "--record") {
      if (!(error = needs(v))) line.record = *v;
    } else if (arg == "--gif") {
      if (!(error = needs(v))) line.gif = *v;
    } else if (arg == "--video") {
      if (!(error = needs(v))) line.video = *v;
    } else if (arg == "--gif-rate") {
      if (!(error = needs(v))) {
        auto n = Number(*v);
        if (!n || *n < 1 || *n > 50)
          error = "--gif-rate is 1 to 50 frames a second";
        else
          line.gifRate = static_cast<int>(*n);
      }
    } else if (arg == "--scale") {
      if (!(error = needs(v))) {
        auto n = Number(*v);
        if (*v == "fit")
          line.scale = 0;
        else if (!n || *n < 1 || *n > 4)
          error = "--scale is 1 to 4, or fit";
        else
          line.scale = static_cast<int>(*n);
      }
    } else if (arg == "--timeout") {
      if (!(error = needs(v))) {
        auto ms = Milliseconds(*v);
        if (!ms || *ms < 1000)
          error = "--timeout is a time of at least 1 s (5s, 10min), not '" + *v + "'";
        else
          line.timeoutSeconds = (*ms + 999) / 1000;
      }
    } else if (arg == "--break-at") {
      if (!(error = needs(v))) {
        auto ms = Milliseconds(*v);
        if (!ms)
          error = "--break-at is a unit time (4200, 4.2s), not '" + *v + "'";
        else
          line.breakAtMs = *ms;
      }
    } else if (arg == "--quit-after") {
      if (!(error = needs(v))) {
        auto n = Number(*v);
        if (!n)
          error = "--quit-after takes milliseconds, not '" + *v + "'";
        else
          line.quitAfterMs = *n;
      }
    } else {
      error = "unknown option '" + arg + "'";
    }
    if (error) return *error;
  }

  if (line.help || line.command == "help") return line;
  // Options that mean nothing to a command are refused rather than ignored.
  const bool interactive = line.command == "interactive";
  if ((line.command == "run" || line.command == "check") && line.files.empty())
    return "'" + line.command + "' needs at least one scenario file";
  if (line.command == "junit-merge") {
    if (line.files.empty() || (line.junit.empty() && line.html.empty()))
      return "'junit-merge' needs JUnit files and --junit OUT or --html DIR";
    if (!line.modules.empty()) return "--modules does not belong to 'junit-merge'";
    return line;
  }
  const auto parsedConsole = remote::ParseConsoleAddress(line.console);
  if (line.command == "send") {
    if (line.files.size() < 2) return "'send' needs the console's address and a statement (or -)";
    if (line.files.size() > 2 && line.files[1] == "-") return "'send ADDRESS -' reads the statements from standard input";
    return line;
  }
  if (!line.console.empty()) {
    if (line.command != "run" && !interactive) return "--console belongs to 'run' and 'interactive'";
    if (line.command == "run" && (line.files.size() != 1 || line.jobs > 1))
      return "--console holds one script's unit open, in this process (no -j)";
    if (auto* error = std::get_if<std::string>(&parsedConsole)) return "--console: " + *error;
  }
  if (line.command == "modules") {
    if (!line.files.empty()) return "'modules' takes no files: '" + line.files[0] + "'";
    if (!line.image.empty() || !line.shots.empty() || line.clock || line.log || !line.camera.path.empty())
      return "'modules' takes only --modules";
    return line;
  }
  if (line.command != "run" && line.jobs != 1) return "-j belongs to 'run'";
  if (line.command != "run" && line.command != "soak" && !line.junit.empty()) return "--junit belongs to 'run' and 'soak'";
  if (line.command != "run" && line.command != "soak" && line.shard) return "--shard belongs to 'run' and 'soak'";
  if (line.command != "run" && !line.artifacts.empty()) return "--artifacts belongs to 'run' and 'junit-merge'";
  if (line.command != "run" && !line.html.empty()) return "--html belongs to 'run' and 'junit-merge'";
  if (line.command != "run" && line.command != "demo" && !interactive && !line.trace.empty())
    return "--trace belongs to 'run', 'demo' and 'interactive'";
  if (line.jobs > 1 && !line.state.empty()) return "--state keeps one unit: it takes no -j";
  if ((line.command == "demo" || interactive) && !line.files.empty())
    return "'" + line.command + "' takes no files: '" + line.files[0] + "'";
  if (!interactive &&
      (!line.script.empty() || line.scale != 0 || line.quitAfterMs || !line.start.empty() || !line.record.empty()))
    return "--script, --start, --scale, --record and --quit-after belong to 'interactive'";
  if (!line.script.empty() && !line.start.empty())
    return "--script and --start: the script is what the window starts with";
  if (!line.script.empty() && !line.record.empty())
    return "--record writes a session at the window, not a --script run";
  // A replay boots the image and films what the file shows; a saved unit or a live camera it has not.
  if (!line.record.empty() && !line.state.empty()) return "--record starts from the image, not from --state";
  if (!line.record.empty() && line.camera.path.string().starts_with("/dev/video"))
    return "--record cannot replay a live camera: record with a picture or video file";
  if (line.command != "run" && !interactive && !line.gif.empty()) return "--gif belongs to 'run' and 'interactive'";
  if (!interactive && !line.video.empty()) return "--video belongs to 'interactive'";
  if (line.command == "run" && !line.gif.empty() && (line.files.size() != 1 || line.jobs > 1))
    return "--gif pictures one scenario script, in this process (no -j)";
  if (line.command == "check" &&
      (line.log || !line.shots.empty() || line.clock || line.updateReferences || !line.camera.path.empty()))
    return "'check' runs nothing and takes no options";
  if (line.command != "run" && line.updateReferences) return "--update-references belongs to 'run'";
  if (line.command != "run" && (!line.keywords.empty() || !line.tags.empty())) return "-k and --tag belong to 'run'";
  if (line.command != "run" && (line.list || line.failFast || line.durations))
    return "--list, --fail-fast and --durations belong to 'run'";
  if (line.command != "check" && line.interactive) return "--interactive belongs to 'check'";
  if (line.command != "demo" && line.quiet) return "--quiet belongs to 'demo'";
  if (line.command != "run" && line.timeoutSeconds) return "--timeout belongs to 'run'";
  if (line.command != "run" && line.command != "demo" && !interactive && line.breakAtMs)
    return "--break-at belongs to 'run', 'demo' and 'interactive'";
  const bool soak = line.command == "soak";
  if (soak && !line.files.empty()) return "'soak' takes no files: '" + line.files[0] + "'";
  if (!soak && (!line.out.empty() || line.runs != 10 || line.steps != 200))
    return "--runs, --steps and --out belong to 'soak'";
  if (soak && (!line.shots.empty() || line.log || line.updateReferences || line.clock))
    return "'soak' takes --seed, --runs, --steps, --out, --shard, --junit, --image and --modules";
  if (line.command != "run" && !interactive && !line.state.empty()) return "--state belongs to 'run' and 'interactive'";
  if (line.resetState && line.state.empty()) return "--reset-state goes with --state DIR";
  if (line.camera.path.empty() &&
      (line.camera.once || line.camera.standard != sim::CameraFootage::Standard::FromSource))
    return "--camera-standard and --camera-once go with --camera FILE";
  if (line.camera.path.string().starts_with("/dev/video") &&
      (!interactive || line.clock.value_or(unit::ClockMode::Real) != unit::ClockMode::Real))
    return "--camera " + line.camera.path.string() + ": a V4L2 camera is read by 'interactive' on real time only";
  return line;
}

}  // namespace unitsim
