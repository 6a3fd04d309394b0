// The window procedure as a user and the other programs see it: taps, the show with each of the
// other video programs, taking the picture down, the power key and the exit.
#include "viewer_fixture.h"

#include <algorithm>

#include "gdi/color.h"
#include "gdi/screen.h"
#include "kernel/text.h"
#include "windows/inspect.h"

namespace {

using Lines = std::vector<std::u16string>;

constexpr UINT kCameraPlugOut = WM_USER + 4;
constexpr UINT kCameraSignal = WM_USER + 7;

TEST_F(ViewerTest, AShowTakesTheScreenTopmostAndNotifiesOnce) {
  Boot();
  StartViewer();
  const size_t av = AvMark();
  EXPECT_FALSE(Visible());
  Picture();
  // Shown normally, the window is activated and so already in the foreground: it is raised to the
  // topmost band only when something else kept the foreground.
  EXPECT_TRUE(Visible());
  EXPECT_TRUE(Foreground());
  // A second picture while shown notifies nothing more; the loss notifies the end once.
  Picture();
  unit().camera().PictureLost();
  Settle();
  EXPECT_FALSE(Visible());
  EXPECT_EQ(AvCodes(av), (std::vector<uint32_t>{0x454, 0x455}));
}

TEST_F(ViewerTest, ADoubleTapTurnsThePictureOnce) {
  Boot();
  StartViewer();
  Picture();
  const size_t device = DeviceMark();
  DoubleTap(100, 240);
  EXPECT_EQ(Codes(device), "STOP OPEN CONFIG RUN");
  EXPECT_EQ(Stored(TEXT("AvinRote")), 1u);
}

TEST_F(ViewerTest, InStandbyATapDoesNothingAtAll) {
  Boot();
  StartViewer();
  unit().camera().PlugIn();
  Picture();
  Send(kPowerKey);  // standby: the pin stops, the window keeps its visibility
  EXPECT_TRUE(Visible());
  // Another window takes the foreground; the tap must not take it back.
  HWND taskbar = Taskbar();
  ShowWindow(taskbar, SW_SHOW);
  SetForegroundWindow(taskbar);
  Settle();
  const size_t device = DeviceMark(), log = LogMark();
  unit().RunFor(600);
  Tap(100, 240);
  EXPECT_EQ(DeviceMark(), device);
  EXPECT_TRUE(ViewerLines(log).empty());
  EXPECT_FALSE(Foreground());
  EXPECT_EQ(Stored(TEXT("AvinRote")), 0u);
}

TEST_F(ViewerTest, SignalWhileSuspendedOnlyLogsAndNotifies) {
  Boot();
  StartViewer();
  unit().Suspend();
  Settle();
  const size_t log = LogMark(), device = DeviceMark(), av = AvMark();
  Send(kCameraSignal);  // as another program may post it
  EXPECT_EQ(ViewerLines(log), Lines{u"[Backeye] XXXXXXXX---- Has Signal ----XXXXXXX\r\n"});
  EXPECT_EQ(DeviceMark(), device);
  EXPECT_FALSE(Visible());
  EXPECT_EQ(AvCodes(av), std::vector<uint32_t>{0x454});
}

TEST_F(ViewerTest, TakingDownWithNothingShown) {
  struct Case {
    const char* what;
    void (*event)(sim::CameraDriver&);
    Lines lines;
    const char* codes;
    Lines peers;
  };
  const Case cases[] = {
      // Plug-out acts only on a running picture.
      {"plug-out", [](sim::CameraDriver& c) { c.PlugOut(); }, {u"[Backeye] XXXXXXXX---- Plug Out ----XXXXXXX\r\n"}, "",
       {}},
      // Signal loss stops, hides and tells the others whatever was shown.
      {"signal loss", [](sim::CameraDriver& c) { c.PictureLost(); }, {u"[Backeye] XXXXXXXX---- NO Signal ----XXXXXXX\r\n"},
       "STOP", {u"[VIDEO_QUINTAR] WM_AVIN_END 0", u"[VIDEO_QUINTAR] MTK3351_AV-IN 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Boot();
    StartViewer();
    StartPeer(u"videoplayer.exe");
    const size_t log = LogMark(), device = DeviceMark(), av = AvMark();
    c.event(unit().camera());
    Settle();
    EXPECT_EQ(ViewerLines(log), c.lines);
    EXPECT_EQ(Codes(device), c.codes);
    EXPECT_EQ(PeerLines(log), c.peers);
    EXPECT_TRUE(AvCodes(av).empty());
    EXPECT_FALSE(Visible());
  }
}

TEST_F(ViewerTest, TakingDownARunningPicture) {
  struct Case {
    const char* what;
    void (*event)(sim::CameraDriver&);
    uint32_t stopReason;
  };
  const Case cases[] = {{"plug-out", [](sim::CameraDriver& c) { c.PlugOut(); }, 0},
                        {"signal loss", [](sim::CameraDriver& c) { c.PictureLost(); }, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Boot();
    StartViewer();
    StartPeer(u"mobiletv.exe");
    Picture();
    const size_t log = LogMark(), device = DeviceMark(), av = AvMark();
    c.event(unit().camera());
    Settle();
    EXPECT_EQ(Codes(device), "STOP");
    EXPECT_EQ(Requests(device)[0]["KeepAlive"], 1u);
    EXPECT_EQ(Requests(device)[0]["StopReason"], c.stopReason);
    EXPECT_FALSE(Visible());
    EXPECT_FALSE(unit().kernel().Get<unit::gdi::Screen>().video().shown());
    // The player takes the screen back on the second notice.
    EXPECT_EQ(PeerLines(log), (Lines{u"[MERIDOX] WM_AVIN_END 0", u"[MERIDOX] MTK3351_AV-IN 1",
                                     u"[MERIDOX] DirectDraw start"}));
    EXPECT_EQ(AvCodes(av), std::vector<uint32_t>{0x455});
  }
}

TEST_F(ViewerTest, ThePowerKeyWithoutASignalOnlyLogs) {
  Boot();
  StartViewer();
  const size_t log = LogMark(), device = DeviceMark();
  Send(kPowerKey);
  EXPECT_EQ(ViewerLines(log), Lines{u"[Backeye]------ POWERKEY_DETECT --------  \r\n"});
  EXPECT_EQ(DeviceMark(), device);
}

TEST_F(ViewerTest, TheShowTellsEachRunningProgram) {
  struct Case {
    std::vector<std::u16string_view> peers;
    Lines records;  // what the peers recorded of the show, in order
    bool cmmbLine;
  };
  const Case cases[] = {
      {{}, {}, false},
      {{u"videoplayer.exe"}, {u"[VIDEO_QUINTAR] WM_AVIN_BEGIN 0"}, false},
      {{u"mobiletv.exe"}, {u"[MERIDOX] MTK3351_AV-IN 0", u"[MERIDOX] DirectDraw stop"}, true},
      {{u"mobiledata.exe"}, {u"[TOLVANE] WM_AVIN_BEGIN 0"}, false},
      // Broadcasts reach every program: with the video player and the mobile-data program both
      // receive both WM_AVIN_BEGIN (in an order between the two that the programs decide).
      {{u"videoplayer.exe", u"mobiledata.exe"},
       {u"[VIDEO_QUINTAR] WM_AVIN_BEGIN 0", u"[TOLVANE] WM_AVIN_BEGIN 0", u"[VIDEO_QUINTAR] WM_AVIN_BEGIN 0",
        u"[TOLVANE] WM_AVIN_BEGIN 0"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.peers.size());
    Boot();
    StartViewer();
    for (auto peer : c.peers) StartPeer(peer);
    const size_t log = LogMark(), device = DeviceMark();
    Picture();
    Lines records = PeerLines(log), expected = c.records;
    if (c.peers.size() > 1) {
      std::sort(records.begin(), records.end());
      std::sort(expected.begin(), expected.end());
    }
    EXPECT_EQ(records, expected);
    EXPECT_EQ(Logged(u"[Backeye] CMMB Player is Running.\r\n", log), c.cmmbLine);
    EXPECT_FALSE(Logged(u"MP4 Player is Running", log));  // only after a suspend
    EXPECT_EQ(Codes(device), "SHOW OPEN CONFIG RUN");
    if (c.peers.empty()) {
      // Straight to the window and the device: no wait at all.
      EXPECT_EQ(Requests(device)[0].time, *TimeOf(u"Has Signal", log));
    }
  }
}

TEST_F(ViewerTest, ExitStopsDrawsItsNoticeAndGivesTheTaskbarBack) {
  Boot();
  StartViewer();
  Picture();
  const size_t log = LogMark(), device = DeviceMark();
  const uint64_t asked = unit().Now();
  PostMessageW(Window(), kExit, 0, 0);
  unit().RunFor(100);
  EXPECT_EQ(ViewerLines(log), (Lines{u"[Backeye]------ WM_BACKEYE_EXIT --------  \r\n",
                                     u"Received exit message, exit now \r\n"}));
  EXPECT_EQ(Codes(device), "STOP");
  // The picture is down and the notice is drawn centred in the top line of the window.
  const unit::gdi::Surface screen = unit::windows::Screenshot();
  int inked = 0, left = 800, right = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 800; ++x)
      if (screen.At(x, y) != screen.At(0, 0)) {
        ++inked;
        left = std::min(left, x);
        right = std::max(right, x);
      }
  EXPECT_GT(inked, 100);
  EXPECT_NEAR((left + right) / 2, 400, 8);
  EXPECT_EQ(screen.At(400, 300), screen.At(0, 0));  // nothing below the top line
  EXPECT_FALSE(IsWindowVisible(Taskbar()));

  Settle();
  EXPECT_TRUE(IsWindowVisible(Taskbar()));
  EXPECT_EQ(Window(), nullptr);
  EXPECT_GE(unit().Now(), asked + 500);
  for (const auto& process : unit().kernel().Processes())
    if (process->processName() == u"Backeye.exe") EXPECT_TRUE(process->ended());
}

// A picture that took the screen gives it back on exit, after the pin is stopped, as a loss of
// signal does; an exit with nothing to give back tells nobody.
TEST_F(ViewerTest, ExitGivesTheScreenBackWhenThePictureHadIt) {
  struct Case {
    const char* what;
    bool picture, powerKey;
    Lines records;
    std::vector<uint32_t> codes;
  };
  const Lines givenBack = {u"[MERIDOX] WM_AVIN_END 0", u"[MERIDOX] MTK3351_AV-IN 1", u"[MERIDOX] DirectDraw start"};
  const Case cases[] = {
      {"picture shown", true, false, givenBack, {0x455}},
      // The power key stopped the pin but left the screen taken.
      {"after the power key", true, true, givenBack, {0x455}},
      {"nothing shown", false, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Boot();
    StartViewer();
    StartPeer(u"mobiletv.exe");
    if (c.picture) Picture();
    if (c.powerKey) Send(kPowerKey);
    const size_t log = LogMark(), device = DeviceMark(), av = AvMark();
    PostMessageW(Window(), kExit, 0, 0);
    Settle();
    EXPECT_EQ(Codes(device), "STOP");
    EXPECT_EQ(PeerLines(log), c.records);
    EXPECT_EQ(AvCodes(av), c.codes);
    if (!c.records.empty()) {
      EXPECT_LE(Requests(device)[0].time, *TimeOf(u"[MERIDOX] WM_AVIN_END", log));
    }
    EXPECT_EQ(Window(), nullptr);
  }
}

// A resume takes the picture down without a word to the others: it stops the pin and hides the
// window. A plug-out after it finds no running picture and does not act, but gives the others the
// screen back, and the exit then tells them nothing more. Where the window still covers the screen
// (the power key, a turn whose open failed, a suspend) such a plug-out tells nobody, and the exit
// gives the screen back, once.
TEST_F(ViewerTest, TheScreenComesBackOnceThePictureIsReallyDown) {
  using Step = void (*)(ViewerTest&);
  struct Case {
    const char* what;
    Step show, takeDown, plugOut;  // plugOut null: none before the exit
    bool givenBackByPlugOut;
  };
  const Step picture = [](ViewerTest& t) { t.Picture(); };
  const Step cameraPlugOut = [](ViewerTest& t) {
    t.unit().camera().PlugOut();
    t.Settle();
  };
  const Step resume = [](ViewerTest& t) {
    t.unit().Suspend();
    t.Settle();
    t.unit().Resume();
    t.Settle();
  };
  const Case cases[] = {
      {"resume, plug-out, exit", picture, resume, cameraPlugOut, true},
      {"resume, exit", picture, resume, nullptr, false},
      {"power key, plug-out, exit", picture, [](ViewerTest& t) { t.Send(kPowerKey); }, cameraPlugOut, false},
      // The camera has no picture: the show's open fails, and so does the turn's, which leaves
      // the pin stopped and the window shown.
      {"failed opens, plug-in and plug-out, exit", [](ViewerTest& t) { t.Send(kCameraSignal); },
       [](ViewerTest& t) {
         const size_t device = t.DeviceMark();
         t.Tap(100, 240);
         EXPECT_EQ(t.Codes(device), "STOP OPEN! STOP");
       },
       [](ViewerTest& t) {
         t.unit().camera().PlugIn();
         t.Settle();
         t.unit().camera().PlugOut();
         t.Settle();
       },
       false},
      // The camera's events are dropped while suspended; another program may still post the message.
      {"suspend, plug-out message, exit", picture,
       [](ViewerTest& t) {
         t.unit().Suspend();
         t.Settle();
       },
       [](ViewerTest& t) { t.Send(kCameraPlugOut); }, false},
  };
  const Lines givenBack = {u"[MERIDOX] DirectDraw start", u"[MERIDOX] MTK3351_AV-IN 1", u"[MERIDOX] WM_AVIN_END 0",
                           u"[VIDEO_QUINTAR] MTK3351_AV-IN 1", u"[VIDEO_QUINTAR] WM_AVIN_END 0"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Boot();
    StartViewer();
    StartPeer(u"videoplayer.exe");
    StartPeer(u"mobiletv.exe");
    const auto sorted = [this](size_t from) {
      Lines lines = PeerLines(from);
      std::sort(lines.begin(), lines.end());
      return lines;
    };
    const size_t shown = LogMark();
    c.show(*this);
    ASSERT_EQ(sorted(shown), (Lines{u"[MERIDOX] DirectDraw stop", u"[MERIDOX] MTK3351_AV-IN 0",
                                    u"[MERIDOX] WM_AVIN_BEGIN 0", u"[VIDEO_QUINTAR] MTK3351_AV-IN 0",
                                    u"[VIDEO_QUINTAR] WM_AVIN_BEGIN 0"}));
    ASSERT_TRUE(Visible());
    c.takeDown(*this);
    const size_t taken = LogMark();
    if (c.plugOut) {
      const size_t device = DeviceMark();
      c.plugOut(*this);
      EXPECT_TRUE(Logged(u"[Backeye] XXXXXXXX---- Plug Out ----XXXXXXX\r\n", taken));
      EXPECT_EQ(Codes(device), "");
      EXPECT_EQ(sorted(taken), c.givenBackByPlugOut ? givenBack : Lines{});
      EXPECT_EQ(Visible(), !c.givenBackByPlugOut);
    }
    const size_t exit = LogMark();
    PostMessageW(Window(), kExit, 0, 0);
    Settle();
    EXPECT_EQ(sorted(exit), c.givenBackByPlugOut ? Lines{} : givenBack);
    EXPECT_EQ(Window(), nullptr);
  }
}

// A loss of signal while the exit waits to end the program still stops the pin and hides the
// window; when the exit has given the screen back, the others do not hear of it again.
TEST_F(ViewerTest, ALossDuringTheExitGivesTheScreenBackOnlyOnce) {
  for (const bool picture : {true, false}) {
    SCOPED_TRACE(picture ? "picture shown" : "nothing shown");
    Boot();
    StartViewer();
    StartPeer(u"videoplayer.exe");
    StartPeer(u"mobiletv.exe");
    if (picture) Picture();
    const size_t log = LogMark(), av = AvMark();
    PostMessageW(Window(), kExit, 0, 0);
    unit().RunFor(100);
    ASSERT_TRUE(Logged(u"Received exit message, exit now \r\n", log));
    unit().camera().PictureLost();
    Settle();
    ASSERT_TRUE(Logged(u"[Backeye] XXXXXXXX---- NO Signal ----XXXXXXX\r\n", log));
    // From the exit when it had something to give back, else from the loss, as always.
    for (const char16_t* peer : {u"VIDEO_QUINTAR", u"MERIDOX"}) {
      const std::u16string tag = std::u16string(u"[") + peer + u"] ";
      EXPECT_EQ(Count(tag + u"WM_AVIN_END 0", log), 1u) << unit::ToUtf8(tag);
      EXPECT_EQ(Count(tag + u"MTK3351_AV-IN 1", log), 1u) << unit::ToUtf8(tag);
    }
    EXPECT_EQ(AvCodes(av), picture ? std::vector<uint32_t>{0x455} : std::vector<uint32_t>{});
    EXPECT_EQ(Window(), nullptr);
  }
}

// The exit waits half a second before the program ends; a picture event in that time shows
// nothing and takes the screen from nobody.
TEST_F(ViewerTest, APictureDuringTheExitStartsNoShow) {
  Boot();
  StartViewer();
  StartPeer(u"videoplayer.exe");
  const size_t log = LogMark(), av = AvMark();
  PostMessageW(Window(), kExit, 0, 0);
  unit().RunFor(100);
  ASSERT_TRUE(Logged(u"Received exit message, exit now \r\n", log));
  unit().camera().PictureFound();
  Settle();
  EXPECT_FALSE(Logged(u"Has Signal", log));
  EXPECT_TRUE(PeerLines(log).empty());
  EXPECT_TRUE(AvCodes(av).empty());
  EXPECT_EQ(Window(), nullptr);
}

}  // namespace
