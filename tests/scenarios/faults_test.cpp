// `unitsim` under bad input, faults and kills: scripts and images that name things outside the
// unit, files the host cannot hold, interrupted runs. Each run gets a temporary folder of its own
// (TMPDIR), so that what a run leaves there can be seen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "files/whole_file.h"
#include "shell.h"
#include "statements/screenshots.h"
#include "unit/private_folder.h"
#include "unit/unit.h"

namespace unitsim {
namespace {

namespace fs = std::filesystem;

using Result = ShellResult;

class Faults : public testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("TEST_TMPDIR");
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // The build tree's temporary folder, wherever the test is started from.
    folder_ = fs::absolute(base ? base : SCENARIO_TMPDIR) / (std::string("faults-") + info->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "temp");
  }

  // Writes a file of the test's folder.
  fs::path Write(const std::string& name, const std::string& text) {
    const fs::path path = folder_ / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Runs unitsim with the test's temporary folder.
  Result Unitsim(const std::string& arguments) {
    return Shell("TMPDIR=" + (folder_ / "temp").string() + " " + UNITSIM_PATH + " " + arguments + " 2>&1");
  }
  Result Run(const fs::path& script) {
    return Unitsim("run --no-progress --shots " + (folder_ / "shots").string() + " " + script.string());
  }

  // What runs left in the temporary folder.
  std::vector<std::string> Left() {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder_ / "temp")) out.push_back(entry.path().filename().string());
    return out;
  }

  // An image: the default one's registry and storage, with changes.
  fs::path Image(const std::string& name) {
    const fs::path image = folder_ / name;
    fs::copy(sim::DefaultImage(), image, fs::copy_options::recursive);
    return image;
  }

  fs::path folder_;
};

TEST_F(Faults, StoragePathsStayInsideTheUnit) {
  const std::string longName(300, 'a');
  const std::pair<std::string, std::string> cases[] = {
      {"file \\..\\x = \"escape\"", "\\..\\x: not a path on the unit"},
      {"file /../../d/f = \"x\"", "/../../d/f: not a path on the unit"},
      {"file \\..\\x delete", "\\..\\x: not a path on the unit"},
      {"file \\APP\\C:x = \"x\"", "not a path on the unit"},
      {"file \\APP\\Options.txt\\x = \"under a file\"", "\\APP\\Options.txt is a file, not a folder"},
      {"file \\APP = \"a folder\"", "\\APP: a folder, not a file"},
      {"file \\APP delete", "\\APP: a folder; only files are deleted"},
      {"file \\" + longName + " = \"x\"", "longer than 259 characters"},
      {"file \\" + std::string(6000, 'd') + "\\f = \"x\"", "longer than 259 characters"},
      // Short enough for the unit, too long for the host's file system (two bytes a letter there).
      {"file \\" +
           [] {
             std::string name;
             for (int i = 0; i < 130; ++i) name += "\u00e9";
             return name;
           }() +
           " = \"x\"",
       "File name too long"},
  };
  for (const auto& [line, message] : cases) {
    // As set-up, the boot fails at the line; after boot, the action fails at its line.
    for (const bool afterBoot : {false, true}) {
      const std::string script = afterBoot ? "boot\nnote \"\"\n" + line + "\n" : "note \"\"\n" + line + "\nboot\n";
      const Result run = Run(Write("paths.scn", script));
      EXPECT_EQ(run.status, afterBoot ? 1 : 3) << line;
      const std::string where = (folder_ / "paths.scn").string() + (afterBoot ? ":3:1: " : ":2:1: ");
      EXPECT_NE(run.output.find(where), std::string::npos) << line << "\n" << run.output;
      EXPECT_NE(run.output.find(message), std::string::npos) << line << "\n" << run.output;
    }
  }
  // Nothing was written beside the storage copies, and the copies are gone.
  EXPECT_EQ(Left(), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(folder_ / "x"));
}

TEST_F(Faults, RegistrySetUpThatCannotBeAppliedIsAnErrorAtItsLine) {
  const std::string key(256, 'k');
  const fs::path script = Write("registry.scn",
                                "registry HKLM\\AVIN \"AvinRote\" = 2\n"
                                "registry HKLM\\" +
                                    key +
                                    " \"x\" = 1\n"
                                    "launch Backeye.exe\n"
                                    "registry HKLM\\" +
                                    key + " \"x\" = 1\n");
  const std::string where = script.string() + ":2:1: the unit cannot boot with this value: key name longer than 255";
  for (const char* command : {"check ", "run --no-progress "}) {
    const Result result = Unitsim(command + script.string());
    EXPECT_EQ(result.status, 3) << command;
    EXPECT_NE(result.output.find(where), std::string::npos) << result.output;
  }
  // After boot the same value is a program's call, which the registry refuses at its line.
  const Result run = Run(Write("late.scn", "launch Backeye.exe\nregistry HKLM\\" + key + " \"x\" = 1\n"));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("late.scn:2:1: cannot open the key (error 87)"), std::string::npos) << run.output;
}

TEST_F(Faults, AnImageThatCannotBootSaysWhere) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& image)> spoil;
    std::string message;  // with the image's path in front
  };
  const fs::path outside = Write("outside/secret.txt", "secret");
  const Case cases[] = {
      {"truncated",
       [](const fs::path& image) {
         // Cut in the middle of the first key's name.
         std::ifstream in(image / "registry.reg", std::ios::binary);
         const std::string text(std::istreambuf_iterator<char>(in), {});
         fs::resize_file(image / "registry.reg", text.find("[HKEY_") + 10);
       },
       "/registry.reg:"},
      {"corrupt",
       [](const fs::path& image) { std::ofstream(image / "registry.reg", std::ios::app) << "[HKEY_NOWHERE\\x]\r\n"; },
       "/registry.reg:"},
      {"no-registry", [](const fs::path& image) { fs::remove(image / "registry.reg"); }, " has no registry.reg"},
      {"no-storage", [](const fs::path& image) { fs::remove_all(image / "storage"); }, " has no storage/ folder"},
      {"link-out", [&](const fs::path& image) { fs::create_symlink(outside.parent_path(), image / "storage/APP/out"); },
       "/storage/APP/out: a link that leads out of the storage"},
      {"absolute-link",
       [](const fs::path& image) {
         fs::create_symlink(fs::absolute(image / "storage/APP/Options.txt"), image / "storage/abs");
       },
       "/storage/abs: a link that leads out of the storage"},
      {"dangling", [](const fs::path& image) { fs::create_symlink("nowhere", image / "storage/APP/gone"); },
       "/storage/APP/gone: a link that leads nowhere"},
      {"loop",
       [](const fs::path& image) {
         fs::create_symlink("b", image / "storage/a");
         fs::create_symlink("a", image / "storage/b");
       },
       "/storage/a: a link that leads nowhere"},
      {"fifo", [](const fs::path& image) { ::mkfifo((image / "storage/APP/pipe").c_str(), 0644); },
       "/storage/APP/pipe: a FIFO, not a file or a folder"},
      {"device", [](const fs::path& image) { fs::create_symlink("/dev/zero", image / "storage/zero"); },
       "/storage/zero: a link that leads out of the storage"},
      // The image's own entries are held to the same rule.
      {"storage-out",
       [&](const fs::path& image) {
         fs::remove_all(image / "storage");
         fs::create_symlink(fs::relative(outside.parent_path(), image), image / "storage");
       },
       "/storage: a link that leads out of the image"},
      {"registry-absolute",
       [&](const fs::path& image) {
         fs::rename(image / "registry.reg", outside.parent_path() / "registry.reg");
         fs::create_symlink(fs::absolute(outside.parent_path() / "registry.reg"), image / "registry.reg");
       },
       "/registry.reg: a link that leads out of the image"},
  };
  for (const Case& c : cases) {
    const fs::path image = Image(c.name);
    c.spoil(image);
    const fs::path script =
        Write(std::string(c.name) + ".scn", "image \"" + image.string() + "\"\nlaunch Backeye.exe\n");
    const Result run = Run(script);
    EXPECT_EQ(run.status, 3) << c.name;
    EXPECT_NE(run.output.find(script.string() + ":2:1: the unit did not boot: " + image.string() + c.message),
              std::string::npos)
        << c.name << "\n"
        << run.output;
  }
  EXPECT_EQ(Left(), std::vector<std::string>{});
}

TEST_F(Faults, ALinkInsideTheStorageIsKeptAsALink) {
  const fs::path image = Image("inside");
  fs::create_symlink("APP/Options.txt", image / "storage/options");
  const Result run = Run(
      Write("inside.scn", "image \"" + image.string() + "\"\nlaunch Backeye.exe\nexpect window \"Backeye\" hidden\n"));
  EXPECT_EQ(run.status, 0) << run.output;
}

TEST_F(Faults, ScriptsAndReferencesBeyondTheirLimitsAreRefusedUnread) {
  // A script larger than a script with its includes may be.
  const fs::path big = folder_ / "big.scn";
  {
    std::ofstream out(big);
    const std::string line = "wait 1\n";
    for (size_t written = 0; written <= (4u << 20); written += line.size()) out << line;
  }
  Result run = Run(big);
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.output.find(big.string() + ": larger than 4 MB"), std::string::npos) << run.output;

  // A reference picture whose header says 30000 x 30000 is not decoded: only its header is there.
  const unsigned char header[] = {0x89, 'P',  'N',  'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I',  'H',  'D',  'R', 0,
                                  0,    0x75, 0x30, 0,   0,    0x75, 0x30, 8,    2, 0, 0, 0,  0xB5, 0x8B, 0x5E, 0x28};
  std::ofstream(folder_ / "huge.png", std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
  run = Run(Write("huge.scn", "boot\nexpect screen matches \"huge.png\"\n"));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("found:    a picture of 800 x 480, the file holds 30000 x 30000"), std::string::npos)
      << run.output;
  // A FIFO where the reference should be is not opened.
  ::mkfifo((folder_ / "fifo.png").c_str(), 0644);
  run = Run(Write("fifo.scn", "boot\nexpect screen matches \"fifo.png\"\n"));
  EXPECT_NE(run.output.find("it cannot be read"), std::string::npos) << run.output;
}

TEST_F(Faults, ScriptsOfOtherFoldersNeverShareAFolderOfScreenshotsOrArtifacts) {
  // Same-named scripts, each with a screen of its own size and a check that fails, and a script
  // named as the folder of others.
  Write("viewer/boot.scn", "boot\nscreenshot \"screen\"\nexpect process Notepad.exe running\n");
  Write("keyboard/boot.scn", "screen 320 240\nboot\nscreenshot \"screen\"\nexpect process Notepad.exe running\n");
  Write("viewer.scn", "screen 240 160\nboot\nscreenshot \"screen\"\nexpect process Notepad.exe running\n");
  auto runIn = [&](const std::string& folder, const std::string& arguments) {
    return Shell("cd " + (folder_ / folder).string() + " && TMPDIR=" + (folder_ / "temp").string() + " " +
                 UNITSIM_PATH + " run --no-progress " + arguments + " 2>&1");
  };
  auto width = [](const fs::path& picture) {
    const auto size = PictureSize(picture);
    return size ? size->first : 0;
  };
  // Runs one after the other into one folder, and one run of them all, give the same folders.
  for (const std::string& shots : {"apart", "together"}) {
    if (shots == "apart") {
      for (const char* script : {"viewer/boot.scn", "keyboard/boot.scn", "viewer/boot.scn", "viewer.scn"})
        EXPECT_EQ(runIn("", "--shots apart " + std::string(script)).status, 1) << script;
    } else {
      EXPECT_EQ(runIn("", "--shots together viewer keyboard viewer.scn").status, 1);
    }
    const fs::path pictures = folder_ / shots, artifacts = folder_ / (shots + "-artifacts");
    EXPECT_EQ(width(pictures / "viewer/boot/screen.png"), 800) << shots;
    EXPECT_EQ(width(pictures / "keyboard/boot/screen.png"), 320) << shots;
    EXPECT_EQ(width(pictures / "viewer/screen.png"), 240) << shots;
    // The artifacts of each: viewer.scn's leave the folder of viewer/boot.scn alone.
    EXPECT_EQ(width(artifacts / "viewer/boot/boot-3-expect-process.screen.png"), 800) << shots;
    EXPECT_EQ(width(artifacts / "keyboard/boot/boot-4-expect-process.screen.png"), 320) << shots;
    EXPECT_EQ(width(artifacts / "viewer/viewer-4-expect-process.screen.png"), 240) << shots;
  }
  // A script outside the current folder has its whole path.
  fs::create_directories(folder_ / "elsewhere");
  EXPECT_EQ(runIn("elsewhere", "--shots shots ../keyboard/boot.scn").status, 1);
  EXPECT_EQ(width(folder_ / "elsewhere/shots" / fs::absolute(folder_).lexically_normal().relative_path() /
                  "keyboard/boot/screen.png"),
            320);
  // Only whole files: no temporary names are left.
  for (const auto& entry : fs::recursive_directory_iterator(folder_ / "apart"))
    if (entry.is_regular_file()) EXPECT_EQ(entry.path().filename(), "screen.png");
}

TEST_F(Faults, AFileIsWrittenWholeOrNotAtAll) {
  const fs::path file = Write("out/reference.png", "the old picture");
  // A writer that fails halfway leaves the old file and nothing else.
  const std::string error = unit::WriteWhole(file, [](const fs::path& temporary) {
    std::ofstream(temporary) << "half";
    return false;
  });
  EXPECT_EQ(error, "cannot write " + file.string());
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the old picture");
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
  EXPECT_EQ(unit::WriteWhole(file, "the new picture"), "");
  std::ifstream again(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), "the new picture");
  EXPECT_NE(unit::WriteWhole(folder_ / "out", "x").find("it is a folder"), std::string::npos);
}

// A process that makes a storage copy in the test's temporary folder and ends without removing it,
// at once or when `release` is closed; the copy's folder in the temporary folder.
std::string CopyOfAProcess(const fs::path& temp, pid_t* child, int* release) {
  int made[2], hold[2];
  if (pipe(made) != 0 || pipe(hold) != 0) return "";
  *child = fork();
  if (*child == 0) {
    close(made[0]);
    close(hold[1]);
    setenv("TMPDIR", temp.c_str(), 1);
    std::string error;
    const std::string folder = sim::MakePrivateFolder(&error).parent_path().filename().string();
    (void)!write(made[1], folder.data(), folder.size());
    close(made[1]);
    char c;
    (void)!read(hold[0], &c, 1);
    _exit(0);
  }
  close(made[1]);
  close(hold[0]);
  std::string folder;
  char c;
  while (read(made[0], &c, 1) == 1) folder.push_back(c);
  close(made[0]);
  *release = hold[1];
  return folder;
}

TEST_F(Faults, StorageCopiesOfEndedProcessesAreRemovedAndThoseOfLiveOnesKept) {
  const fs::path temp = folder_ / "temp";
  // One process lives on while the first run starts; the other ends at once.
  pid_t ended = 0, living = 0;
  int endedRelease = -1, livingRelease = -1;
  const std::string held = CopyOfAProcess(temp, &living, &livingRelease);
  const std::string gone = CopyOfAProcess(temp, &ended, &endedRelease);
  ASSERT_FALSE(held.empty());
  ASSERT_FALSE(gone.empty());
  close(endedRelease);
  waitpid(ended, nullptr, 0);
  ASSERT_TRUE(fs::exists(temp / gone / "storage"));
  // A folder that only looks alike (something in it, and no lock), one of a process id that runs
  // but holds no lock on it (the id was given again to another process), and the empty folder of a
  // run killed as it removed its copy.
  fs::create_directories(temp / "unit-storage-other");
  std::ofstream(temp / "unit-storage-other/notes.txt") << "not a copy";
  fs::create_directories(temp / "unit-storage-Emptied");
  fs::create_directories(temp / ("unit-storage-" + std::to_string(getppid()) + "-GhIjKl/storage"));
  std::ofstream(temp / ("unit-storage-" + std::to_string(getppid()) + "-GhIjKl/lock"));
  const fs::path script = Write("passes.scn", "launch Backeye.exe\n");
  Result run = Run(script);
  EXPECT_EQ(run.status, 0) << run.output;
  auto left = Left();
  std::vector<std::string> kept{held, "unit-storage-other"};
  std::sort(left.begin(), left.end());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(left, kept);

  // Once its process has ended, the next run removes the live one's copy too.
  close(livingRelease);
  waitpid(living, nullptr, 0);
  run = Run(script);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(Left(), std::vector<std::string>{"unit-storage-other"});
}

// However a run is interrupted, its storage copy goes with it: SIGHUP ends it at once; the first
// SIGINT or SIGTERM lets the step in hand finish (a script of short steps then ends with 128 + the
// signal), and a second one ends a step that would go on for ten minutes.
TEST_F(Faults, AnInterruptedRunTakesItsStorageCopyWithIt) {
  const fs::path steps = Write("steps.scn", "boot\nnote \"ready\"\nrepeat 6000\nwait 100 ms\nend\n");
  const fs::path long_ = Write("long.scn", "boot\nnote \"ready\"\nwait 600 s\n");
  const struct {
    int number;
    const fs::path* script;
    bool twice;
  } cases[] = {{SIGHUP, &long_, false}, {SIGINT, &steps, false}, {SIGTERM, &steps, false},
               {SIGINT, &long_, true},  {SIGTERM, &long_, true}};
  for (const auto& c : cases) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    if (child == 0) {
      dup2(out[1], STDOUT_FILENO);
      dup2(out[1], STDERR_FILENO);
      close(out[0]);
      setenv("TMPDIR", (folder_ / "temp").c_str(), 1);
      execl(UNITSIM_PATH, UNITSIM_PATH, "run", "--no-progress", "--log", "--clock", "real", c.script->c_str(), nullptr);
      _exit(127);
    }
    close(out[1]);
    // Read up to `text`, which the run prints once it is where the test wants it.
    std::string seen;
    auto until = [&](const char* text) {
      char ch;
      while (seen.find(text) == std::string::npos && read(out[0], &ch, 1) == 1) seen.push_back(ch);
      return seen.find(text) != std::string::npos;
    };
    // The note comes once the unit has booted, with its storage copy.
    ASSERT_TRUE(until("-- ready")) << seen;
    EXPECT_EQ(Left().size(), 1u);
    kill(child, c.number);
    if (c.twice) {
      ASSERT_TRUE(until("a second signal stops at once")) << seen;
      kill(child, c.number);
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(out[0]);
    if (c.twice || c.number == SIGHUP)
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.number) << c.number;
    else
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + c.number) << c.number << " " << status;
    EXPECT_EQ(Left(), std::vector<std::string>{}) << c.number;
  }
}

// Runs killed where their storage copy is half removed or a picture half written, again and
// again: the next run removes what they left, and nothing of its own.
TEST_F(Faults, KilledRunsLeaveNoCopiesOrTemporariesAfterTheNextRun) {
  const fs::path script = Write("shot.scn", "boot\nscreenshot \"a.png\"\n");
  const fs::path shots = folder_ / "shots";
  auto temporaries = [&] {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(shots))
      if (entry.path().filename().string().find(".part-") != std::string::npos) out.push_back(entry.path().string());
    return out;
  };
  const std::string options = " run --no-progress --shots " + shots.string() + " --trace " +
                              (folder_ / "t.json").string() + " " + script.string() + " 2>&1";
  for (int round = 0; round < 3; ++round)
    for (const char* point : {"copy.storage-removed", "copy.lock-removed", "write.renaming"}) {
      Result run = Shell("exec env UNIT_FAULT_AT=" + std::string(point) + " TMPDIR=" + (folder_ / "temp").string() +
                         " " + UNITSIM_PATH + options);
      EXPECT_EQ(run.status, -1) << point << ": the run ended by itself\n" << run.output;
      EXPECT_FALSE(Left().empty() && temporaries().empty()) << point << ": the kill left nothing to clean";
      run = Shell("TMPDIR=" + (folder_ / "temp").string() + " " + UNITSIM_PATH + options);
      EXPECT_EQ(run.status, 0) << point << "\n" << run.output;
      EXPECT_EQ(Left(), std::vector<std::string>{}) << point;
      EXPECT_EQ(temporaries(), std::vector<std::string>{}) << point;
    }
}

TEST_F(Faults, AUnitKeptInAStateFolderBootsAsItWasLeftAndTheImageIsNeverWritten) {
  const fs::path image = Image("image");
  auto read = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string registry = read(image / "registry.reg");
  const fs::path state = folder_ / "state";
  const std::string options = "run --no-progress --image " + image.string() + " --state " + state.string() + " ";
  // The first run starts from the image; what its programs change is saved at shutdown.
  Result run = Unitsim(options + Write("change.scn",
                                       "launch Backeye.exe\nregistry HKLM\\AVIN \"AvinRote\" = 2\n"
                                       "file \\APP\\Note.txt = \"kept\"\n")
                                     .string());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(read(state / "unit/storage/APP/Note.txt"), "kept");
  // The second boots from the saved unit.
  run = Unitsim(options + Write("again.scn", "boot\nexpect registry HKLM\\AVIN \"AvinRote\" = 2\n").string());
  EXPECT_EQ(run.status, 0) << run.output;
  // The viewer's own orientation, turned by a tap, is there after the next boot.
  run = Unitsim(options + Write("turn.scn",
                                "launch Backeye.exe\ncamera plug-in\ncamera picture-found\n"
                                "tap 100 240\nexit-request\n")
                              .string());
  EXPECT_EQ(run.status, 0) << run.output;
  run = Unitsim(options + Write("turned.scn", "launch Backeye.exe\nexpect log \"m_Rotate=3\"\n").string());
  EXPECT_EQ(run.status, 0) << run.output;
  // The image is as it was, and nothing but the saved unit is in the state folder.
  EXPECT_EQ(read(image / "registry.reg"), registry);
  EXPECT_FALSE(fs::exists(image / "storage/APP/Note.txt"));
  std::vector<std::string> kept;
  for (const auto& entry : fs::directory_iterator(state)) kept.push_back(entry.path().filename().string());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"lock", "unit"}));
  // A unit that did not boot saves nothing over what was kept.
  run = Unitsim(options + Write("broken.scn", "file \\..\\x = \"x\"\nboot\n").string());
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(read(state / "unit/storage/APP/Note.txt"), "kept");
}

// A save ended at each of its steps, by a kill or by a signal that the save outlives: the state
// is the old unit or the new one, whole, and the next run boots from it and removes what the
// interrupted save left.
TEST_F(Faults, ASaveCutShortAtAnyStepLeavesTheOldUnitOrTheNewWhole) {
  const fs::path image = Image("image");
  auto read = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  struct Case {
    const char* point;
    const char* signal;
    const char* kept;  // what the state holds after it
  };
  const Case cases[] = {
      {"save.folder", "KILL", "old"},       {"save.registry", "KILL", "old"},
      {"save.storage", "KILL", "old"},      {"save.record", "KILL", "old"},
      {"save.synced", "KILL", "old"},       {"save.exchanged", "KILL", "new"},
      {"save.state-synced", "KILL", "new"}, {"save.storage", "TERM", "new"},
      {"save.exchanged", "TERM", "new"},    {"save.folder", "INT", "new"},
  };
  // Each save writes its word into a file and its number into the registry.
  auto change = [&](const std::string& name, const std::string& word, int number) {
    return Write(name, "launch Backeye.exe\nfile \\APP\\Note.txt = \"" + word + "\"\nregistry HKLM\\AVIN \"AvinRote\" = " +
                           std::to_string(number) + "\n");
  };
  const fs::path keep = change("new.scn", "new", 2);
  const fs::path check = Write("check.scn", "boot\nexpect registry HKLM\\AVIN \"AvinRote\" = dword:2\n");
  for (const Case& c : cases) {
    const std::string where = std::string(c.point) + ":" + c.signal;
    const bool kept = c.kept == std::string("new");
    const fs::path state = folder_ / "state";
    fs::remove_all(state);
    const std::string options = "run --no-progress --image " + image.string() + " --state " + state.string() + " ";
    Result run = Unitsim(options + change("old.scn", "old", 1).string());
    ASSERT_EQ(run.status, 0) << run.output;
    run = Shell("exec env UNIT_FAULT_AT=" + where + " TMPDIR=" + (folder_ / "temp").string() + " " + UNITSIM_PATH +
                " " + options + keep.string() + " 2>&1");
    // Killed, the run ends there; told to stop, it finishes the save and ends with 128 + the signal.
    const int status = c.signal == std::string("KILL") ? -1 : 128 + (c.signal == std::string("TERM") ? SIGTERM : SIGINT);
    EXPECT_EQ(run.status, status) << where << "\n" << run.output;
    EXPECT_EQ(read(state / "unit/storage/APP/Note.txt"), c.kept) << where;
    EXPECT_EQ(read(state / "unit/storage/APP/Options.txt"), read(image / "storage/APP/Options.txt")) << where;
    const std::string value = kept ? "\"AvinRote\"=dword:00000002" : "\"AvinRote\"=dword:00000001";
    EXPECT_NE(read(state / "unit/registry.reg").find(value), std::string::npos) << where;
    // The next run takes what is there and leaves nothing of the save that was cut short.
    run = Unitsim(options + check.string());
    EXPECT_EQ(run.status, kept ? 0 : 1) << where << "\n" << run.output;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(state)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"lock", "unit"})) << where;
    EXPECT_EQ(Left(), std::vector<std::string>{}) << where;
  }
}

// Whatever a command was to write and could not ends it with 3 and says what was lost, also
// when every check passed. A path below a plain file is one that no user can write.
TEST_F(Faults, AnOutputThatCannotBeWrittenFailsTheRun) {
  const fs::path file = Write("plain.txt", "a file, not a folder");
  const std::string nowhere = (file / "out").string();
  const fs::path passes = Write("passes.scn", "launch Backeye.exe\n");
  const fs::path shot = Write("shot.scn", "boot\nscreenshot \"a.png\"\n");
  const fs::path state = folder_ / "state";
  const std::string keep = " --state " + state.string() + " ";
  struct Case {
    std::string arguments;
    std::string message;
  };
  const Case cases[] = {
      {"run --no-progress --trace " + nowhere + "/t.json " + passes.string(),
       passes.string() + ": not written: the trace: cannot make the folder " + nowhere},
      {"run --no-progress --shots " + nowhere + " " + shot.string(), "cannot make the folder " + nowhere},
      {"demo --quiet --no-progress --trace " + nowhere + "/t.json", "unitsim: --trace: cannot make the folder " + nowhere},
      {"demo --quiet --no-progress --shots " + nowhere, "cannot make the folder " + nowhere},
      {"interactive --clock virtual --script " + passes.string() + " --trace " + nowhere + "/t.json",
       "unitsim: --trace: cannot make the folder " + nowhere},
      {"interactive --clock virtual --script " + passes.string() + " --gif " + nowhere + "/a.gif",
       nowhere + "/a.gif: cannot write the GIF"},
      {"run --no-progress --state " + nowhere + " " + passes.string(), "cannot make the state folder " + nowhere},
      {"env UNIT_FAULT_AT=save.synced:FAIL run --no-progress" + keep + passes.string(),
       passes.string() + ": not written: the unit was not kept in " + state.string() + ": cannot sync"},
      {"env UNIT_FAULT_AT=save.synced:FAIL interactive --clock virtual --script " + passes.string() + keep,
       "unitsim: the unit was not kept in " + state.string() + ": cannot sync"},
  };
  for (const Case& c : cases) {
    std::string command = c.arguments;
    // The variable goes before the program.
    std::string env;
    if (command.starts_with("env ")) {
      env = command.substr(4, command.find(' ', 4) - 4) + " ";
      command = command.substr(command.find(' ', 4) + 1);
    }
    const Result run = Shell("env SDL_VIDEODRIVER=dummy " + env + "TMPDIR=" + (folder_ / "temp").string() + " " +
                             UNITSIM_PATH + " " + command + " 2>&1");
    EXPECT_EQ(run.status, 3) << command << "\n" << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << command << "\n" << run.output;
    // What was saved before stays as it was.
    EXPECT_FALSE(fs::exists(state / "unit")) << command;
  }
}

// A state is one run's at a time, and keeps to the image it began as unless told to start again.
TEST_F(Faults, AStateIsHeldByOneRunAndBootsOnlyItsOwnImage) {
  const fs::path first = Image("first");
  const fs::path second = Image("second");
  const fs::path state = folder_ / "state";
  const std::string keep = "run --no-progress --state " + state.string() + " ";
  const fs::path change = Write("change.scn", "launch Backeye.exe\nregistry HKLM\\AVIN \"AvinRote\" = 2\n");
  const fs::path kept = Write("kept.scn", "boot\nexpect registry HKLM\\AVIN \"AvinRote\" = dword:2\n");
  Result run = Unitsim(keep + "--image " + first.string() + " " + change.string());
  ASSERT_EQ(run.status, 0) << run.output;

  // Another image: refused, naming both; told to start again, it boots that image and keeps it.
  run = Unitsim(keep + "--image " + second.string() + " " + kept.string());
  EXPECT_EQ(run.status, 3) << run.output;
  EXPECT_NE(run.output.find(kept.string() + ":2:1: the unit did not boot: the unit kept in " + state.string() +
                            " began as the image " + fs::canonical(first).string() + ", not " +
                            fs::canonical(second).string() + " (--reset-state starts it again from this image)"),
            std::string::npos)
      << run.output;
  run = Unitsim(keep + "--reset-state --image " + second.string() + " " + kept.string());
  EXPECT_EQ(run.status, 1) << run.output;  // the image's own value
  run = Unitsim(keep + "--image " + second.string() + " " + kept.string());
  EXPECT_EQ(run.status, 1) << run.output;  // booted from the second image's save, which was not changed
  run = Unitsim(keep + "--image " + first.string() + " " + kept.string());
  EXPECT_EQ(run.status, 3) << run.output;

  // While one run holds the state, a second is refused with the first one named.
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  // Steps of 100 ms, so that the SIGTERM below ends it after the step in hand.
  const fs::path holds = Write("holds.scn", "boot\nnote \"ready\"\nrepeat 6000\nwait 100 ms\nend\n");
  const pid_t holder = fork();
  if (holder == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    setenv("TMPDIR", (folder_ / "temp").c_str(), 1);
    execl(UNITSIM_PATH, UNITSIM_PATH, "run", "--no-progress", "--log", "--clock", "real", "--image", second.c_str(),
          "--state", state.c_str(), holds.c_str(), nullptr);
    _exit(127);
  }
  close(out[1]);
  std::string seen;
  char c;
  while (seen.find("-- ready") == std::string::npos && read(out[0], &c, 1) == 1) seen.push_back(c);
  run = Unitsim(keep + "--image " + second.string() + " " + kept.string());
  kill(holder, SIGTERM);
  waitpid(holder, nullptr, 0);
  close(out[0]);
  EXPECT_EQ(run.status, 3) << run.output;
  EXPECT_NE(run.output.find("the state folder " + state.string() + " is in use by process " + std::to_string(holder) +
                            " (" + UNITSIM_PATH + " run --no-progress --log"),
            std::string::npos)
      << run.output;
  // Once it has ended, the state is free again.
  run = Unitsim(keep + "--image " + second.string() + " " + change.string());
  EXPECT_EQ(run.status, 0) << run.output;
}

TEST_F(Faults, ASoakThatBreaksTheUnitWritesTheFewestStepsThatShowIt) {
  // An image whose registry names no input method: the panel refuses to show.
  const fs::path image = Image("no-input-method");
  std::ofstream(image / "registry.reg", std::ios::binary | std::ios::trunc) << "REGEDIT4\r\n";
  const fs::path out = folder_ / "soak";
  const Result soak =
      Unitsim("soak --no-progress --seed 7 --runs 1 --steps 200 --image " + image.string() + " --out " + out.string());
  EXPECT_EQ(soak.status, 1) << soak.output;
  EXPECT_NE(soak.output.find("FAIL  seed 7: 'sip on' failed"), std::string::npos) << soak.output;
  std::ifstream in(out / "soak-seed-7.scn");
  std::string script(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(script.find("\nimage \"" + image.string() + "\"\nsip off\nexpect invariants\nsip on\n"),
            std::string::npos)
      << script;
  // The script shows the same fault on `unitsim run`.
  const Result run = Run(out / "soak-seed-7.scn");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("the input panel refused"), std::string::npos) << run.output;
  // Steps that cannot be written are a soak that did not do its job.
  const fs::path nowhere = Write("plain.txt", "a file, not a folder") / "soak";
  const Result lost =
      Unitsim("soak --no-progress --seed 7 --runs 1 --steps 200 --image " + image.string() + " --out " + nowhere.string());
  EXPECT_EQ(lost.status, 3) << lost.output;
  EXPECT_NE(lost.output.find("cannot make the folder " + nowhere.string()), std::string::npos) << lost.output;
}

// The check that the soak writes after every step fails a script as it failed the soak, once: here
// a peer told to let go of the screen by someone other than the viewer, and not given it back when
// the viewer exits on request.
TEST_F(Faults, ExpectInvariantsFailsWhereTheUnitBroke) {
  const Result run = Run(Write("let-go.scn",
                               "peer start video-player\nlaunch Backeye.exe\npost broadcast WM_AVIN_BEGIN\n"
                               "expect invariants\nexit-request\nexpect invariants\nexpect invariants\n"));
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("let-go.scn:6:1: check failed: expect invariants\n"
                            "  expected: the unit's invariants held\n"
                            "  found:    a peer got no WM_AVIN_END before the viewer exited (it logged "
                            "\"[VIDEO_QUINTAR] WM_AVIN_BEGIN 0 at 0\")"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("(1 failed; 3 checks"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace unitsim
