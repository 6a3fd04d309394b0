// Backeye's start-up: the order of its steps as the log and the device show them, the stored
// orientation, the hidden full-screen window, the taskbar, the registered message and the single
// instance.
#include "viewer_fixture.h"


#include "kernel/text.h"
#include "windows/inspect.h"

namespace {

using Lines = std::vector<std::u16string>;

TEST_F(ViewerTest, StartsInOrderAndTriesTheCameraOnce) {
  Boot();
  StartViewer();
  WCHAR id[80];
  wsprintfW(id, TEXT("[Backeye]: Get AV-IN Message ID = %d \r\n"), RegisterWindowMessageW(TEXT("MTK3351_AV-IN")));
  const Lines expected = {
      u"----------GetVideoRegValue:m_FligData=0,m_Rotate=0----------\r\n",
      id,
      u"CAMERA_PowMonitorThread\r\n",
      u"CAMERA_InitPowerMonitorThread ok!!\n\r",
      u"CameraPinRunStart Not detect Single, Hide Window \r\n",
  };
  EXPECT_EQ(ViewerLines(), expected);

  // No picture yet: the first opening fails and is stopped again, with the no-signal reason.
  EXPECT_EQ(Codes(), "OPEN! STOP");
  const auto requests = Requests();
  EXPECT_EQ(requests[0]["ReopenFlag"], 0u);
  EXPECT_EQ(requests[0]["StopReason"], 3u);
  EXPECT_EQ(requests[0]["PictureWidth"], 800u);
  EXPECT_EQ(requests[0]["PictureHeight"], 480u);
  EXPECT_EQ(requests[0]["Rotation"], 0u);
  EXPECT_EQ(requests[0]["Configured"], 0u);
  EXPECT_EQ(requests[1]["KeepAlive"], 1u);
  EXPECT_EQ(requests[1]["StopReason"], 3u);
  EXPECT_EQ(requests[1]["Reserved"], 0u);
  EXPECT_TRUE(AvCodes().empty());
}

TEST_F(ViewerTest, APictureAtStartLeavesThePinOpenForTheFirstShow) {
  Boot();
  // The decoder has a picture, and the driver's event for it was consumed before the viewer ran.
  unit().multimedia()->SetPicturePresent(true);
  StartViewer();
  EXPECT_EQ(Codes(), "OPEN");
  EXPECT_FALSE(Logged(u"Not detect Single"));
  EXPECT_FALSE(Visible());  // the window waits for the camera's event
}

TEST_F(ViewerTest, LogsTheStoredOrientation) {
  struct Case {
    const char* registry;
    const char16_t* line;
  };
  const Case cases[] = {
      {kNoSettingsKey, u"----------GetVideoRegValue:m_FligData=0,m_Rotate=0----------\r\n"},
      {"REGEDIT4\n[-HKEY_LOCAL_MACHINE\\AVIN]\n[HKEY_LOCAL_MACHINE\\AVIN]\n\"AvinRote\"=dword:00000003\n\"AvinFlag\"=dword:00000001\n",
       u"----------GetVideoRegValue:m_FligData=1,m_Rotate=3----------\r\n"},
      // The flip is read first; without it the rotation is not read at all.
      {"REGEDIT4\n[-HKEY_LOCAL_MACHINE\\AVIN]\n[HKEY_LOCAL_MACHINE\\AVIN]\n\"AvinRote\"=dword:00000002\n",
       u"----------GetVideoRegValue:m_FligData=0,m_Rotate=0----------\r\n"},
      {"REGEDIT4\n[-HKEY_LOCAL_MACHINE\\AVIN]\n[HKEY_LOCAL_MACHINE\\AVIN]\n\"AvinFlag\"=dword:00000001\n",
       u"----------GetVideoRegValue:m_FligData=1,m_Rotate=0----------\r\n"},
      // A rotation past 3 is logged as stored.
      {"REGEDIT4\n[-HKEY_LOCAL_MACHINE\\AVIN]\n[HKEY_LOCAL_MACHINE\\AVIN]\n\"AvinRote\"=dword:00000007\n\"AvinFlag\"=dword:00000000\n",
       u"----------GetVideoRegValue:m_FligData=0,m_Rotate=7----------\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.registry);
    Boot(c.registry);
    StartViewer();
    ASSERT_FALSE(ViewerLines().empty());
    EXPECT_EQ(ViewerLines()[0], c.line);
  }
}

TEST_F(ViewerTest, WaitsWithAHiddenWindowTheSizeOfTheScreen) {
  for (auto [width, height] : {std::pair{800, 480}, std::pair{640, 400}}) {
    sim::UnitOptions options;
    options.registry = kStoredOrientation;
    options.screenWidth = width;
    options.screenHeight = height;
    Boot(options);
    ASSERT_NE(Taskbar(), nullptr);
    EXPECT_TRUE(IsWindowVisible(Taskbar()));
    StartViewer();
    RECT rect;
    GetWindowRect(Window(), &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, width);
    EXPECT_EQ(rect.bottom, height);
    EXPECT_FALSE(Visible());
    EXPECT_FALSE(IsWindowVisible(Taskbar()));
    // The first opening sizes the picture from the screen too.
    EXPECT_EQ(Requests()[0]["PictureWidth"], static_cast<uint32_t>(width));
  }
}

TEST_F(ViewerTest, ASecondStartIsRefusedAndTheFirstRunsOn) {
  Boot();
  StartViewer();
  HWND first = Window();
  const size_t mark = LogMark(), device = DeviceMark();

  auto second = unit().Launch(u"Backeye.exe");
  ASSERT_TRUE(second);
  Settle();
  EXPECT_EQ(unit::windows::MessageBoxText(unit::windows::FindMessageBox()), u"Backeye.exe is already running!");
  ASSERT_TRUE(unit::windows::DismissMessageBox(nullptr));
  Settle();
  EXPECT_TRUE(second->ended());
  EXPECT_EQ(second->exitCode(), 0u);
  // It read and logged the settings like any start, and touched nothing else.
  EXPECT_EQ(ViewerLines(mark), Lines{u"----------GetVideoRegValue:m_FligData=0,m_Rotate=0----------\r\n"});
  EXPECT_EQ(DeviceMark(), device);

  // The first instance keeps its window and its threads: a picture still shows.
  EXPECT_EQ(Window(), first);
  unit().camera().PictureFound();
  Settle();
  EXPECT_TRUE(Visible());
  EXPECT_EQ(Codes(device), "SHOW OPEN CONFIG RUN");
}

TEST_F(ViewerTest, WithoutTheDeviceStartsAndCreatesNoEvent) {
  sim::UnitOptions options;
  options.registry = kStoredOrientation;
  options.multimediaDevice = false;
  Boot(options);
  StartViewer();
  EXPECT_TRUE(Logged(u"[CAMERA] Fail to create MSDK \r\n"));
  for (const char16_t* line : {u"loss image event", u"get image event", u"Plug in event", u"resume event",
                               u"Plug out event", u"DDraw start notify event", u"DDraw stop notify event"})
    EXPECT_FALSE(Logged(line)) << unit::ToUtf8(line);
  // The signal-change thread has no event to wait on and a picture goes unseen.
  unit().camera().PictureFound();
  Settle();
  EXPECT_FALSE(Visible());
}

TEST_F(ViewerTest, AnEventThatCannotBeCreatedIsReportedAndTheRestWork) {
  // The thread that waits on the missing event gives up after its run of failed waits, and says so.
  const char16_t* const kSignalGivesUp = u"[CAMERA] CAMERA Signal Change Thread gives up after 10 failed waits \r\n";
  const char16_t* const kDDrawGivesUp = u"[CAMERA] CAMERA DDraw Notify thread gives up after 10 failed waits \r\n";
  struct Case {
    const char16_t* event;
    const char16_t* line;
    const char16_t* givesUp;  // null: no thread waits on it
  };
  const Case cases[] = {
      {u"CameraLossImage", u"[CAMERA] Fail to create CAMERA loss image event \r\n", kSignalGivesUp},
      {u"CameraGetImage", u"[CAMERA] Fail to create CAMERA get image event \r\n", kSignalGivesUp},
      {u"CameraPlugIn", u"[CAMERA] Fail to create SENSOR Plug in event \r\n", kSignalGivesUp},
      {u"CameraResume", u"[SENSOR] Fail to create SENSOR resume event \r\n", nullptr},
      {u"CameraPlugOut", u"[CAMERA] Fail to create SENSOR Plug out event \r\n", kSignalGivesUp},
      {u"MT3351_DDRAW_SATRT", u"[CAMERA] Fail to create DDraw start notify event \r\n", kDDrawGivesUp},
      {u"MT3351_DDRAW_STOP", u"[CAMERA] Fail to create DDraw stop notify event \r\n", kDDrawGivesUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(unit::ToUtf8(c.event));
    sim::UnitOptions options;
    options.registry = kStoredOrientation;
    options.refusedEvents = {c.event};
    Boot(options);
    StartViewer();
    EXPECT_EQ(Count(u"Fail to create"), 1u);
    EXPECT_TRUE(Logged(c.line));
    // The signal-change thread waits on all four camera events at once: with one of them missing
    // its wait fails, and after a few tries it gives up rather than spin. Without "CameraResume"
    // or a DirectDraw event a picture still shows.
    unit().camera().PictureFound();
    Settle();
    const std::u16string_view name = c.event;
    const bool cameraEvent =
        name == u"CameraLossImage" || name == u"CameraGetImage" || name == u"CameraPlugIn" || name == u"CameraPlugOut";
    EXPECT_EQ(Visible(), !cameraEvent);
    EXPECT_EQ(Count(u"gives up"), c.givesUp ? 1u : 0u);
    if (c.givesUp) EXPECT_TRUE(Logged(c.givesUp));
  }
}

}  // namespace
