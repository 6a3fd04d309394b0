// The driver event threads as the drivers meet them: each camera event's message and what it does
// to the signal flag, the order of events signalled together, events while suspended, the
// DirectDraw flags the show path waits on, and the tear-down on exit.
#include "viewer_fixture.h"

#include "kernel/text.h"

namespace {

// Whether the viewer holds a signal: the power key stops the pin only then.
bool SignalPresent(ViewerTest& t) {
  const size_t device = t.DeviceMark();
  t.Send(kPowerKey);
  return t.Codes(device) == "STOP";
}

TEST_F(ViewerTest, EachCameraEventGivesItsMessageAndSignalFlag) {
  struct Case {
    const char* what;
    void (*before)(sim::CameraDriver&);
    void (*event)(sim::CameraDriver&);
    std::vector<std::u16string> lines;
    bool signalPresent;
  };
  const Case cases[] = {
      {"plug-in", nullptr, [](sim::CameraDriver& c) { c.PlugIn(); },
       {u"[Backeye] XXXXXXXX---- Plug In ----XXXXXXX\r\n"}, true},
      {"picture", nullptr, [](sim::CameraDriver& c) { c.PictureFound(); },
       {u"[Backeye] XXXXXXXX---- Has Signal ----XXXXXXX\r\n", u"***CAMERA get image event!! ***\n\r"}, true},
      {"plug-out after a plug-in", [](sim::CameraDriver& c) { c.PlugIn(); }, [](sim::CameraDriver& c) { c.PlugOut(); },
       {u"[Backeye] XXXXXXXX---- Plug Out ----XXXXXXX\r\n"}, false},
      // The loss of a picture leaves the flag as it was.
      {"loss after a plug-in", [](sim::CameraDriver& c) { c.PlugIn(); },
       [](sim::CameraDriver& c) { c.PictureLost(); }, {u"[Backeye] XXXXXXXX---- NO Signal ----XXXXXXX\r\n"}, true},
      {"loss", nullptr, [](sim::CameraDriver& c) { c.PictureLost(); },
       {u"[Backeye] XXXXXXXX---- NO Signal ----XXXXXXX\r\n"}, false},
      {"resume event", nullptr, [](sim::CameraDriver& c) { c.SignalResume(); }, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Boot();
    StartViewer();
    if (c.before) c.before(unit().camera());
    Settle();
    const size_t log = LogMark();
    c.event(unit().camera());
    Settle();
    EXPECT_EQ(ViewerLines(log), c.lines);
    EXPECT_EQ(SignalPresent(*this), c.signalPresent);
  }
}

TEST_F(ViewerTest, EventsSignalledTogetherComeLowestIndexFirstAndOnceEach) {
  Boot();
  StartViewer();
  // While the viewer handles the plug-in, the picture comes twice and the camera is unplugged.
  unit().camera().PlugIn();
  const size_t log = LogMark();
  unit().camera().PictureFound();
  unit().camera().PictureFound();
  unit().camera().PlugOut();
  Settle();
  const std::vector<std::u16string> expected = {
      u"[Backeye] XXXXXXXX---- Plug In ----XXXXXXX\r\n",
      u"[Backeye] XXXXXXXX---- Has Signal ----XXXXXXX\r\n",
      u"***CAMERA get image event!! ***\n\r",
      u"[Backeye] XXXXXXXX---- Plug Out ----XXXXXXX\r\n",
  };
  EXPECT_EQ(ViewerLines(log), expected);
  EXPECT_FALSE(SignalPresent(*this));
}

TEST_F(ViewerTest, CameraEventsWhileSuspendedAreLost) {
  Boot();
  StartViewer();
  unit().Suspend();
  Settle();
  const size_t log = LogMark(), device = DeviceMark();
  unit().camera().PlugIn();
  Settle();
  unit().camera().PictureFound();
  Settle();
  unit().camera().PictureLost();
  Settle();
  EXPECT_TRUE(ViewerLines(log).empty());
  EXPECT_EQ(DeviceMark(), device);
  // After the resume the camera must signal again before the picture comes back.
  unit().Resume();
  Settle();
  EXPECT_FALSE(Visible());
  Picture();
  EXPECT_TRUE(Visible());
}

// How long the show waits after telling the mobile-TV player to let go: from its line to the
// show-time request.
uint64_t DirectDrawWait(ViewerTest& t, size_t log, size_t device) {
  auto said = t.TimeOf(u"CMMB Player is Running", log);
  auto requests = t.Requests(device);
  EXPECT_TRUE(said && !requests.empty());
  return said && !requests.empty() ? requests[0].time - *said : 0;
}

TEST_F(ViewerTest, TheShowWaitsWhileDirectDrawIsInUse) {
  struct Case {
    const char* what;
    const char16_t* playerCommandLine;
    void (*before)(sim::Unit&);
    uint64_t minWait, maxWait;
  };
  const Case cases[] = {
      // The player holds the screen and lets go 120 ms after it is told.
      {"the player lets go", u"", nullptr, 120, 125},
      {"DirectDraw stopped before", u"", [](sim::Unit& u) { u.display().DirectDrawStop(); }, 0, 0},
      // A player that never lets go: the wait runs to its end, 200 looks 5 ms apart.
      {"the player holds on", u"hold", nullptr, 1000, 1005},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Boot();
    StartViewer();
    ASSERT_TRUE(unit().Launch(u"mobiletv.exe", c.playerCommandLine));
    Settle();
    if (c.before) c.before(unit());
    Settle();
    const size_t log = LogMark(), device = DeviceMark();
    Picture();
    const uint64_t wait = DirectDrawWait(*this, log, device);
    EXPECT_GE(wait, c.minWait);
    EXPECT_LE(wait, c.maxWait);
  }
}

TEST_F(ViewerTest, ExitClosesTheDeviceAndFlagsTheThreadsToStop) {
  Boot();
  StartViewer();
  Picture();
  const size_t device = DeviceMark();
  PostMessageW(Window(), kExit, 0, 0);
  unit().RunFor(100);  // the exit has run; the window's thread waits out its 500 ms
  EXPECT_EQ(Codes(device), "STOP");
  EXPECT_EQ(Requests(device)[0]["KeepAlive"], 0u);
  EXPECT_EQ(Requests(device)[0]["StopReason"], 1u);

  // A notice that wakes the power monitor now finds the device closed and its stop flag set: its
  // requests reach no device, and it ends after the record.
  const size_t log = LogMark();
  unit().Resume();
  Settle();
  EXPECT_TRUE(Logged(u"====HandleSystemResume====\r\n", log));
  EXPECT_TRUE(Logged(u"***ERR: CAMERA_PowMonitorThread  exit!!***\n\r", log));
  EXPECT_EQ(DeviceMark(), device + 1);
  EXPECT_EQ(Window(), nullptr);
}

}  // namespace
