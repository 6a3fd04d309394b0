// The soak's invariants on hand-made histories: each must catch the broken run and pass the sound one.
#include "statements/invariants.h"

#include <gtest/gtest.h>

#include "kernel/kernel.h"
#include "kernel/sync.h"
#include "kernel/thread.h"
#include "targets/unit_target.h"
#include "unit/unit.h"

namespace unitsim {
namespace {

LogLine Line(uint32_t process, const char16_t* program, const char16_t* text) {
  LogLine line;
  line.processId = process;
  line.process = program;
  line.text = text;
  return line;
}

TracedRecord AvInput(uint32_t code) {
  TracedRecord record;
  record.fields = {{"Code", code}};
  record.description = code == 0x454 ? "AvInputNotify(0, 0x454, 0, 1)" : "AvInputNotify(0, 0x455, 0, 1)";
  return record;
}

const ProcessState kViewer{u"Backeye.exe", true, 0, 3};
const ProcessState kViewerEnded{u"Backeye.exe", false, 0, 3};
const ProcessState kPlayer{u"videoplayer.exe", true, 0, 7};
const ProcessState kPlayerEnded{u"videoplayer.exe", false, 0, 7};

const LogLine kBegin = Line(7, u"videoplayer.exe", u"[VIDEO_QUINTAR] WM_AVIN_BEGIN 0 at 10\r\n");
const LogLine kEnd = Line(7, u"videoplayer.exe", u"[VIDEO_QUINTAR] WM_AVIN_END 0 at 90\r\n");
const LogLine kTakeBack = Line(7, u"videoplayer.exe", u"[VIDEO_QUINTAR] MTK3351_AV-IN 1 at 90\r\n");
const LogLine kExitRequest = Line(3, u"Backeye.exe", u"[Backeye]------ WM_BACKEYE_EXIT --------  \r\n");
const LogLine kPlugOut = Line(3, u"Backeye.exe", u"[Backeye] XXXXXXXX---- Plug Out ----XXXXXXX\r\n");
const LogLine kShow = Line(3, u"Backeye.exe", u"[Backeye] XXXXXXXX---- Has Signal ----XXXXXXX\r\n");
const LogLine kResume = Line(3, u"Backeye.exe", u"====HandleSystemResume====\r\n");

// Each history is checked once while the viewer runs (with its window as given) and once after it
// has ended.
TEST(SoakAvIn, WhatTheViewerPromisesThePeers) {
  struct Case {
    const char* name;
    std::vector<LogLine> log;
    bool visible;
    std::string whileRunning, afterwards;
  };
  const std::string noEnd =
      "a peer got no WM_AVIN_END before the viewer exited (it logged \"[VIDEO_QUINTAR] WM_AVIN_BEGIN 0 at 10\")";
  const Case cases[] = {
      // While the viewer runs the screen is its to give back; its exit request must have done so.
      {"exit request without the end", {kBegin, kExitRequest}, true, "", noEnd},
      {"exit request, then the end", {kBegin, kExitRequest, kEnd}, true, "", ""},
      {"two begins, one end", {kBegin, kBegin, kExitRequest, kEnd}, true, "", ""},
      {"the end twice after the exit request", {kBegin, kExitRequest, kEnd, kEnd}, true,
       "a peer got WM_AVIN_END twice after the viewer's exit request (it logged \"[VIDEO_QUINTAR] WM_AVIN_END 0 at 90\")",
       ""},
      {"ends before the exit request and one after it", {kBegin, kEnd, kEnd, kExitRequest, kEnd}, true, "", ""},
      // A close from outside gives nothing back, and the viewer is made so.
      {"closed from outside", {kBegin}, true, "", ""},
      {"a line of another program", {Line(3, u"Backeye.exe", u"[Backeye] WM_AVIN_BEGIN 0 at 5\r\n"), kExitRequest}, true,
       "", ""},
      // A plug-out gives the screen back only with the window hidden.
      {"a plug-out's end, the window shown", {kBegin, kPlugOut, kEnd}, true,
       "a plug-out gave the screen back while the viewer's window still covers it (\"[VIDEO_QUINTAR] WM_AVIN_END 0 at 90\")",
       ""},
      {"a plug-out's take-back, the window shown", {kPlugOut, kTakeBack}, true,
       "a plug-out gave the screen back while the viewer's window still covers it (\"[VIDEO_QUINTAR] MTK3351_AV-IN 1 at "
       "90\")",
       ""},
      {"a plug-out's end, the window hidden", {kBegin, kResume, kPlugOut, kEnd}, false, "", ""},
      {"a show after the plug-out's end", {kBegin, kPlugOut, kEnd, kShow, kBegin}, true, "", ""},
  };
  for (const Case& c : cases) {
    AvInWatch watch;
    EXPECT_EQ(watch.Check(c.log, {}, {kViewer, kPlayer}, c.visible), c.whileRunning) << c.name;
    EXPECT_EQ(watch.Check(c.log, {}, {kViewerEnded, kPlayer}, false), c.afterwards) << c.name;
  }
}

TEST(SoakAvIn, APeerThatEndedFirstSawAllItWillSee) {
  AvInWatch watch;
  EXPECT_EQ(watch.Check({kBegin, kExitRequest}, {}, {kViewerEnded, kPlayerEnded}, false), "");
}

TEST(SoakAvIn, TheBoardLeftShowingTheInputIsCaughtAfterTheExitRequest) {
  const std::string shown = "the video input is still shown after the viewer exited (AvInputNotify(0, 0x454, 0, 1))";
  AvInWatch watch;
  EXPECT_EQ(watch.Check({kExitRequest}, {AvInput(0x454)}, {kViewer}, true), "");
  EXPECT_EQ(watch.Check({kExitRequest}, {AvInput(0x454)}, {kViewerEnded}, false), shown);
  AvInWatch sound;
  EXPECT_EQ(sound.Check({kExitRequest}, {AvInput(0x454), AvInput(0x455)}, {kViewerEnded}, false), "");
  AvInWatch closed;
  EXPECT_EQ(closed.Check({}, {AvInput(0x454)}, {kViewerEnded}, false), "");
}

TEST(SoakKeys, AKeyWithoutItsKeyUpIsCaught) {
  KeyboardState shifted;
  shifted.shift = true;
  KeyboardState plain;
  struct Case {
    const char* name;
    std::vector<uint8_t> down;
    std::optional<KeyboardState> keyboard;
    std::string broken;
  };
  const Case cases[] = {
      {"nothing down", {}, plain, ""},
      {"the pen held", {0x01}, std::nullopt, ""},
      {"Shift latched", {0x10}, shifted, ""},
      {"a letter left down", {0x41}, plain, "key 0x41 is down with no key-up and the keyboard does not show it latched"},
      {"Shift down, not latched", {0x10}, plain,
       "key 0x10 is down with no key-up and the keyboard does not show it latched"},
      {"Shift down, keyboard switched off", {0x10}, std::nullopt, "key 0x10 is down with no key-up and there is no keyboard"},
      {"Caps Lock never stays down", {0x14}, shifted,
       "key 0x14 is down with no key-up and the keyboard does not show it latched"},
  };
  for (const Case& c : cases) EXPECT_EQ(StuckKey(c.down, c.keyboard), c.broken) << c.name;
}

// What a program holds is counted while it runs and is gone once it has ended; a handle that a
// subsystem kept for it after its end (planted here) is named with its owner.
TEST(SoakLeftovers, WhatAnEndedProgramLeftIsNamedWithItsOwner) {
  sim::BootFault fault;
  std::unique_ptr<Target> unit = BootUnit(sim::UnitOptions{}, &fault);
  ASSERT_TRUE(unit) << fault.message;
  unit::Kernel& kernel = *unit::Kernel::Current();
  ASSERT_TRUE(unit->Launch(u"Notepad.exe", u"").ok());
  ASSERT_TRUE(unit->RunUntilIdle(60 * 1000).ok());
  std::shared_ptr<unit::Process> notepad;
  for (const auto& process : kernel.Processes())
    if (process->processName() == u"Notepad.exe") notepad = process;
  ASSERT_TRUE(notepad);
  const std::map<std::string, size_t> running = kernel.HeldBy(*notepad);
  EXPECT_EQ(running.count("window"), 1u);
  EXPECT_EQ(running.count("thread"), 1u);

  UnitInvariants invariants;
  PostMessageW(FindWindowW(u"Notepad", nullptr), WM_CLOSE, 0, 0);
  ASSERT_TRUE(unit->RunUntilIdle(60 * 1000).ok());
  ASSERT_TRUE(notepad->ended());
  EXPECT_TRUE(kernel.HeldBy(*notepad).empty());
  EXPECT_TRUE(unit->Leftovers().empty());
  EXPECT_EQ(invariants.Check(*unit), "");

  const unit::HandleValue planted = kernel.handles().Insert(std::make_shared<unit::Event>(false, false), notepad.get());
  char id[16];
  std::snprintf(id, sizeof id, "0x%X", notepad->id());
  const std::string left = std::string("Notepad.exe (process ") + id + "): 1 event handle";
  EXPECT_EQ(unit->Leftovers(), std::vector<std::string>{left});
  EXPECT_EQ(invariants.Check(*unit), "a program that has ended left objects behind: " + left);
  kernel.handles().Remove(planted);
}

}  // namespace
}  // namespace unitsim
