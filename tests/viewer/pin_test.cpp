// The camera pin as the device sees it: which requests the viewer sends in each situation, the
// record fields, the orientation rule, the reorientation a tap makes and the stored settings.
#include "viewer_fixture.h"


namespace {

constexpr UINT kCameraInit = WM_USER + 3;

void Show(sim::Unit& unit) {
  unit.camera().PictureFound();
  unit.RunUntilIdle();
}

TEST_F(ViewerTest, SendsOrSkipsEachCodeAsThePinStands) {
  struct Case {
    const char* situation;
    bool pictureAtStart;
    void (*before)(sim::Unit&);  // brings the pin where the case needs it
    void (*act)(sim::Unit&, ViewerTest&);
    const char* codes;           // sent after `before`
    const char16_t* line;        // written after `before`, or null
  };
  const Case cases[] = {
      {"opened at start-up, picture: the open is skipped", true, nullptr,
       [](sim::Unit& u, ViewerTest&) { Show(u); }, "SHOW CONFIG RUN", nullptr},
      {"stopped at start-up, picture", false, nullptr, [](sim::Unit& u, ViewerTest&) { Show(u); },
       "SHOW OPEN CONFIG RUN", nullptr},
      {"running, picture again: the open is sent from 3", false, [](sim::Unit& u) { u.camera().PictureFound(); },
       [](sim::Unit& u, ViewerTest&) { Show(u); }, "SHOW OPEN CONFIG RUN", nullptr},
      {"running, init", false, [](sim::Unit& u) { u.camera().PictureFound(); },
       [](sim::Unit&, ViewerTest& t) { t.Send(kCameraInit); }, "",
       u"InitCamera, already initialized, return now! \r\n"},
      {"stopped after a loss, init without a picture", false,
       [](sim::Unit& u) {
         u.camera().PictureFound();
         u.RunUntilIdle();
         u.camera().PictureLost();
       },
       [](sim::Unit&, ViewerTest& t) { t.Send(kCameraInit); }, "OPEN! STOP",
       u"CameraPinRunStart Not detect Single, Hide Window \r\n"},
      {"suspended, init", false, [](sim::Unit& u) { u.Suspend(); },
       [](sim::Unit&, ViewerTest& t) { t.Send(kCameraInit); }, "", u"InitCamera, in suspend state, return now! \r\n"},
      {"suspended with a signal, power key: the stop is sent from 4", false,
       [](sim::Unit& u) {
         u.camera().PlugIn();
         u.RunUntilIdle();
         u.Suspend();
       },
       [](sim::Unit&, ViewerTest& t) { t.Send(kPowerKey); }, "STOP", nullptr},
      {"suspended, exit", false, [](sim::Unit& u) { u.Suspend(); },
       [](sim::Unit&, ViewerTest& t) { t.Send(kExit); }, "STOP", nullptr},
      // Loss and picture together (signalled while the viewer handles the plug-in): the loss is
      // handled first, so the show opens without a picture; its failed open does not stop CONFIG
      // and RUN.
      {"loss and picture together", false, nullptr,
       [](sim::Unit& u, ViewerTest&) {
         u.camera().PlugIn();
         u.camera().PictureFound();
         u.camera().PictureLost();
         u.RunUntilIdle();
       },
       "STOP SHOW OPEN! CONFIG! RUN!", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    Boot();
    if (c.pictureAtStart) unit().multimedia()->SetPicturePresent(true);
    StartViewer();
    if (c.before) c.before(unit());
    Settle();
    const size_t log = LogMark(), device = DeviceMark();
    c.act(unit(), *this);
    EXPECT_EQ(Codes(device), c.codes);
    if (c.line) EXPECT_TRUE(Logged(c.line, log));
    EXPECT_EQ(Count(u"return directly", log), 0u);
  }
}

TEST_F(ViewerTest, ASuspendWhileConfigIsInTheDeviceKeepsThePinSuspended) {
  Boot();
  StartViewer();
  unit().multimedia()->SetLatency(sim::mdk::kConfig, 50);
  const size_t device = DeviceMark();
  unit().camera().PictureFound();
  unit().RunFor(10);  // the window's thread is inside the CONFIG request now
  unit().Suspend();
  Settle();
  // RUN is still sent, and the pin stays suspended: the next picture is dropped unseen.
  EXPECT_EQ(Codes(device), "SHOW OPEN CONFIG RUN");
  const size_t log = LogMark(), after = DeviceMark();
  unit().camera().PictureFound();
  Settle();
  EXPECT_EQ(DeviceMark(), after);
  EXPECT_FALSE(Logged(u"Has Signal", log));
  unit().Resume();
  Settle();
  EXPECT_EQ(Codes(after), "OPEN STOP");
}

TEST_F(ViewerTest, TheShowSendsTheRecordsAsLaidOut) {
  Boot();
  StartViewer();
  const size_t device = DeviceMark();
  Show(unit());
  const auto requests = Requests(device);
  ASSERT_EQ(Codes(device), "SHOW OPEN CONFIG RUN");
  const auto& show = requests[0];
  EXPECT_EQ(show["Channel"], 1u);
  EXPECT_EQ(show["CtrlCode"], 4u);
  EXPECT_EQ(show["PayloadLength"], 52u);
  EXPECT_EQ(show["ShowWord"], 0u);
  EXPECT_EQ(show["Reserved"], 0u);
  EXPECT_EQ(requests[1]["ReopenFlag"], 0u);
  const std::pair<const char*, uint32_t> config[] = {
      {"Channel", 0},       {"PayloadLength", 56},  {"Configured", 1},      {"PictureLevel0", 0},
      {"PictureLevel1", 128}, {"PictureLevel2", 128}, {"PictureLevel3", 128}, {"ConfigByte", 0},
      {"PictureWidth", 800}, {"PictureHeight", 480}, {"ConfigMode", 2},      {"Rotation", 0},
      {"Flip", 0},           {"ReopenFlag", 0},     {"Reserved", 0},
  };
  for (size_t i : {2u, 3u})
    for (const auto& [field, value] : config) EXPECT_EQ(requests[i][field], value) << i << " " << field;
}

TEST_F(ViewerTest, TurnsThePictureSizeWithTheRotation) {
  struct Case {
    uint32_t stored;
    uint32_t width, height;  // as the show sends them with the stored rotation
    uint32_t next;           // the rotation of the next left tap
  };
  // A quarter turn swaps the sides. A stored value past 3 goes out as it is, with the size the
  // pin had; a right tap then leaves the pin alone, and a left tap steps to the next rotation
  // wrapped into 0 to 3, so that every tap after it works again.
  const Case cases[] = {{0, 800, 480, 1}, {1, 480, 800, 2}, {2, 800, 480, 3},         {3, 480, 800, 0},
                        {4, 800, 480, 1}, {7, 800, 480, 0}, {0xFFFFFFFF, 800, 480, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    char image[200];
    std::snprintf(image, sizeof image,
                  "REGEDIT4\n[-HKEY_LOCAL_MACHINE\\AVIN]\n[HKEY_LOCAL_MACHINE\\AVIN]\n\"AvinRote\"=dword:%08x\n\"AvinFlag\"=dword:00000001\n", c.stored);
    Boot(image);
    StartViewer();
    size_t device = DeviceMark();
    Show(unit());
    const auto config = Requests(device).at(2);
    EXPECT_EQ(config["Rotation"], c.stored);
    EXPECT_EQ(config["PictureWidth"], c.width);
    EXPECT_EQ(config["PictureHeight"], c.height);
    EXPECT_EQ(config["Flip"], 1u);

    if (c.stored > 3) {
      device = DeviceMark();
      Tap(700, 240);
      EXPECT_EQ(Codes(device), "");
      unit().RunFor(600);  // apart enough not to make a double-click
    }

    // The next quarter turn goes out and is stored.
    device = DeviceMark();
    Tap(100, 240);
    ASSERT_EQ(Codes(device), "STOP OPEN CONFIG RUN");
    EXPECT_EQ(Requests(device)[2]["Rotation"], c.next);
    EXPECT_EQ(Requests(device)[2]["PictureWidth"], c.next % 2 ? 480u : 800u);
    EXPECT_EQ(Stored(TEXT("AvinRote")), c.next);
  }
}

TEST_F(ViewerTest, ATapRestartsThePinInTheNewOrientationAndStoresIt) {
  Boot();
  StartViewer();
  Show(unit());
  struct Step {
    int x;
    uint32_t rotation, flip, width;
  };
  // Left half: next quarter turn, flip cleared. Right half: flip toggled.
  const Step steps[] = {{100, 1, 0, 480}, {700, 1, 1, 480}, {700, 1, 0, 480}, {700, 1, 1, 480},
                        {0, 2, 0, 800},   {399, 3, 0, 480}, {399, 0, 0, 800}, {400, 0, 1, 800}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.x);
    unit().RunFor(600);  // apart enough not to make a double-click
    const size_t device = DeviceMark();
    Tap(s.x, 240);
    ASSERT_EQ(Codes(device), "STOP OPEN CONFIG RUN");
    const auto r = Requests(device);
    EXPECT_EQ(r[0]["KeepAlive"], 1u);
    EXPECT_EQ(r[0]["ReopenFlag"], 1u);
    EXPECT_EQ(r[0]["StopReason"], 2u);
    EXPECT_EQ(r[1]["ReopenFlag"], 1u);
    EXPECT_EQ(r[2]["Rotation"], s.rotation);
    EXPECT_EQ(r[2]["Flip"], s.flip);
    EXPECT_EQ(r[2]["PictureWidth"], s.width);
    EXPECT_EQ(r[2]["PictureLevel1"], 128u);  // the levels of the last show
    EXPECT_EQ(Stored(TEXT("AvinRote")), s.rotation);
    EXPECT_EQ(Stored(TEXT("AvinFlag")), s.flip);
  }
}

TEST_F(ViewerTest, AReorientationWhoseOpenFailsStopsAndStoresNothing) {
  Boot();
  StartViewer();
  Show(unit());
  unit().multimedia()->SetPicturePresent(false);  // lost, and the driver has not said so yet
  const size_t device = DeviceMark();
  Tap(100, 240);
  EXPECT_EQ(Codes(device), "STOP OPEN! STOP");
  EXPECT_EQ(Requests(device)[2]["StopReason"], 3u);
  EXPECT_EQ(Stored(TEXT("AvinRote")), 0u);
  EXPECT_EQ(Stored(TEXT("AvinFlag")), 0u);
}

TEST_F(ViewerTest, WithoutTheSettingsKeyReorientsButRemembersNothing) {
  Boot(kNoSettingsKey);
  StartViewer();
  Show(unit());
  const size_t device = DeviceMark();
  Tap(100, 240);
  EXPECT_EQ(Requests(device).at(2)["Rotation"], 1u);
  HKEY key;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("AVIN"), 0, 0, &key), ERROR_FILE_NOT_FOUND);
}

}  // namespace
