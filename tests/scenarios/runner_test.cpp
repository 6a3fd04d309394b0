// The runner's rules, against a recording target: when the unit boots and from what, what a check
// looks at, what a failed check reports, and what ends a script.
#include "statements/runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "script/keyboard_keys.h"
#include "statements/parser.h"

namespace unitsim {
namespace {

// A unit that logs what the script tells it to: each action may append lines, and every call is
// recorded as a word.
class FakeTarget final : public Target {
 public:
  // The actions and runs in the order the runner asked for them, which is what the tests compare.
  // Plain questions such as Now, Log or Screen leave no entry.
  std::vector<std::string> calls;
  std::vector<LogLine> log;
  // The key must be the exact word passed to Did, for example "camera 0". An action without an
  // entry logs nothing.
  std::map<std::string, std::vector<std::u16string>> linesFor;  // action word: the lines it logs
  std::vector<TracedRecord> device;
  // Matched against the same words. The failing action is still recorded and still logs its lines.
  std::string failing;  // an action word that fails
  // Unit time, moved on by RunFor and by a WaitForLog that finds nothing. Actions take no time, so
  // what they log in a row has the same stamp.
  uint64_t now = 0;

  // Lines are stamped with the present time and come from Backeye.exe, which is what a `from`
  // clause is matched against.
  void Did(const std::string& what) {
    calls.push_back(what);
    for (const auto& text : linesFor[what]) log.push_back(LogLine{now, 1, 1, u"Backeye.exe", text});
  }
  // Records before it decides, so a test can see in `calls` that the failing action was reached. A
  // default Status means success.
  Status Result(const std::string& what) {
    Did(what);
    return what == failing ? Status::Fail("it broke") : Status();
  }

  uint64_t Now() override { return now; }
  Status RunUntilIdle(uint64_t) override {
    calls.push_back("idle");
    return {};
  }
  void RunFor(uint64_t ms) override {
    calls.push_back("run " + std::to_string(ms));
    now += ms;
  }
  const std::vector<LogLine>& Log() override { return log; }
  void Subscribe(LogSubscriber) override {}
  size_t WaitForLog(const std::u16string& text, uint64_t timeoutMs, size_t from) override {
    calls.push_back("wait for log");
    for (size_t i = from; i < log.size(); ++i)
      if (log[i].text.find(text) != std::u16string::npos) return i;
    now += timeoutMs;
    return kNoLine;
  }
  Status Launch(const std::u16string& program, const std::u16string&) override {
    return Result("launch " + std::string(program.begin(), program.end()));
  }
  Status Message(const stmt::Message& message) override {
    return Result("message " + std::to_string(message.message.number));
  }
  std::optional<WindowState> FindWindow(const WindowRef&) override { return std::nullopt; }
  std::vector<ProcessState> Processes() override { return {}; }
  std::optional<std::u16string> MessageBoxText() override { return std::nullopt; }
  Status DismissMessageBox(std::u16string_view) override { return Result("dismiss"); }
  Status PressDialogButton(std::u16string_view) override { return Result("dismiss"); }
  Status Camera(stmt::Camera::What what) override { return Result("camera " + std::to_string(static_cast<int>(what))); }
  CameraState CameraNow() override { return {}; }
  Status SetCamera(const sim::CameraFootage& footage) override { return Result("camera source " + footage.path.string()); }
  void PollCamera() override {}
  Status Display(const stmt::Display&) override { return Result("display"); }
  Status Power(stmt::Power::What what) override { return Result("power " + std::to_string(static_cast<int>(what))); }
  std::string PinState() override { return "closed"; }
  std::vector<TracedRecord> DeviceTrace() override { return device; }
  std::vector<TracedRecord> AvInputTrace() override { return {}; }
  Status Sip(stmt::Sip::What) override { return Result("sip"); }
  std::optional<bool> PanelShown() override { return std::nullopt; }
  std::optional<KeyboardState> Keyboard() override { return keyboard; }
  Status Key(const stmt::Key& key) override {
    return Result(std::string("key ") + (key.down ? "down " : "up ") + std::to_string(key.vk));
  }
  std::optional<KeyboardState> keyboard;
  // A tap on the keyboard: the key's name, and the latches it moves as the keyboard does.
  Status Key(Point at) {
    for (const KeyInfo& key : Keys()) {
      if (key.offset.x + keyboard->origin.x != at.x || key.offset.y + keyboard->origin.y != at.y) continue;
      calls.push_back(std::string(key.name));
      if (&key == &ShiftKey())
        keyboard->shift = !keyboard->shift;
      else if (&key == &CapsLockKey())
        keyboard->capsLock = !keyboard->capsLock;
      else if (&key == &LanguageKey())
        keyboard->cyrillic = !keyboard->cyrillic;
      else if (&key == &CtrlKey())
        keyboard->ctrl = !keyboard->ctrl;
      else
        keyboard->shift = keyboard->ctrl = false;
      return {};
    }
    return Status::Fail("no key there");
  }
  Status Pen(stmt::Pen::What what, Point at) override {
    if (keyboard) return Key(at);
    return Result("pen " + std::to_string(static_cast<int>(what)) + " " + std::to_string(at.x) + "," +
                  std::to_string(at.y));
  }
  Status WriteRegistry(const RegistryPath&, const std::optional<RegistryValue>&) override { return Result("registry"); }
  std::optional<RegistryValue> ReadRegistry(const RegistryPath&) override { return std::nullopt; }
  Status WriteFile(const std::u16string&, const std::optional<std::string>&) override { return Result("file"); }
  Pixels Screen() override { return screen; }
  Pixels screen{8, 8};
};

// Takes a script through the real parser and the real Runner, with a FakeTarget in place of the
// unit. A test prepares fake_ first, calls Run, and then looks at the report, at image_ for what
// the unit was booted from, and at target_ for what it was told to do. The report should be read
// before the next Run, which replaces the runner it came from.
class RunnerTest : public testing::Test {
 protected:
  // Runs `text`; the fake is prepared by `prepare` when the unit boots.
  const RunReport& Run(std::string_view text, RunOptions options = {}) {
    ParseResult parsed = ParseScript(text, "t.scn");
    EXPECT_TRUE(parsed.ok()) << (parsed.errors.empty() ? "" : parsed.errors[0].ToString());
    script_ = std::move(parsed.script);
    runner_ = std::make_unique<Runner>(
        script_,
        [this](const sim::UnitOptions& image, sim::BootFault* fault) -> std::unique_ptr<Target> {
          // Kept before the refusal is considered, so a test could look at the image even when the
          // boot fails.
          image_ = image;
          if (refuseBoot_) {
            fault->message = "no image";
            return nullptr;
          }
          // Each boot gets a fresh copy of fake_, so one Run leaves no calls or log lines for the
          // next, and changing fake_ afterwards does not reach a unit that is already running.
          auto target = std::make_unique<FakeTarget>(fake_);
          // Not owned here: the target is handed to the runner, and this pointer is good until
          // that runner is replaced. It stays null until a boot succeeds.
          target_ = target.get();
          return target;
        },
        std::move(options));
    return runner_->Run();
  }
  // The failed checks as "line: expected / found".
  std::vector<std::string> Failures(const RunReport& report) {
    // Leaves out the source line and the time, which have a test of their own, so the expected
    // lists stay short.
    std::vector<std::string> out;
    for (const auto& failure : report.failures)
      out.push_back(std::to_string(failure.where.line) + ": " + failure.expected + " / " + failure.found);
    return out;
  }

  FakeTarget fake_;  // copied into the booted target
  FakeTarget* target_ = nullptr;
  sim::UnitOptions image_;
  bool refuseBoot_ = false;
  // Declared before runner_, so that it is destroyed after the runner that was built on it.
  Script script_;
  std::unique_ptr<Runner> runner_;
};

// The five statements before `launch` become fields of the UnitOptions and make no call on the
// target. `launch` is the first action, so it boots the unit, and the same `registry` statement
// after it turns into a call.
TEST_F(RunnerTest, SetUpMakesTheImageAndTheFirstActionBoots) {
  RunOptions options;
  options.defaultImage = ".";
  const RunReport& report =
      Run("screen 640 400\nboard no-mdk\nboard refuse-event CameraPlugIn\nregistry HKLM\\AVIN \"AvinRote\" = 2\n"
          "file \\APP\\Options.txt = \"Language=4\"\nlaunch Backeye.exe\nregistry HKLM\\AVIN \"AvinRote\" = 3\n",
          options);
  EXPECT_TRUE(report.passed());
  EXPECT_EQ(image_.screenWidth, 640);
  EXPECT_FALSE(image_.multimediaDevice);
  EXPECT_EQ(image_.refusedEvents.count(u"CameraPlugIn"), 1u);
  // The image's registry is .reg text: the short root HKLM is written in full, lines end in CRLF,
  // and the decimal 2 becomes eight hex digits.
  EXPECT_NE(image_.registry.find("[HKEY_LOCAL_MACHINE\\AVIN]\r\n\"AvinRote\"=dword:00000002"), std::string::npos);
  ASSERT_EQ(image_.files.size(), 1u);
  EXPECT_EQ(image_.files[0].second, "Language=4");
  // After boot the same statement is a write by a program, and every action is followed by a run
  // to idle.
  EXPECT_EQ(target_->calls, (std::vector<std::string>{"launch Backeye.exe", "idle", "registry", "idle"}));
}

TEST_F(RunnerTest, ABootThatFailsEndsTheScriptAtItsFirstAction) {
  refuseBoot_ = true;
  const RunReport& report = Run("note \"x\"\n\ncamera plug-in\n");
  ASSERT_TRUE(report.error.has_value());
  EXPECT_EQ(report.error->where.line, 3);
  EXPECT_EQ(report.error->message, "the unit did not boot: no image");
}

// A check sees the step: what the actions since the previous check logged. Log checks read it
// forward, each from where the previous one found its line.
TEST_F(RunnerTest, LogChecksReadTheStepForward) {
  // Plug-in logs two lines and plug-out one. The texts end in CRLF, which matters to the `whole`
  // checks below.
  fake_.linesFor["camera 0"] = {u"A\r\n", u"B\r\n"};
  fake_.linesFor["camera 1"] = {u"C\r\n"};
  struct Case {
    const char* checks;
    std::vector<std::string> failures;
  };
  // In the third case B is found on the second line, so A now lies behind the reading place and
  // the report says that it came earlier. In the fourth, `whole` compares the full line, so "A"
  // does not equal "A\r\n", and A was already taken, which leaves one line to list. In the fifth,
  // neither `no log` nor `count` moves the reading place, so the failure still lists both lines.
  const Case cases[] = {
      {"expect log \"A\"\nexpect log \"B\"\n", {}},
      {"expect log in order \"A\" \"B\"\n", {}},
      {"expect log \"B\"\nexpect log \"A\"\n",
       {"4: a line holding \"A\" / it came earlier, before the line the previous check found: 0 ms Backeye.exe: "
        "\"A\\r\\n\""}},
      {"expect log \"A\\r\\n\" whole\nexpect log \"A\" whole\n",
       {"4: a line holding \"A\" / 1 line(s) in the step that began at 0 ms, after the ones earlier checks found:\n"
        "0 ms Backeye.exe: \"B\\r\\n\""}},
      {"expect no log \"C\"\nexpect log \"B\" count 1\nexpect log \"A\" from Notepad.exe\n",
       {"5: a line holding \"A\" from Notepad.exe / 2 line(s) in the step that began at 0 ms:\n0 ms Backeye.exe: "
        "\"A\\r\\n\"\n0 ms Backeye.exe: \"B\\r\\n\""}},
      {"expect log \"A\" at 5 ms\n", {"3: \"A\" at 5 ms / 0 ms Backeye.exe: \"A\\r\\n\""}},
  };
  for (const Case& c : cases) {
    const RunReport& report = Run(std::string("launch X.exe\ncamera plug-in\n") + c.checks);
    EXPECT_EQ(Failures(report), c.failures) << c.checks;
  }
  // A note between checks leaves the step as it is.
  EXPECT_TRUE(
      Failures(Run("camera plug-in\nexpect log \"A\"\nnote \"then\"\nauto-idle on\nexpect log \"B\"\n")).empty());
  // The next action begins a new step: lines of the earlier one are no longer seen, unless asked.
  const RunReport& later =
      Run("camera plug-in\nexpect log \"A\"\ncamera plug-out\nexpect no log \"A\"\nexpect log \"C\"\n"
          "expect log \"A\" since boot\nexpect log \"A\"\n");
  EXPECT_EQ(Failures(later),
            (std::vector<std::string>{
                "7: a line holding \"A\" / no lines were written after that in the step that began at 0 ms"}));
}

// Expressions that make a backtracking matcher try every way of cutting a line return on long
// lines (the run would otherwise never end); case is ignored in every alphabet.
TEST_F(RunnerTest, RegularExpressionsMatchWithoutBacktracking) {
  std::u16string longLine(4000, u'a');
  longLine += u" Ende\r\n";
  fake_.linesFor["camera 0"] = {longLine, u"[Backeye] Has  Signal, МИР\r\n"};
  const RunReport& report =
      Run("camera plug-in\nexpect no log matches /(.+)+Z/\nexpect no log matches /(.|.)*Z/\n"
          "expect no log matches /((a*)*)*Z/\nexpect log matches /(a|aa)+ Ende$/\n"
          "expect log matches /has\\s+signal, мир/i\nexpect no log matches /мир/\n");
  EXPECT_TRUE(Failures(report).empty()) << Failures(report)[0];
  EXPECT_EQ(report.checks, 6u);
}

// The wait moves the clock to 250 ms, so the check for 100 ms fails. It is a failure and not an
// error: the script goes on, and report.error is reserved for what ends it.
TEST_F(RunnerTest, AFailedCheckSaysWhereWhatAndWhenAndTheScriptGoesOn) {
  fake_.linesFor["camera 0"] = {u"A\r\n"};
  const RunReport& report = Run("camera plug-in\nwait 250\nexpect time = 100 ms\nsuspend\n");
  ASSERT_EQ(report.failures.size(), 1u);
  EXPECT_EQ(report.failures[0].ToString(),
            "t.scn:3:1: check failed: expect time = 100 ms\n"
            "  expected: unit time 100 ms\n"
            "  found:    250 ms\n"
            "  at unit time 250 ms\n");
  EXPECT_EQ(target_->calls.back(), "idle");  // the suspend after it still ran
  // A failed check is counted like one that passes.
  EXPECT_EQ(report.checks, 1u);
  EXPECT_EQ(report.unitTime, 250u);
}

// The calls stop at "dismiss": after a failed action there is neither a run to idle nor a next
// statement, so `resume` leaves no trace.
TEST_F(RunnerTest, AnActionThatCannotBeDoneEndsTheScript) {
  fake_.failing = "dismiss";
  const RunReport& report = Run("suspend\ndismiss message-box\nresume\n");
  ASSERT_TRUE(report.error.has_value());
  EXPECT_EQ(report.error->ToString(), "t.scn:2:1: it broke (at unit time 0 ms)");
  EXPECT_EQ(target_->calls, (std::vector<std::string>{"power 0", "idle", "dismiss"}));
}

// The drag's 100 ms in 2 steps make two runs of 50 ms, with moves to the halfway point 20,10 and
// to the end 40,20, where the pen is lifted. While auto-idle is off no "idle" appears. Of the two
// at the end, one follows the double tap and the other is the `idle` statement itself.
TEST_F(RunnerTest, AutoIdleDragsAndWaits) {
  Run("auto-idle off\ntap 1 2\ndrag 0 0 to 40 20 in 100 ms steps 2\nwait 30\nauto-idle on\ndouble-tap 5 6\nidle\n");
  EXPECT_EQ(target_->calls,
            (std::vector<std::string>{"pen 0 1,2", "pen 2 0,0", "run 50", "pen 3 20,10", "run 50", "pen 3 40,20",
                                      "pen 4 40,20", "run 30", "pen 1 5,6", "idle", "idle"}));
}

// Requests are read forward like log lines: 0x20 is the second record, so CtrlCode=1 is behind it
// and is not found. The parser lets a misspelt field name such as Rotaton through, and the runner
// points out that no record has it. A `no request` that finds nothing passes.
TEST_F(RunnerTest, DeviceRequestsAreFoundInOrderAndTypedFieldsAreNamed) {
  fake_.device = {{10, {{"CtrlCode", 1}, {"Rotation", 0}}, "OPEN"},
                  {20, {{"CtrlCode", 0x20}, {"Rotation", 1}}, "CONFIG"}};
  const RunReport& report =
      Run("suspend\nexpect request CtrlCode=0x20\nexpect request CtrlCode=1\nexpect request Rotaton=1\n"
          "expect no request CtrlCode=2\n");
  EXPECT_EQ(
      Failures(report),
      (std::vector<std::string>{"3: a device request with CtrlCode=1 / none in the step that began at 0 ms after the "
                                "ones earlier checks found",
                                "4: a device request with Rotaton=1 / no record has a field named Rotaton\nnone in the "
                                "step that began at 0 ms after the ones earlier checks found"}));
}

// The first wait finds its line among those already logged and uses no time, so the 2000 ms at the
// end come from the second one alone. Running out of time is a failed check, not an error that
// ends the script.
TEST_F(RunnerTest, WaitForLogRunsTheUnitAndFailsAfterItsTime) {
  fake_.linesFor["power 0"] = {u"[Backeye]Received suspend message\r\n"};
  const RunReport& report =
      Run("auto-idle off\nsuspend\nwait for log \"suspend message\"\nwait for log \"never\" within 2 s\n");
  EXPECT_EQ(Failures(report).size(), 1u);
  EXPECT_EQ(report.failures[0].where.line, 4);
  EXPECT_EQ(report.unitTime, 2000u);
}

TEST_F(RunnerTest, WindowStatementsNeedTheInteractiveWindow) {
  const RunReport& report = Run("suspend\nclick 1 2\n");
  ASSERT_TRUE(report.error.has_value());
  EXPECT_EQ(report.error->where.line, 2);
  EXPECT_NE(report.error->message.find("needs the window of unitsim interactive"), std::string::npos);
  EXPECT_EQ(target_, nullptr);  // refused before anything ran
}

// Pixels against colours taken to the screen's 16 bits, and the screen against a picture written by
// an earlier run; a failed comparison keeps the screen as it was.
TEST_F(RunnerTest, ScreenChecksCompareOnThePanelsColours) {
  const std::string folder = testing::TempDir() + "unitsim-runner-screen";
  // Clears what an earlier run of the test left behind, so that the reference and the saved screen
  // can only come from this one.
  std::filesystem::remove_all(folder);
  // 0xF800 is full red in the 5-6-5 layout of a 16-bit pixel. Columns 0 to 3 are red and the rest
  // stay black.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 4; ++x) fake_.screen.Set(x, y, 0xF800);  // left half red
  RunOptions options;
  options.shotsFolder = folder + "/shots";
  // With this set, the comparison writes the screen as the reference and passes, which gives the
  // later runs a picture to compare with.
  options.updateReferences = true;
  const std::string compare = "suspend\nexpect screen matches \"" + folder + "/ref.png\"\n";
  ASSERT_TRUE(Run(compare, options).passed());

  // #FA0404 is at most 5 away from #FF0000 in each channel, inside the tolerance of 7. A region
  // leaves out its right and bottom edge: 0 0 4 8 covers the red columns exactly, while 0 0 8 8
  // takes in 32 black pixels, the first of them at 4 0 when read row by row.
  const RunReport& pixels =
      Run("suspend\nexpect pixel 1 1 #FF0000\nexpect pixel 1 1 #FA0404 tolerance 7\nexpect pixel 6 6 not black\n"
          "expect region 0 0 4 8 red\nexpect region 0 0 8 8 red\n");
  EXPECT_EQ(Failures(pixels),
            (std::vector<std::string>{"4: not #000000 / #000000",
                                      "6: #FF0000 / 32 of 64 pixels differ, the first at 4 0: #000000"}));

  options.updateReferences = false;
  // Changes the fake for the next boots; the reference on disk keeps the old screen.
  fake_.screen.Set(7, 7, 0xFFFF);  // one pixel of 64 differs
  // The substr drops the closing newline so that the allowance joins the same statement. One pixel
  // of 64 is 1.5625%, which is under 2%.
  EXPECT_TRUE(Run(compare.substr(0, compare.size() - 1) + " allow 2%\n", options).passed());
  // Without the allowance the same single pixel fails the check, and the screen is saved in the
  // shots folder under the reference's name with ".actual" added.
  const RunReport& changed = Run(compare, options);
  ASSERT_EQ(changed.failures.size(), 1u);
  EXPECT_NE(changed.failures[0].found.find("1 pixels (1.562%) differ; the first at 7 7 is #FFFFFF for #000000"),
            std::string::npos)
      << changed.failures[0].found;
  EXPECT_TRUE(std::filesystem::exists(folder + "/shots/ref.actual.png"));
}

// The seed alone decides where the taps fall: the same script gives the same list again after a
// new boot, and another seed gives a different one.
TEST_F(RunnerTest, MonkeyTapsAreTheSameForTheSameSeed) {
  auto taps = [&](const char* script) {
    Run(script);
    std::vector<std::string> pens;
    for (const auto& call : target_->calls)
      if (call.starts_with("pen")) pens.push_back(call);
    return pens;
  };
  const auto first = taps("seed 7\nmonkey 5 taps in 0 0 100 50 every 10 ms\n");
  EXPECT_EQ(first.size(), 5u);
  EXPECT_EQ(first, taps("seed 7\nmonkey 5 taps in 0 0 100 50 every 10 ms\n"));
  EXPECT_NE(first, taps("seed 8\nmonkey 5 taps in 0 0 100 50 every 10 ms\n"));
  for (const auto& tap : first) {
    // A call looks like "pen 0 12,34", so x starts after six characters and stoi stops at the
    // comma. The area leaves out its right and bottom edge, hence x < 100 and y < 50.
    const int x = std::stoi(tap.substr(6)), y = std::stoi(tap.substr(tap.find(',') + 1));
    EXPECT_TRUE(x >= 0 && x < 100 && y >= 0 && y < 50) << tap;
  }
}

// `type` looks at the keyboard before each key: the layer, Shift for one capital, Caps Lock for a
// run of them, a latched Ctrl let go first; the unit runs to idle after each tap.
TEST_F(RunnerTest, TypeTapsTheKeysAUserWould) {
  fake_.keyboard = KeyboardState{};
  fake_.keyboard->origin = Point{0, 319};
  fake_.keyboard->ctrl = true;
  // After each tap the unit runs to idle, or under auto-idle off for a typist's pace and no more.
  for (const auto& [setting, between] : {std::pair{"", "idle"}, std::pair{"auto-idle off\n", "run 250"}}) {
    Run(std::string(setting) + "type \"aB CDe й1\"\n");
    std::vector<std::string> keys, runs;
    for (const auto& call : target_->calls) (call.starts_with("key-") ? keys : runs).push_back(call);
    EXPECT_EQ(keys, (std::vector<std::string>{"key-ctrl", "key-a", "key-shift", "key-b", "key-space", "key-caps",
                                              "key-c", "key-d", "key-caps", "key-e", "key-space", "key-lang", "key-q",
                                              "key-1"}));
    std::vector<std::string> expected(14, between);
    if (!*setting) expected.push_back("idle");  // the settle after the action
    EXPECT_EQ(runs, expected) << setting;
  }

  fake_.keyboard.reset();
  const RunReport& hidden = Run("type \"a\"\n");
  ASSERT_TRUE(hidden.error.has_value());
  EXPECT_NE(hidden.error->message.find("no keyboard is shown"), std::string::npos);
}

TEST_F(RunnerTest, AScriptEndsAtItsTimeout) {
  const RunReport& report = Run("timeout 1 s\nsuspend\nwait 5 s\nresume\n");
  ASSERT_TRUE(report.error.has_value());
  EXPECT_EQ(report.error->ToString(),
            "t.scn:4:1: the script's timeout of 1000 ms of unit time has passed (at unit time 1000 ms)");
  EXPECT_EQ(report.unitTime, 1000u);
  // Reaching the limit exactly is allowed when no statement follows.
  EXPECT_TRUE(Run("timeout 1 s\nsuspend\nwait 1 s\n").passed());
}

}  // namespace
}  // namespace unitsim
