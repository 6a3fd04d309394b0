// One evening with the camera, end to end: boot, plug in, picture, four turns and a flip, the
// signal lost and found, suspend and resume with the mobile-TV player running, the power key and
// the exit, checked at each step by the log, the device, the player's records, the registry and
// the screen.
#include "viewer_fixture.h"

#include "gdi/color.h"
#include "gdi/screen.h"
#include "windows/inspect.h"

namespace {

using Lines = std::vector<std::u16string>;

// The test picture's corners: its top-left is dark, top-right red, bottom-left blue,
// bottom-right both. Which screen corner shows which tells the picture's turn and mirror.
std::string Corners() {
  const unit::gdi::Surface screen = unit::windows::Screenshot();
  std::string out;
  for (auto [x, y] : {std::pair{2, 2}, std::pair{797, 2}, std::pair{2, 477}, std::pair{797, 477}}) {
    const auto c = unit::gdi::ExpandRgb565(screen.At(x, y));
    out += c.r > 128 ? (c.b > 128 ? 'M' : 'R') : (c.b > 128 ? 'B' : 'D');
  }
  return out;  // top-left, top-right, bottom-left, bottom-right
}

TEST_F(ViewerTest, AnEveningWithTheCamera) {
  Boot();
  StartPeer(u"mobiletv.exe");
  StartViewer();
  const std::string upright = "DRBM";

  // Plugged in: nothing shows until the picture.
  size_t log = LogMark(), device = DeviceMark();
  unit().camera().PlugIn();
  Settle();
  EXPECT_EQ(ViewerLines(log), Lines{u"[Backeye] XXXXXXXX---- Plug In ----XXXXXXX\r\n"});
  EXPECT_FALSE(Visible());

  // The picture fills the screen in the stored orientation, after the player let go.
  Picture();
  EXPECT_TRUE(Visible());
  EXPECT_EQ(Codes(device), "SHOW OPEN CONFIG RUN");
  EXPECT_EQ(PeerLines(log), (Lines{u"[MERIDOX] MTK3351_AV-IN 0", u"[MERIDOX] DirectDraw stop"}));
  EXPECT_EQ(Corners(), upright);

  // Four left taps turn it a quarter each and back; a right tap mirrors it.
  const std::string turns[] = {"BDMR", "MBRD", "RMDB", upright};
  for (int i = 0; i < 4; ++i) {
    unit().RunFor(600);
    Tap(200, 240);
    EXPECT_EQ(Corners(), turns[i]) << i;
    EXPECT_EQ(Stored(TEXT("AvinRote")), static_cast<DWORD>((i + 1) % 4));
    EXPECT_EQ(Stored(TEXT("AvinFlag")), 0u);
  }
  unit().RunFor(600);
  Tap(600, 240);
  EXPECT_EQ(Corners(), "RDMB");
  EXPECT_EQ(Stored(TEXT("AvinFlag")), 1u);

  // The signal goes: the picture comes down, the player takes the screen back.
  log = LogMark(), device = DeviceMark();
  unit().camera().PictureLost();
  Settle();
  EXPECT_EQ(Codes(device), "STOP");
  EXPECT_FALSE(Visible());
  EXPECT_FALSE(unit().kernel().Get<unit::gdi::Screen>().video().shown());
  EXPECT_EQ(PeerLines(log), (Lines{u"[MERIDOX] WM_AVIN_END 0", u"[MERIDOX] MTK3351_AV-IN 1",
                                   u"[MERIDOX] DirectDraw start"}));

  // And comes back mirrored, as stored.
  device = DeviceMark();
  Picture();
  EXPECT_EQ(Requests(device).at(2)["Flip"], 1u);
  EXPECT_EQ(Corners(), "RDMB");

  // Suspend and resume: the pin is stopped and the window hidden until the camera speaks again.
  log = LogMark(), device = DeviceMark();
  unit().Suspend();
  Settle();
  unit().RunFor(60000);
  unit().Resume();
  Settle();
  EXPECT_EQ(ViewerLines(log), (Lines{u"[Backeye]Received suspend message, turn off 5150. \r\n",
                                     u"[Backeye]Resume ReOpen Camera now. \r\n", u"====HandleSystemResume====\r\n"}));
  EXPECT_EQ(Codes(device), "OPEN STOP");
  EXPECT_FALSE(Visible());

  // The first picture after the resume gives the player four seconds before it is told.
  log = LogMark(), device = DeviceMark();
  const uint64_t found = unit().Now();
  Picture();
  // The player had let go at the last show, so the picture follows at once.
  EXPECT_EQ(*TimeOf(u"[MERIDOX] MTK3351_AV-IN 0", log) - found, 4000u);
  EXPECT_EQ(Requests(device).at(0).time - found, 4000u);
  EXPECT_EQ(Corners(), "RDMB");

  // The power key: standby, the pin stops, taps do nothing.
  device = DeviceMark();
  Send(kPowerKey);
  EXPECT_EQ(Codes(device), "STOP");
  unit().RunFor(600);
  Tap(200, 240);
  EXPECT_EQ(Codes(device), "STOP");

  // The exit: the notice, the taskbar back, the program gone.
  log = LogMark(), device = DeviceMark();
  PostMessageW(Window(), kExit, 0, 0);
  unit().RunFor(100);
  EXPECT_EQ(Codes(device), "STOP");
  // The power key had taken the picture down already; the notice is drawn all the same.
  const unit::gdi::Surface shot = unit::windows::Screenshot();
  int inked = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 300; x < 500; ++x) inked += shot.At(x, y) == 0xFFFF;
  EXPECT_GT(inked, 500);
  EXPECT_TRUE(unit::windows::SaveScreenshot(testing::TempDir() + "backeye-exit.png"));
  Settle();
  EXPECT_EQ(Window(), nullptr);
  EXPECT_TRUE(IsWindowVisible(Taskbar()));
  EXPECT_EQ(Stored(TEXT("AvinRote")), 0u);
  EXPECT_EQ(Stored(TEXT("AvinFlag")), 1u);
  // The power key left the screen taken; the exit gives it back.
  EXPECT_EQ(AvCodes(), (std::vector<uint32_t>{0x454, 0x455, 0x454, 0x455}));
}

}  // namespace
