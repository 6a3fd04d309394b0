// Every command README.md and docs/*.md show can be trusted. The `unitsim` commands of the shell
// blocks are run as shown, from a folder that looks like the project's root (a command the test does
// not know fails it). The `unitsim` commands written in the text name a command and options it has.
// The build's commands (cmake, ctest, cpack, the programs it builds) are too heavy to run here: what
// they name must exist (presets, targets, folders and files), and a test pattern must select a test.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "commands/command_line.h"
#include "shell.h"
#include "statements/parser.h"

namespace unitsim {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(SCENARIO_DOCS).parent_path().parent_path();
const fs::path kBuild = fs::path(UNITSIM_PATH).parent_path().parent_path();

// A command as the docs show it: in a shell block (continued lines joined, a `for` loop written
// out for each of its words, comments left out) or in a code span of the text.
struct Shown {
  std::string file;
  std::string command;
  bool inText = false;
  int block = 0;       // the shell block it is in, counted over all files
  bool whole = false;  // a CI job's step: a whole command line, though not run here
};

std::vector<std::string> Words(const std::string& command) {
  std::istringstream in(command);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

template <class It>
std::string Join(It begin, It end) {
  std::string out;
  for (It it = begin; it != end; ++it) out += (out.empty() ? "" : " ") + *it;
  return out;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// The words before the program: variables set for it, and the programs that run it (xvfb-run -a,
// taskset -c N).
size_t ProgramAt(const std::vector<std::string>& words) {
  size_t at = 0;
  while (at < words.size()) {
    if (words[at].find('=') != std::string::npos && !words[at].starts_with("-"))
      ++at;
    else if (words[at] == "xvfb-run")
      at += at + 1 < words.size() && words[at + 1] == "-a" ? 2 : 1;
    else if (words[at] == "taskset")
      at += 3;
    else
      break;
  }
  return at;
}

constexpr const char* kUnitsims[] = {"scripts/unitsim", "build/default/sim/unitsim", "unitsim"};

bool RunsUnitsim(const std::string& command) {
  const auto words = Words(command);
  const size_t at = ProgramAt(words);
  if (at >= words.size()) return false;
  for (const char* program : kUnitsims)
    if (words[at] == program) return true;
  return false;
}

std::vector<Shown> DocumentedCommands() {
  std::vector<fs::path> files{kRoot / "README.md"};
  for (const auto& entry : fs::directory_iterator(kRoot / "docs"))
    if (entry.path().extension() == ".md") files.push_back(entry.path());
  std::sort(files.begin() + 1, files.end());
  std::vector<Shown> out;
  int blocks = 0;
  for (const auto& file : files) {
    const std::string name = file.filename().string();
    std::istringstream text(ReadHostFile(file.string()).value_or(""));
    bool block = false, shell = false;
    std::string pending;       // a line continued with a backslash
    std::string loopVariable;  // inside `for VAR in WORDS; do` ... `done`
    std::vector<std::string> loopWords, loopBody;
    for (std::string line; std::getline(text, line);) {
      if (line.starts_with("```")) {
        block = !block;
        shell = block && (line == "```sh" || line == "```bash");
        blocks += shell;
        continue;
      }
      if (block && !shell) {
        // The steps of a CI job, with its matrix's first value.
        if (size_t run = line.find("- run: "); run != std::string::npos)
          out.push_back({name, Replaced(Trimmed(line.substr(run + 7)), "${{ matrix.shard }}", "0"), true, 0, true});
        continue;
      }
      if (!block) {
        // The code spans of the text that run one of the programs checked here.
        for (size_t open = line.find('`'); open != std::string::npos; open = line.find('`', open + 1)) {
          const size_t close = line.find('`', open + 1);
          if (close == std::string::npos) break;
          const std::string span = line.substr(open + 1, close - open - 1);
          open = close;
          const auto words = Words(span);
          const size_t at = ProgramAt(words);
          if (at >= words.size()) continue;
          const std::string& program = words[at];
          if (RunsUnitsim(span) || program == "cmake" || program == "ctest" || program == "cpack")
            out.push_back({name, span, true, 0, false});
        }
        continue;
      }
      if (size_t comment = line.find("  #"); comment != std::string::npos) line.erase(comment);
      if (line.starts_with("#")) continue;
      line = Trimmed(line);
      if (line.ends_with("\\")) {
        pending += line.substr(0, line.size() - 1) + " ";
        continue;
      }
      line = Trimmed(pending + line);
      pending.clear();
      if (line.empty()) continue;
      if (line.starts_with("for ") && line.ends_with("; do")) {
        const auto words = Words(line.substr(0, line.size() - 4));
        loopVariable = words.size() > 1 ? words[1] : "";
        loopWords.assign(words.size() > 3 ? words.begin() + 3 : words.end(), words.end());
        continue;
      }
      if (!loopVariable.empty()) {
        if (line != "done") {
          loopBody.push_back(line);
          continue;
        }
        for (const auto& word : loopWords)
          for (const auto& body : loopBody)
            out.push_back({name, Replaced(body, "${" + loopVariable + "}", word), false, blocks, false});
        loopVariable.clear();
        loopBody.clear();
        continue;
      }
      out.push_back({name, line, false, blocks, false});
    }
  }
  return out;
}

struct Known {
  int status;          // what it exits with as shown
  std::string before;  // commands that make what it needs, with `unitsim` for the program
  std::string more;    // options that keep it short here (no terminal, no window, virtual time)
  std::string skip;    // why it is not run here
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
      {"scripts/unitsim run --gif demo.gif sim/frontend/commands/demo.scn", {0, "", " --no-progress", ""}},
      {"scripts/unitsim junit-merge shard-*.xml --junit report.xml", {0, shards, "", ""}},
      {"scripts/unitsim junit-merge shard-*.xml --html report --artifacts artifacts", {0, shards, "", ""}},
      {"scripts/unitsim run --list --shard 1/3 tests/scenarios/viewer tests/scenarios/keyboard", {0, "", "", ""}},
      {"scripts/unitsim demo --camera street.mkv", {0, footage, " --quiet --no-progress", ""}},
      {"build/default/sim/unitsim interactive --camera street.mkv",
       {0, footage, " --clock virtual --quit-after 200", ""}},
      {"scripts/unitsim demo --camera clip.mp4", {0, "", "", "clip.mp4 stands for the reader's own file"}},
      {"build/default/sim/unitsim interactive --camera /dev/video0", {0, "", "", "needs a camera"}},
      // The console needs a window that stays open; tests/scenarios/interactive/console.sh runs both.
      {"scripts/unitsim interactive --console ~/.unitsim/console.sock", {0, "", "", "a window held open"}},
      {"scripts/unitsim send ~/.unitsim/console.sock camera plug-in", {0, "", "", "a window held open"}},
      {"scripts/unitsim soak", {0, "", " --no-progress --runs 2 --steps 50", ""}},
      {"scripts/unitsim soak --seed 1000 --runs 5000 --steps 500 --no-progress", {0, "", " --runs 1 --steps 50", ""}},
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
  size_t ran = 0;
  for (const auto& [file, command, inText, block, whole] : commands) {
    if (inText || !RunsUnitsim(command)) continue;
    if (Words(command)[ProgramAt(Words(command))] == "unitsim") {
      ADD_FAILURE() << file << " shows unitsim as a program on PATH, which it is only once installed: " << command;
      continue;
    }
    auto known = KnownCommands().find(command);
    if (known == KnownCommands().end()) {
      ADD_FAILURE() << file << " shows a command this test does not know: " << command;
      continue;
    }
    if (!known->second.skip.empty()) continue;
    ++ran;
    std::string output;
    const std::string environment =
        "cd '" + root.string() + "' && export SDL_VIDEODRIVER=dummy && unset GTEST_SHARD_INDEX GTEST_TOTAL_SHARDS && ";
    if (!known->second.before.empty()) RunInto(environment + WithProgram(known->second.before) + " 2>&1", output);
    const int status = RunInto(environment + WithProgram(command) + known->second.more + " 2>&1 </dev/null", output);
    EXPECT_EQ(status, known->second.status) << file << ": " << command << "\n" << output;
  }
  EXPECT_GT(ran, 5u);
}

// The gdb sessions of the shell blocks (docs/debugging.md): what gdb runs after --args is a unitsim
// command line the program takes, the files it sources are there, and a session in batch mode runs
// as shown to its normal end, with no command or expression gdb did not know.
TEST(Docs, EveryGdbSessionRunsAsShown) {
  if (Shell("command -v gdb >/dev/null 2>&1").status != 0) GTEST_SKIP() << "gdb is not installed (scripts/setup installs it)";
  const fs::path root = fs::path(SCENARIO_SHOTS) / "docs-gdb-root";
  fs::remove_all(root);
  fs::create_directories(root);
  for (const char* part : {"tests", "sim", "docs", "host"}) fs::create_symlink(kRoot / part, root / part);
  size_t seen = 0;
  for (const auto& [file, command, inText, block, whole] : DocumentedCommands()) {
    const auto words = Words(command);
    const size_t at = ProgramAt(words);
    if (inText || at >= words.size() || words[at] != "gdb") continue;
    ++seen;
    const auto args = std::find(words.begin(), words.end(), "--args");
    ASSERT_NE(args, words.end()) << file << ": " << command;
    ASSERT_TRUE(RunsUnitsim(Join(args + 1, words.end()))) << file << ": " << command;
    auto parsed = ParseCommandLine(std::vector<std::string>(args + 2, words.end()));
    EXPECT_FALSE(std::holds_alternative<std::string>(parsed)) << file << ": " << command;
    for (auto word = words.begin(); word + 1 < args; ++word)
      if (*word == "-x") EXPECT_TRUE(fs::exists(kRoot / word[1])) << file << ": " << word[1] << " is not there";
    if (std::find(words.begin(), args, "-batch") == args) continue;  // a session at the terminal
    std::string output;
    // LeakSanitizer cannot look at a process that a debugger traces (the asan build).
    const int status = RunInto("cd '" + root.string() + "' && export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" && " +
                                   WithProgram(command) + " 2>&1 </dev/null",
                               output);
    EXPECT_EQ(status, 0) << file << ": " << command << "\n" << output;
    for (const char* complaint : {"Undefined command", "No symbol", "Error occurred in Python"})
      EXPECT_EQ(output.find(complaint), std::string::npos) << file << ": " << command << "\n" << output;
    EXPECT_TRUE(output.find("exited normally") != std::string::npos || output.find("killed]") != std::string::npos)
        << file << ": " << command << "\n" << output;
  }
  EXPECT_GT(seen, 0u);
}

// The `unitsim` commands written in the text: a command the program has, with options it takes and
// files that are there. (Written in the text, `unitsim` stands for the program however it is run.)
// A CI job's step is a whole command line that the program takes.
TEST(Docs, UnitsimCommandsInTheTextNameWhatTheProgramHas) {
  size_t seen = 0;
  for (const auto& [file, command, inText, block, whole] : DocumentedCommands()) {
    if (!inText || !RunsUnitsim(command)) continue;
    ++seen;
    const auto words = Words(command);
    const size_t at = ProgramAt(words) + 1;
    if (at >= words.size()) continue;  // the program itself
    if (whole) {
      auto parsed = ParseCommandLine(std::vector<std::string>(words.begin() + at, words.end()));
      if (auto* error = std::get_if<std::string>(&parsed)) ADD_FAILURE() << file << ": " << command << ": " << *error;
    }
    std::string help;
    if (words[at].starts_with("-")) {
      help = HelpText("");
    } else {
      auto parsed = ParseCommandLine({words[at]});
      if (auto* error = std::get_if<std::string>(&parsed); error && error->starts_with("unknown command")) {
        ADD_FAILURE() << file << ": `" << command << "`: " << *error;
        continue;
      }
      help = HelpText(words[at] == "help" ? "" : words[at]);
    }
    for (size_t i = words[at].starts_with("-") ? at : at + 1; i < words.size(); ++i) {
      const std::string word = words[i];
      if (word.starts_with("-")) {
        const std::string option = word.substr(0, word.find('='));
        bool listed = option == "--help" || option == "-h";
        for (size_t found = help.find(option); !listed && found != std::string::npos;
             found = help.find(option, found + 1)) {
          const char after = found + option.size() < help.size() ? help[found + option.size()] : ' ';
          listed = !std::isalnum(static_cast<unsigned char>(after)) && after != '-';
        }
        EXPECT_TRUE(listed) << file << ": `" << command << "`: " << option << " is not an option of the command";
      } else if (word.find('/') != std::string::npos && words[i - 1] != "--shard") {
        EXPECT_TRUE(fs::exists(kRoot / word)) << file << ": `" << command << "`: " << word << " is not there";
      }
    }
  }
  EXPECT_GT(seen, 5u);
}

// The help texts, which the man page is written from, name only commands the program has.
TEST(Docs, TheHelpTextsNameCommandsTheProgramHas) {
  for (const char* command : {"", "demo", "run", "check", "interactive", "soak", "send", "junit-merge", "statements"}) {
    const std::string help = HelpText(command);
    for (size_t at = help.find("unitsim "); at != std::string::npos; at = help.find("unitsim ", at + 1)) {
      if (at > 0 && (std::isalnum(static_cast<unsigned char>(help[at - 1])) || help[at - 1] == '-')) continue;
      auto words = Words(help.substr(at + 8, help.find_first_of("'`\n", at + 8) - at - 8));
      if (words.empty() || words[0] == "<command>" || words[0] == "--version" || words[0] == "--help") continue;
      while (!words[0].empty() && std::string(":.,;)").find(words[0].back()) != std::string::npos) words[0].pop_back();
      auto parsed = ParseCommandLine({words[0]});
      auto* error = std::get_if<std::string>(&parsed);
      EXPECT_FALSE(error && error->starts_with("unknown command"))
          << "unitsim help " << command << ": " << help.substr(at, help.find('\n', at) - at);
    }
  }
}

// What the build's commands name, asked of cmake, ctest and the build tree.
class BuildNames {
 public:
  BuildNames() {
    const std::string in = "cd '" + kRoot.string() + "' && ";
    configure_ = Shell(in + "cmake --list-presets 2>&1").output;
    build_ = Shell(in + "cmake --build --list-presets 2>&1").output;
    test_ = Shell(in + "ctest --list-presets 2>&1").output;
    workflow_ = Shell(in + "cmake --workflow --list-presets 2>&1").output;
    // The build's own list of its targets, in whichever generator's words: "name: phony" (Ninja)
    // or "... name" (Makefiles).
    std::istringstream targets(Shell("cmake --build '" + kBuild.string() + "' --target help 2>/dev/null").output);
    for (std::string line; std::getline(targets, line);) {
      if (line.starts_with("... ")) line = line.substr(4, line.find(' ', 4) - 4);
      else if (size_t colon = line.find(':'); colon != std::string::npos) line = line.substr(0, colon);
      else continue;
      targets_.insert(fs::path(line).filename().string());
    }
  }

  // Why the command cannot work as shown, or empty. `cwd` is where the commands before it left the
  // shell, relative to the project's root.
  std::string Check(const std::string& command, fs::path& cwd) const {
    std::string piece;
    for (std::string rest = command + " &&"; !rest.empty();) {
      size_t end = std::min(rest.find("&&"), rest.find(';'));
      if (end == std::string::npos) end = rest.size();
      piece = Trimmed(rest.substr(0, end));
      rest = end < rest.size() ? rest.substr(end + (rest[end] == ';' ? 1 : 2)) : "";
      while (piece.starts_with("(")) piece.erase(0, 1);
      while (piece.ends_with(")")) piece.pop_back();
      if (piece.empty()) continue;
      if (std::string why = CheckOne(Trimmed(piece), cwd); !why.empty()) return why;
    }
    return {};
  }

 private:
  // A path of the docs as it is here: build/default is this build's tree; in another preset's tree
  // nothing can be looked at (none), only that the preset is one.
  std::optional<fs::path> Here(const fs::path& cwd, const std::string& path, std::string& why) const {
    const fs::path full = (kRoot / cwd / path).lexically_normal();
    const fs::path inside = full.lexically_relative(kRoot);
    auto part = inside.begin();
    if (part == inside.end() || *part != "build") return full;
    if (++part == inside.end()) return kRoot / "build";
    const std::string preset = part->string();
    if (configure_.find("\"" + preset + "\"") == std::string::npos) {
      why = path + " is in build/" + preset + ", and there is no such preset";
      return std::nullopt;
    }
    if (preset != "default") return std::nullopt;
    fs::path here = kBuild;
    for (++part; part != inside.end(); ++part) here /= *part;
    return here;
  }

  std::string Exists(const fs::path& cwd, const std::string& path) const {
    std::string why;
    auto here = Here(cwd, path, why);
    if (!why.empty()) return why;
    if (here && !fs::exists(*here)) return path + " is not there";
    return {};
  }

  static std::string After(const std::vector<std::string>& words, const std::string& option) {
    auto it = std::find(words.begin(), words.end(), option);
    return it != words.end() && it + 1 != words.end() ? *(it + 1) : "";
  }

  std::string Preset(const std::string& list, const std::string& kind, const std::string& name) const {
    if (name.empty()) return "--preset needs a name";
    return list.find("\"" + name + "\"") == std::string::npos ? "there is no " + kind + " preset " + name : "";
  }

  std::string CheckOne(const std::string& command, fs::path& cwd) const {
    const auto words = Words(command);
    const size_t at = ProgramAt(words);
    if (at >= words.size()) return "no program";
    const std::string& program = words[at];
    const std::vector<std::string> args(words.begin() + at + 1, words.end());
    auto has = [&](const char* option) { return std::find(args.begin(), args.end(), option) != args.end(); };
    // The files and folders it names, but what it writes.
    for (size_t i = 0; i < args.size(); ++i) {
      std::string word = args[i];
      if (word.starts_with("-")) word = word.find('=') != std::string::npos ? word.substr(word.find('=') + 1) : "";
      if (i > 0 && args[i - 1] == "--prefix") continue;
      if (word.find('/') == std::string::npos || word.starts_with("~")) continue;
      if (std::string why = Exists(cwd, word); !why.empty()) return why;
    }
    if (program == "cd") {
      if (args.size() != 1) return "cd takes one folder";
      cwd = (cwd / args[0]).lexically_normal();
      return {};
    }
    if (program == "cmake") {
      if (has("--workflow")) return Preset(workflow_, "workflow", After(args, "--preset"));
      if (has("--install")) {
        if (After(args, "--install").empty()) return {};  // named in the text, not shown with its tree
        std::string why;
        auto tree = Here(cwd, After(args, "--install"), why);
        if (tree && !fs::exists(*tree / "cmake_install.cmake")) return After(args, "--install") + " is no build tree";
        return why;
      }
      if (has("--build")) {
        if (After(args, "--build") == "--preset") return Preset(build_, "build", After(args, "--preset"));
        if (std::string target = After(args, "--target"); !target.empty() && !targets_.contains(target))
          return "the build has no target " + target;
        return {};
      }
      return Preset(configure_, "configure", After(args, "--preset"));
    }
    if (program == "ctest") {
      if (has("--preset")) return Preset(test_, "test", After(args, "--preset"));
      const bool told = has("--test-dir") || fs::path(cwd).begin() != fs::path(cwd).end() && *cwd.begin() == "build";
      if (!told) return "ctest finds the tests only in the build tree: give --test-dir or a preset";
      if (!has("-R")) return {};
      std::string why;
      auto where = Here(cwd, ".", why);
      if (!where) return why;
      const std::string listed =
          Shell("cd '" + where->string() + "' && " + Replaced(command, "build/default", kBuild.string()) + " -N 2>&1")
              .output;
      if (listed.find("Total Tests: 0") != std::string::npos || listed.find("Total Tests:") == std::string::npos)
        return "-R " + After(args, "-R") + " selects no test:\n" + listed;
      return {};
    }
    if (program == "cpack") {
      std::string why;
      auto where = Here(cwd, ".", why);
      if (where && !fs::exists(*where / "CPackConfig.cmake")) return "cpack runs in a build tree";
      return why;
    }
    if (program.find('/') != std::string::npos) {
      // A program of a build tree is one of the build's targets; any other is a file of the project.
      std::string why;
      const fs::path full = (kRoot / cwd / program).lexically_normal();
      if (full.lexically_relative(kRoot).begin()->string() == "build") {
        Here(cwd, program, why);
        if (why.empty() && !targets_.contains(full.filename().string()))
          why = "the build makes no program " + full.filename().string();
        return why;
      }
      if (::access(full.c_str(), X_OK) != 0) return program + " is no program of the project";
      return {};
    }
    return "a program this test cannot check: " + program;
  }

  std::string configure_, build_, test_, workflow_;
  std::set<std::string> targets_;
};

// The build's commands, in the blocks and in the text: the presets, targets, tests, programs and
// paths they name are there.
TEST(Docs, BuildCommandsNameWhatIsThere) {
  const BuildNames names;
  size_t seen = 0;
  int lastBlock = -1;
  fs::path cwd;  // each block's shell starts at the root; a `cd` holds for the lines after it
  for (const auto& [file, command, inText, block, whole] : DocumentedCommands()) {
    if (RunsUnitsim(command) || Words(command)[ProgramAt(Words(command))] == "gdb") continue;  // tests of their own
    if (block != lastBlock || inText) cwd.clear();
    lastBlock = block;
    ++seen;
    fs::path here = inText ? fs::path() : cwd;
    if (std::string why = names.Check(command, here); !why.empty())
      ADD_FAILURE() << file << ": " << command << ": " << why;
    if (!inText) cwd = here;
  }
  EXPECT_GT(seen, 10u);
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
