// What a CI server keeps of a run: JUnit files that stay XML whatever the scripts hold, reports
// written when the run is cancelled, traces and artifacts whose names cannot collide, and what
// the command line offers CI users (--list, --fail-fast, the slowest scripts).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "shell.h"
#include "statements/parser.h"

namespace unitsim {
namespace {

namespace fs = std::filesystem;

ShellResult Unitsim(const std::string& arguments, const std::string& folder = "") {
  return Shell((folder.empty() ? "" : "cd '" + folder + "' && ") +
               "env -u GTEST_SHARD_INDEX -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_STATUS_FILE " +
               std::string(UNITSIM_PATH) + " " + arguments + " 2>&1");
}

std::string Fixture(const char* name) { return std::string(SCENARIO_FIXTURES) + "/" + name; }

// A fresh folder of the build tree for the running test.
fs::path Scratch() {
  const fs::path folder =
      fs::path(SCENARIO_SHOTS) / "ci" / testing::UnitTest::GetInstance()->current_test_info()->name();
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

bool HaveXmllint() { return Shell("command -v xmllint >/dev/null 2>&1").status == 0; }

// Every text and name of the report is XML 1.0: a noncharacter and a control character in a failed
// check, a script whose name holds a control byte and bytes that are not UTF-8.
TEST(CiReports, JUnitIsXmlWhateverTheScriptsHold) {
  const fs::path folder = Scratch();
  const fs::path odd = folder / "na\x01me\xff\xfe.scn";
  fs::copy_file(Fixture("passes.scn"), odd);
  const fs::path report = folder / "report.xml";
  ShellResult run = Unitsim("run --no-progress --shots '" + (folder / "shots").string() + "' --junit '" +
                            report.string() + "' " + Fixture("odd_text.scn") + " '" + odd.string() + "'");
  EXPECT_EQ(run.status, 1) << run.output;
  const std::string xml = ReadHostFile(report.string()).value_or("");
  EXPECT_NE(xml.find("expect log \"not there \\uFFFE\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("na\\u0001me\\xFF\\xFE.scn"), std::string::npos) << xml;
  if (!HaveXmllint()) GTEST_SKIP() << "xmllint is not installed";
  ShellResult lint = Shell("xmllint --noout '" + report.string() + "' 2>&1");
  EXPECT_EQ(lint.status, 0) << lint.output;
  // The merged report of it stays XML too.
  const fs::path merged = folder / "merged.xml";
  ASSERT_EQ(Unitsim("junit-merge '" + report.string() + "' --junit '" + merged.string() + "'").status, 0);
  EXPECT_EQ(Shell("xmllint --noout '" + merged.string() + "' 2>&1").status, 0);
}

// unitsim started in `folder`, its output read line by line: `onStart` is called with the program's
// process id once it runs, `onLine` with each line it prints, and either may act on it (send a
// signal). The exit status is the one the program's shell reports (128 + N for a program ended by
// signal N).
ShellResult Watched(const std::string& arguments, const fs::path& folder,
                    const std::function<void(const std::string& line, pid_t pid)>& onLine,
                    const std::function<void(pid_t pid)>& onStart = {}) {
  ShellResult result;
  const std::string command = "cd '" + folder.string() +
                              "' && sh -c 'echo $$; exec env -u GTEST_SHARD_INDEX -u GTEST_TOTAL_SHARDS " +
                              std::string(UNITSIM_PATH) + " " + arguments + " 2>&1'; echo \"exit $?\"";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  pid_t pid = 0;
  while (fgets(buffer.data(), buffer.size(), pipe)) {
    std::string line = buffer.data();
    if (!pid) {
      pid = static_cast<pid_t>(std::stol(line));
      if (onStart) onStart(pid);
      continue;
    }
    if (line.starts_with("exit ")) result.status = std::stoi(line.substr(5));
    result.output += line;
    onLine(line, pid);
  }
  pclose(pipe);
  return result;
}

// The processes whose parent is `pid`.
std::vector<pid_t> Children(pid_t pid) {
  std::vector<pid_t> out;
  std::istringstream list(Shell("pgrep -P " + std::to_string(pid)).output);
  for (pid_t child; list >> child;) out.push_back(child);
  return out;
}

// Waits, within a bound far beyond what the event takes, for `done`.
bool Eventually(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool Alive(pid_t pid) { return ::kill(pid, 0) == 0 && fs::exists("/proc/" + std::to_string(pid)); }

// A folder with a script that passes at once and four that take ten minutes of the wall clock on
// real time, a step of 100 ms after the other (or in one step). Each slow one takes a screenshot
// as it begins (unitsim-shots/b/started.png), which tells the test that it runs.
fs::path SlowScripts(bool oneStep = false) {
  const fs::path folder = Scratch();
  fs::copy_file(Fixture("passes.scn"), folder / "a.scn");
  for (const char* name : {"b.scn", "c.scn", "d.scn", "e.scn"})
    std::ofstream(folder / name) << "launch Notepad.exe\nscreenshot started\n"
                                 << (oneStep ? "wait 10 min\n" : "repeat 6000\nwait 100 ms\nend\n");
  return folder;
}

bool Started(const fs::path& folder, const char* script) {
  return fs::exists(folder / "unitsim-shots" / script / "started.png");
}

// The first SIGTERM or SIGINT lets the scripts in hand finish their step: the report holds the
// scripts that passed, the interrupted ones as errors and the rest as skipped, the totals are
// printed and the status tells the signal.
TEST(CiReports, ASignalEndsTheRunWithItsReport) {
  const struct {
    int jobs;
    int signal;
    std::vector<const char*> running;  // when the signal comes
    int skipped;
  } cases[] = {{1, SIGTERM, {"b"}, 3}, {2, SIGTERM, {"b", "c"}, 2}, {1, SIGINT, {"b"}, 3}};
  for (const auto& c : cases) {
    const fs::path folder = SlowScripts();
    const std::string where = "-j " + std::to_string(c.jobs) + " signal " + std::to_string(c.signal);
    const int errors = static_cast<int>(c.running.size());
    ShellResult run = Watched("run --no-progress --clock real -j " + std::to_string(c.jobs) +
                                  " --junit report.xml a.scn b.scn c.scn d.scn e.scn",
                              folder, [&](const std::string& line, pid_t pid) {
                                if (!line.starts_with("PASS  a.scn")) return;
                                for (const char* script : c.running)
                                  ASSERT_TRUE(Eventually([&] { return Started(folder, script); })) << script;
                                ::kill(pid, c.signal);
                              });
    EXPECT_EQ(run.status, 128 + c.signal) << where << "\n" << run.output;
    EXPECT_NE(run.output.find("1 passed, 0 failed, " + std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
                              std::to_string(c.skipped) + " skipped (5 scripts"),
              std::string::npos)
        << where << "\n" << run.output;
    EXPECT_NE(run.output.find("b.scn:4:1: interrupted"), std::string::npos) << where << "\n" << run.output;
    const std::string xml = ReadHostFile((folder / "report.xml").string()).value_or("");
    EXPECT_NE(xml.find("tests=\"5\" failures=\"0\" errors=\"" + std::to_string(errors) + "\" skipped=\"" +
                       std::to_string(c.skipped) + "\""),
              std::string::npos)
        << where << "\n" << xml;
    if (HaveXmllint())
      EXPECT_EQ(Shell("xmllint --noout '" + (folder / "report.xml").string() + "' 2>&1").status, 0) << where;
  }
}

// A second signal ends the run and its workers at once, in the middle of a step of ten minutes; so
// does the run's own death: no worker goes on to write its result.
TEST(CiReports, ASecondSignalOrTheRunsDeathEndsTheWorkersAtOnce) {
  for (const int last : {SIGTERM, SIGKILL}) {
    const fs::path folder = SlowScripts(true);
    std::vector<pid_t> workers;
    ShellResult run = Watched(
        "run --no-progress --clock real -j 2 --junit report.xml b.scn c.scn d.scn", folder,
        [&](const std::string& line, pid_t pid) {
          if (line.starts_with("unitsim: SIGTERM: ")) ::kill(pid, SIGTERM);
        },
        [&](pid_t pid) {
          ASSERT_TRUE(Eventually([&] { return (workers = Children(pid)).size() == 2; }));
          ::kill(pid, last);
        });
    EXPECT_EQ(run.status, 128 + last) << run.output;
    ASSERT_EQ(workers.size(), 2u);
    for (const pid_t worker : workers) EXPECT_TRUE(Eventually([&] { return !Alive(worker); })) << worker;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      EXPECT_FALSE(entry.path().filename().string().starts_with(".result-")) << entry.path();
  }
}

// A tree of scripts as a CI user writes them: a tag or two each, and two whose screenshots' paths,
// flattened, would be one name (a/b-c and a-b/c).
fs::path Suite() {
  const fs::path folder = Scratch() / "suite";
  const std::pair<const char*, const char*> scripts[] = {
      {"a/b-c.scn", "tag smoke\n"},       {"a-b/c.scn", "tag smoke nightly\n"}, {"Boot.scn", "tag nightly\n"},
      {"camera/plug.scn", "tag camera\n"}, {"camera/turn.scn", ""},              {"keyboard/type.scn", "tag Keyboard\n"},
  };
  for (const auto& [name, tags] : scripts) {
    fs::create_directories((folder / name).parent_path());
    std::ofstream(folder / name) << tags << "launch Backeye.exe\nexpect window \"Backeye\" hidden\n";
  }
  return folder;
}

// What `--list` prints: the scripts, one a line, that the selection and the shard run.
std::string Listed(const std::string& arguments, const fs::path& folder) {
  ShellResult list = Unitsim("run --list " + arguments, folder.string());
  EXPECT_EQ(list.status, 0) << arguments << "\n" << list.output;
  return list.output;
}

// One rule for -k and --tag: each given again widens the selection, -k not-X narrows it, and the
// two options together must both select a script; -k has no case. Shards count the scripts by
// their paths whatever the order of the arguments, and --list shows what a shard runs.
TEST(CiReports, SelectionAndShardsAsCiUsersExpectThem) {
  const fs::path suite = Suite();
  const std::pair<std::string, std::string> selections[] = {
      {"-k boot suite", "suite/Boot.scn\n"},
      {"-k BOOT -k plug suite", "suite/Boot.scn\nsuite/camera/plug.scn\n"},
      {"-k keyboard suite", "suite/keyboard/type.scn\n"},
      {"--tag smoke --tag camera suite", "suite/a-b/c.scn\nsuite/a/b-c.scn\nsuite/camera/plug.scn\n"},
      {"--tag nightly -k not-boot suite", "suite/a-b/c.scn\n"},
      {"--tag smoke -k c suite", "suite/a-b/c.scn\nsuite/a/b-c.scn\n"},
      {"--tag smoke -k boot suite", ""},
  };
  for (const auto& [arguments, expected] : selections) EXPECT_EQ(Listed(arguments, suite.parent_path()), expected) << arguments;

  // Every shard's list, for the arguments in either order: the same split, each script once.
  std::string all;
  for (const char* order : {"suite/keyboard suite/camera suite/a suite/a-b suite/Boot.scn",
                            "suite/Boot.scn suite/a-b suite/a suite/camera suite/keyboard"}) {
    std::string shards;
    for (int index = 0; index < 3; ++index) {
      std::string listed = Listed("--shard " + std::to_string(index) + "/3 " + order, suite.parent_path());
      std::vector<std::string> lines;
      std::istringstream in(listed);
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      std::sort(lines.begin(), lines.end());
      EXPECT_EQ(lines.size(), 2u) << listed;
      for (const auto& line : lines) shards += std::to_string(index) + " " + line + "\n";
    }
    if (all.empty()) all = shards;
    EXPECT_EQ(shards, all) << order;
  }
  // Numbered by path, as the bytes go: Boot, a-b/c, a/b-c, camera/plug, camera/turn, keyboard/type.
  EXPECT_EQ(all,
            "0 suite/Boot.scn\n0 suite/camera/plug.scn\n1 suite/a-b/c.scn\n1 suite/camera/turn.scn\n"
            "2 suite/a/b-c.scn\n2 suite/keyboard/type.scn\n");
}

// The two scripts whose flattened names would be one give two traces, each at its screenshots'
// path; JUnit attaches what failed checks left by its place in the artifacts folder.
TEST(CiReports, TracesAndArtifactsHaveNamesOfTheirOwn) {
  const fs::path suite = Suite();
  std::ofstream(suite / "camera/turn.scn", std::ios::app) << "expect window \"Backeye\" visible\n";
  ShellResult run = Unitsim("run --no-progress -j 2 --trace out/t.json --junit out/report.xml --artifacts out/artifacts suite",
                            suite.parent_path().string());
  EXPECT_EQ(run.status, 1) << run.output;
  for (const char* trace : {"out/t/suite/a/b-c.json", "out/t/suite/a-b/c.json"})
    EXPECT_TRUE(fs::is_regular_file(suite.parent_path() / trace)) << trace;
  const std::string xml = ReadHostFile((suite.parent_path() / "out/report.xml").string()).value_or("");
  EXPECT_NE(xml.find("[[ATTACHMENT|suite/camera/turn/turn-3-expect-window.screen.png]]"), std::string::npos) << xml;
  EXPECT_TRUE(fs::is_regular_file(suite.parent_path() / "out/artifacts/suite/camera/turn/turn-3-expect-window.screen.png"));
}

// -x stops starting scripts after the first that failed, the rest skipped; --durations lists the
// slowest before the totals.
TEST(CiReports, FailFastAndTheSlowestScripts) {
  const fs::path suite = Suite();
  std::ofstream(suite / "a-b/c.scn", std::ios::app) << "expect window \"Backeye\" visible\n";
  const std::string run = "run --no-progress --shots shots --junit report.xml ";
  for (const char* option : {"-x", "--fail-fast"}) {
    ShellResult stopped = Unitsim(run + option + " suite", suite.parent_path().string());
    EXPECT_EQ(stopped.status, 1) << stopped.output;
    EXPECT_NE(stopped.output.find("SKIP  suite/keyboard/type.scn  (not run: --fail-fast stopped the run after "
                                  "suite/a-b/c.scn)"),
              std::string::npos)
        << stopped.output;
    EXPECT_NE(stopped.output.find("1 passed, 1 failed, 4 skipped (6 scripts"), std::string::npos) << stopped.output;
    const std::string xml = ReadHostFile((suite.parent_path() / "report.xml").string()).value_or("");
    EXPECT_NE(xml.find("tests=\"6\" failures=\"1\" errors=\"0\" skipped=\"4\""), std::string::npos) << xml;
  }
  ShellResult slowest = Unitsim(run + "--durations 2 suite", suite.parent_path().string());
  const size_t list = slowest.output.find("slowest 2 scripts:\n");
  ASSERT_NE(list, std::string::npos) << slowest.output;
  EXPECT_LT(list, slowest.output.find("1 failed (6 scripts")) << slowest.output;
  EXPECT_NE(slowest.output.find(" s  suite/", list), std::string::npos) << slowest.output;
}

// Headless Chromium from the system, as a CI job would open the report: a fresh profile, nothing
// fetched, and no sandbox only where it cannot have one (as root).
std::string Chromium(const std::string& what, const fs::path& page, const fs::path& profile) {
  const std::string sandbox = ::geteuid() == 0 ? " --no-sandbox" : "";
  return Shell("timeout 120 chromium --headless --disable-gpu --no-first-run --disable-background-networking "
               "--disable-component-update --disable-sync" + sandbox + " --user-data-dir='" + profile.string() +
               "' " + what + " 'file://" + fs::absolute(page).string() + "' 2>/dev/null")
      .output;
}

// The page of a run with a failing screenshot, written by each of three shards and merged from
// their JUnit reports: every script once, the failure with its step, file and line and the step's
// lines, and the three pictures, which a real browser shows from file:// with no network.
TEST(CiReports, TheHtmlReportShowsTheFailureAndMergesAcrossShards) {
  const fs::path suite = Suite();
  const fs::path here = suite.parent_path();
  std::ofstream(suite / "camera/turn.scn") << "tag camera\nlaunch Notepad.exe\nexpect screen matches \"turn.png\"\n";
  ASSERT_EQ(Unitsim("run --no-progress --update-references suite/camera/turn.scn", here.string()).status, 0);
  std::ofstream(suite / "camera/turn.scn") << "tag camera\nlaunch Backeye.exe\ncamera plug-in\ncamera picture-found\n"
                                              "expect screen matches \"turn.png\"\n";
  std::string reports;
  for (int index = 0; index < 3; ++index) {
    const std::string n = std::to_string(index);
    ShellResult shard = Unitsim("run --no-progress --shard " + n + "/3 --artifacts artifacts --trace traces/t.json "
                                "--junit shard-" + n + ".xml --html html-" + n + " suite",
                                here.string());
    EXPECT_TRUE(shard.status == 0 || shard.status == 1) << shard.output;
    EXPECT_TRUE(fs::is_regular_file(here / ("html-" + n) / "index.html")) << n;
    reports += " shard-" + n + ".xml";
  }
  ShellResult merge = Unitsim("junit-merge" + reports + " --html merged --artifacts artifacts", here.string());
  ASSERT_EQ(merge.status, 0) << merge.output;
  const fs::path page = here / "merged/index.html";
  const std::string html = ReadHostFile(page.string()).value_or("");
  for (const char* script : {"suite/Boot.scn", "suite/a-b/c.scn", "suite/a/b-c.scn", "suite/camera/plug.scn",
                             "suite/camera/turn.scn", "suite/keyboard/type.scn"}) {
    const size_t row = html.find(std::string(script) + "</");
    EXPECT_NE(row, std::string::npos) << script;
    EXPECT_EQ(html.find(std::string(">") + script + "</td>", row + 1), std::string::npos) << script << " twice";
  }
  EXPECT_NE(html.find("id=\"total-pass\">5 passed"), std::string::npos);
  EXPECT_NE(html.find("id=\"total-fail\">1 failed"), std::string::npos);
  EXPECT_NE(html.find("at <code>suite/camera/turn.scn:5</code>, step <code>expect screen matches &quot;turn.png&quot;</code>"),
            std::string::npos);
  EXPECT_NE(html.find("Has Signal"), std::string::npos) << "the step's lines";
  EXPECT_NE(html.find("<a href=\"../traces/t/suite/camera/turn.json\">trace</a>"), std::string::npos);
  EXPECT_NE(html.find("<a href=\"../artifacts/suite/camera/turn/\">artifacts</a>"), std::string::npos);
  EXPECT_EQ(html.find("http"), std::string::npos) << "the page reaches for the network";

  if (Shell("command -v chromium >/dev/null 2>&1").status != 0) GTEST_SKIP() << "chromium is not installed";
  const std::string dom = Chromium("--dump-dom", page, here / "profile");
  EXPECT_NE(dom.find("data-pictures=\"3\""), std::string::npos) << "the browser did not show the three pictures";
  for (const char* label : {"alt=\"expected\"", "alt=\"found\"", "alt=\"difference\""})
    EXPECT_NE(dom.find(label), std::string::npos) << label;
  Chromium("--window-size=1280,1250 --screenshot='" + (here / "report.png").string() + "'", page, here / "profile");
  EXPECT_TRUE(fs::is_regular_file(here / "report.png"));
}

}  // namespace
}  // namespace unitsim
