// The command line of `unitsim` read into a CommandLine, with the help text of every command.
#include "commands/command_line.h"

#include <map>
#include <set>
#include <utility>

#include "commands/option_table.h"
#include "commands/remote/address.h"
#include "script/peer_names.h"
#include "statements/table.h"

namespace unitsim {
namespace {

constexpr const char* kCommands[] = {"demo",  "run",         "check", "interactive", "soak",
                                     "send",  "modules",     "junit-merge", "help"};

// What a command's help says before its options and after them; the options' lines come from the
// option table.
const std::map<std::string, std::pair<std::string, std::string>>& CommandProse() {
  static const std::map<std::string, std::pair<std::string, std::string>> kProse = {
      {"demo",
       {"usage: unitsim demo [options]\n"
       "\n"
       "Boots the default unit with Backeye and the input panel and runs the showcase: the camera\n"
       "plugged in, the picture turned and mirrored by taps, the signal lost, suspend and resume,\n"
       "text typed on the keyboard in both layers, and the exit request. Prints the unit's debug\n"
       "output with unit time, process and thread, writes screenshots of the key moments and ends\n"
       "with a summary.\n"
       "\n",
       ""}},
      {"run",
       {"usage: unitsim run FILE... [options]\n"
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
       "\n",
       "\n"
       "unitsim help statements lists the statements of the scenario language.\n"}},
      {"check",
       {"usage: unitsim check FILE...\n"
       "\n"
       "Reads each scenario script and reports every error in it with its file, line and column.\n"
       "Nothing is run. The exit status is that of 'unitsim run' for the same scripts: 3 when any\n"
       "script is missing, unreadable or has an error, 1 when one launches a program that none of\n"
       "the folders 'run' searches holds (--modules, UNIT_MODULE_PATH, the unit's own), 0 otherwise.\n"
       "\n",
       "\n"
       "unitsim help statements lists the statements of the scenario language.\n"}},
      {"interactive",
       {"usage: unitsim interactive [options]\n"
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
       "\n",
       "\n"
       "Without a display it runs on SDL's offscreen or dummy video driver\n"
       "(SDL_VIDEODRIVER=offscreen).\n"}},
      {"soak",
       {"usage: unitsim soak [options]\n"
       "\n"
       "Acts on a unit at random, as its user and the other programs would (taps, the camera and\n"
       "its picture, the peers, the power key, suspend and resume, the panel, the language, the\n"
       "viewer's launches and exit requests), from a seed, then ends the programs it started.\n"
       "After every step it checks that the unit settled and what `expect invariants` checks: no\n"
       "process crashed, the screen is composed, the other video programs got the screen back\n"
       "once, when the viewer's window was down or the viewer exited on request, no key is left\n"
       "down, no program that has ended left anything behind. A seed that breaks one is shrunk to the fewest and simplest steps that still\n"
       "break it, written as a scenario script that fails on `unitsim run` (exit status 1).\n"
       "\n",
       ""}},
      {"modules",
       {"usage: unitsim modules [--modules DIR]...\n"
       "\n"
       "Lists the folders a unit looks for programs (NAME.exe) and libraries (NAME.dll) in, in the\n"
       "order they are searched: those of UNIT_MODULE_PATH (colon-separated), those given with\n"
       "--modules, then the unit's own. Under each, the programs and libraries it holds (each a file\n"
       "NAME.exe.so or NAME.dll.so); a name found in an earlier folder hides the same name in a\n"
       "later one.\n"
       "\n",
       ""}},
      {"junit-merge",
       {"usage: unitsim junit-merge FILE... [--junit OUT] [--html DIR] [--artifacts DIR]\n"
       "\n"
       "Merges JUnit reports (those of the shards of one run or one soak) into OUT: testsuites of\n"
       "the same name become one, with their counts added up. The exit status is 3 when a file\n"
       "cannot be read.\n"
       "\n",
       ""}},
  };
  return kProse;
}

// The helps with no options: the overview and `send`.
const std::map<std::string, std::string>& PlainHelps() {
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
  };
  return kHelps;
}

// The commands' own rules, then every option given to a command that does not take it.
std::optional<std::string> CheckCommandLine(const CommandLine& line, const std::set<const OptionRow*>& given) {
  const std::string& command = line.command;
  const bool interactive = command == "interactive";
  const bool soak = command == "soak";
  if ((command == "run" || command == "check") && line.files.empty())
    return "'" + command + "' needs at least one scenario file";
  if (command == "modules") {
    if (!line.files.empty()) return "'modules' takes no files: '" + line.files[0] + "'";
    if (!line.image.empty() || !line.shots.empty() || line.clock || line.log || !line.camera.path.empty())
      return "'modules' takes only --modules";
  }
  if (command == "check" &&
      (line.log || !line.shots.empty() || line.clock || line.updateReferences || !line.camera.path.empty()))
    return "'check' runs nothing and takes no options";
  if (soak && !line.files.empty()) return "'soak' takes no files: '" + line.files[0] + "'";
  if (soak && (!line.shots.empty() || line.log || line.updateReferences || line.clock))
    return "'soak' takes --seed, --runs, --steps, --out, --shard, --junit, --image and --modules";
  // Options that mean nothing to a command are refused rather than ignored.
  for (const OptionRow& row : OptionTable()) {
    if (!given.count(&row) || row.TakenBy(command)) continue;
    std::string takers;
    std::string_view commands = row.commands;
    for (size_t count = 0; !commands.empty(); ++count) {
      const size_t space = commands.find(' ');
      const std::string name(commands.substr(0, space));
      commands = space == std::string_view::npos ? std::string_view() : commands.substr(space + 1);
      takers += (count == 0 ? "'" : commands.empty() ? " and '" : ", '") + name + "'";
    }
    if (row.together.empty()) return std::string(row.Shown()) + " belongs to " + takers;
    return std::string(row.together) + " belong to " + takers;
  }
  if (command == "junit-merge") {
    if (line.files.empty() || (line.junit.empty() && line.html.empty()))
      return "'junit-merge' needs JUnit files and --junit OUT or --html DIR";
    return std::nullopt;
  }
  if (command == "send") {
    if (line.files.size() < 2) return "'send' needs the console's address and a statement (or -)";
    if (line.files.size() > 2 && line.files[1] == "-") return "'send ADDRESS -' reads the statements from standard input";
    return std::nullopt;
  }
  if (!line.console.empty()) {
    if (command == "run" && (line.files.size() != 1 || line.jobs > 1))
      return "--console holds one script's unit open, in this process (no -j)";
    const auto parsedConsole = remote::ParseConsoleAddress(line.console);
    if (auto* error = std::get_if<std::string>(&parsedConsole)) return "--console: " + *error;
  }
  if (command == "modules") return std::nullopt;
  if (line.jobs > 1 && !line.state.empty()) return "--state keeps one unit: it takes no -j";
  if ((command == "demo" || interactive) && !line.files.empty())
    return "'" + command + "' takes no files: '" + line.files[0] + "'";
  if (!line.script.empty() && !line.start.empty())
    return "--script and --start: the script is what the window starts with";
  if (!line.script.empty() && !line.record.empty())
    return "--record writes a session at the window, not a --script run";
  // A replay boots the image and films what the file shows; a saved unit or a live camera it has not.
  if (!line.record.empty() && !line.state.empty()) return "--record starts from the image, not from --state";
  if (!line.record.empty() && line.camera.path.string().starts_with("/dev/video"))
    return "--record cannot replay a live camera: record with a picture or video file";
  if (command == "run" && !line.gif.empty() && (line.files.size() != 1 || line.jobs > 1))
    return "--gif pictures one scenario script, in this process (no -j)";
  if (line.resetState && line.state.empty()) return "--reset-state goes with --state DIR";
  if (line.camera.path.empty() &&
      (line.camera.once || line.camera.standard != sim::CameraFootage::Standard::FromSource))
    return "--camera-standard and --camera-once go with --camera FILE";
  if (line.camera.path.string().starts_with("/dev/video") &&
      (!interactive || line.clock.value_or(unit::ClockMode::Real) != unit::ClockMode::Real))
    return "--camera " + line.camera.path.string() + ": a V4L2 camera is read by 'interactive' on real time only";
  return std::nullopt;
}

}  // namespace

std::string HelpText(const std::string& command) {
  if (command == "statements")
    return "The statements of the scenario language (docs/scenarios.md describes them):\n\n" + StatementHelp();
  if (auto it = CommandProse().find(command); it != CommandProse().end())
    return it->second.first + "options:\n" + OptionHelpLines(command) + it->second.second;
  auto it = PlainHelps().find(command);
  return it == PlainHelps().end() ? PlainHelps().at("") : it->second;
}

std::variant<CommandLine, std::string> ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  if (args.empty()) return std::string("no command given");
  line.command = args[0];
  if (line.command == "--help" || line.command == "-h") line.command = "help";
  bool known = false;
  for (const char* command : kCommands) known = known || line.command == command;
  if (!known) return "unknown command '" + line.command + "'";

  // The options as the table has them: --name VALUE, --name=VALUE, -j N, -jN; the rest are files.
  std::set<const OptionRow*> given;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    if (arg.starts_with("--")) {
      if (size_t equals = arg.find('='); equals != std::string::npos) {
        inlineValue = arg.substr(equals + 1);
        arg = arg.substr(0, equals);
      }
    } else if (arg.starts_with("-j") && arg.size() > 2) {
      inlineValue = arg.substr(2);
      arg = "-j";
    } else if (!arg.starts_with("-") || arg.size() == 1) {
      line.files.push_back(arg);
      continue;
    }
    const OptionRow* row = OptionByName(arg, line.command);
    if (!row) return "unknown option '" + arg + "'";
    std::string value;
    if (row->argument.empty()) {
      if (inlineValue) return arg + " takes no value";
    } else if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return arg + " needs a value";
    }
    if (auto error = row->set(line, arg, value)) return *error;
    given.insert(row);
  }

  if (line.help || line.command == "help") return line;
  if (auto error = CheckCommandLine(line, given)) return *error;
  return line;
}

}  // namespace unitsim
