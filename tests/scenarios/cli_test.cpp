// `unitsim` as a tester runs it: its command line, its exit status and what it prints.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "footage/footage.h"
#include "options.h"

namespace unitsim {
namespace {

struct Result {
  int status = -1;
  std::string output;
};

Result Unitsim(const std::string& arguments) {
  Result result;
  const std::string command = std::string(UNITSIM_PATH) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string Fixture(const char* name) { return std::string(SCENARIO_FIXTURES) + "/" + name; }

TEST(CommandLine, RefusesWhatItCannotUse) {
  const std::pair<std::vector<std::string>, const char*> refused[] = {
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"run"}, "'run' needs at least one scenario file"},
      {{"run", "a.scn", "--clock", "fast"}, "--clock is virtual or real, not 'fast'"},
      {{"run", "a.scn", "--seed"}, "--seed needs a value"},
      {{"run", "a.scn", "--seed=x1"}, "--seed takes a number"},
      {{"run", "a.scn", "--log=yes"}, "--log takes no value"},
      {{"demo", "a.scn"}, "'demo' takes no files"},
      {{"run", "a.scn", "--script", "b.scn"}, "belong to 'interactive'"},
      {{"interactive", "--scale", "9"}, "--scale is 1 to 4"},
      {{"check", "a.scn", "--log"}, "'check' runs nothing"},
      {{"run", "a.scn", "-x"}, "unknown option '-x'"},
      {{"check", "a.scn", "-k", "x"}, "-k and --tag belong to 'run'"},
      {{"run", "a.scn", "--interactive"}, "--interactive belongs to 'check'"},
      {{"run", "a.scn", "-k"}, "-k needs a value"},
      {{"run", "a.scn", "--camera-once"}, "go with --camera FILE"},
      {{"run", "a.scn", "--camera", "a.png", "--camera-standard", "secam"}, "pal or ntsc, not 'secam'"},
      {{"demo", "--camera", "/dev/video0"}, "'interactive' on real time only"},
      {{"interactive", "--camera", "/dev/video0", "--clock", "virtual"}, "'interactive' on real time only"},
      {{"check", "a.scn", "--camera", "a.png"}, "'check' runs nothing"},
  };
  for (const auto& [args, message] : refused) {
    auto parsed = ParseCommandLine(args);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << args[0];
    EXPECT_NE(std::get<std::string>(parsed).find(message), std::string::npos) << std::get<std::string>(parsed);
  }
  auto line = std::get<CommandLine>(
      ParseCommandLine({"interactive", "--clock=virtual", "--scale", "2", "--quit-after", "500"}));
  EXPECT_EQ(line.clock, unit::ClockMode::Virtual);
  EXPECT_EQ(line.scale, 2);
  EXPECT_EQ(line.quitAfterMs, 500u);
}

TEST(Unitsim, HelpOnEveryCommand) {
  for (const char* command : {"demo", "run", "check", "interactive"}) {
    Result help = Unitsim(std::string(command) + " --help");
    EXPECT_EQ(help.status, 0) << command;
    EXPECT_NE(help.output.find(std::string("usage: unitsim ") + command), std::string::npos) << help.output;
  }
  EXPECT_EQ(Unitsim("--help").status, 0);
  Result none = Unitsim("");
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.output.find("commands:"), std::string::npos);
  EXPECT_EQ(Unitsim("frobnicate").status, 2);
}

TEST(Unitsim, TheCameraFilmsTheFileOfTheCommandLine) {
  const auto folder = footage::Folder("cli_camera");
  // Five frames at ten a second, frame k green 60 k (footage.h).
  ASSERT_EQ(footage::WriteVideo(folder / "clip.avi", 160, 128, 5, 10), "");
  const auto script = folder / "frames.scn";
  std::FILE* file = std::fopen(script.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("launch Backeye.exe\n"
             "camera plug-in\n"
             "auto-idle off\n"
             "camera picture-found\n"
             "wait 350 ms\n"
             "# Frame 3: green 180 over the dark top-left quarter, with red and blue at the bottom right.\n"
             "expect pixel 200 120 #00B400 tolerance 40\n"
             "expect pixel 600 360 #FFB4FF tolerance 40\n"
             "wait 100 ms\n"
             "expect pixel 200 120 #00F000 tolerance 40\n"
             "wait 100 ms\n"
             "expect pixel 200 120 black tolerance 40\n",
             file);
  std::fclose(file);
  const std::string shots = " --no-progress --shots " + (folder / "shots").string() + " ";
  Result run = Unitsim("run" + shots + "--camera " + (folder / "clip.avi").string() + " " + script.string());
  EXPECT_EQ(run.status, 0) << run.output;
  // The test picture has no such frames.
  EXPECT_EQ(Unitsim("run" + shots + script.string()).status, 1);

  Result missing = Unitsim("run" + shots + "--camera " + (folder / "none.png").string() + " " + script.string());
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.output.find("unitsim: --camera " + (folder / "none.png").string() + ": no such file"),
            std::string::npos)
      << missing.output;
  std::filesystem::remove_all(folder);
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs(text.c_str(), file);
  std::fclose(file);
}

TEST(Unitsim, AScriptNamesItsFootageBesideItAndHearsOfOneThatCannotBeShown) {
  const auto folder = footage::Folder("cli_camera_source");
  std::filesystem::create_directories(folder / "scripts");
  ASSERT_EQ(footage::WriteVideo(folder / "scripts" / "clip.mkv", 160, 128, 5, 10), "");
  WriteText(folder / "scripts" / "once.scn",
            "camera source \"clip.mkv\" once\n"
            "launch Backeye.exe\n"
            "camera plug-in\n"
            "auto-idle off\n"
            "camera picture-found\n"
            "wait 250 ms\n"
            "expect pixel 200 120 #007800 tolerance 40\n"
            "expect no log \"NO Signal\"\n"
            "idle\n"
            "expect log \"NO Signal\"\n"
            "# Back to the test picture, which the pin shows at once: the F's stem is white.\n"
            "camera source default\n"
            "camera picture-found\n"
            "wait 100 ms\n"
            "expect region 130 100 170 370 white\n");
  WriteText(folder / "scripts" / "broken.scn",
            "launch Backeye.exe\n"
            "camera source \"none.png\"\n");
  WriteText(folder / "scripts" / "missing.scn", "registry HKLM\\AVIN \"AvinRote\" = dword:1\ncamera source \"none.png\"\n");
  // Run from another folder: the footage is found beside the script.
  const std::string shots = " --no-progress --shots " + (folder / "shots").string() + " ";
  Result once = Unitsim("run" + shots + (folder / "scripts" / "once.scn").string());
  EXPECT_EQ(once.status, 0) << once.output;
  for (const char* name : {"broken.scn", "missing.scn"}) {
    const std::string script = (folder / "scripts" / name).string();
    Result run = Unitsim("run" + shots + script);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(script + ":2:1: " + (folder / "scripts" / "none.png").string() + ": no such file"),
              std::string::npos)
        << run.output;
  }
  std::filesystem::remove_all(folder);
}

TEST(Unitsim, RunReportsEachScriptAndFailsWhenOneFails) {
  Result run = Unitsim(std::string("run --no-progress --shots ") + SCENARIO_SHOTS + " " + Fixture("passes.scn") + " " +
                       Fixture("fails.scn") + " " + Fixture("bad_syntax.scn"));
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("PASS  " + Fixture("passes.scn")), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("FAIL  " + Fixture("fails.scn") + "  (1 failed;"), std::string::npos) << run.output;
  // A failed check: the place, the statement, what was expected, what was found, the unit time.
  EXPECT_NE(run.output.find(Fixture("fails.scn") + ":6:1: check failed: expect window \"Backeye\" visible\n"
                                                   "  expected: window \"Backeye\" visible\n"
                                                   "  found:    hidden (not visible)\n"
                                                   "  at unit time "),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find(Fixture("bad_syntax.scn") + ":3:8: unknown unit of time 'parsecs'"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("3 scripts: 1 passed, 2 failed"), std::string::npos) << run.output;

  Result pass = Unitsim(std::string("run --no-progress --shots ") + SCENARIO_SHOTS + " " + Fixture("passes.scn"));
  EXPECT_EQ(pass.status, 0) << pass.output;
}

TEST(Unitsim, CheckReadsWithoutRunning) {
  Result check = Unitsim("check " + Fixture("passes.scn") + " " + Fixture("bad_syntax.scn"));
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.output.find("OK    " + Fixture("passes.scn")), std::string::npos) << check.output;
  EXPECT_NE(check.output.find("FAIL  " + Fixture("bad_syntax.scn") + "  (2 errors)"), std::string::npos)
      << check.output;
}

TEST(Unitsim, CheckRefusesTheWindowsStatementsOutsideIt) {
  Result check = Unitsim("check " + Fixture("window.scn"));
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.output.find(Fixture("window.scn") + ":4:1: 'click' needs the window of unitsim interactive"),
            std::string::npos)
      << check.output;
  Result window = Unitsim("check --interactive " + Fixture("window.scn"));
  EXPECT_EQ(window.status, 0) << window.output;
}

// -k takes a part of the file name or a tag, --tag a tag; the others are not run.
TEST(Unitsim, RunSelectsScriptsByNameAndTag) {
  const std::string run = std::string("run --no-progress --shots ") + SCENARIO_SHOTS + " ";
  const std::string both = Fixture("passes.scn") + " " + Fixture("fails.scn");
  Result byName = Unitsim(run + "-k pass " + both);
  EXPECT_EQ(byName.status, 0) << byName.output;
  EXPECT_NE(byName.output.find("2 scripts: 1 passed, 0 failed, 1 not selected"), std::string::npos) << byName.output;
  Result byNot = Unitsim(run + "-k not-fail " + both);
  EXPECT_EQ(byNot.status, 0) << byNot.output;
  Result byTag = Unitsim(run + "--tag slow " + both + " " + Fixture("window.scn"));
  EXPECT_EQ(byTag.status, 1) << byTag.output;  // the tagged script is for the window
  EXPECT_NE(byTag.output.find("FAIL  " + Fixture("window.scn")), std::string::npos) << byTag.output;
  EXPECT_NE(byTag.output.find("2 not selected"), std::string::npos) << byTag.output;
  Result help = Unitsim("help statements");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("type \"text\""), std::string::npos) << help.output;
}

}  // namespace
}  // namespace unitsim
