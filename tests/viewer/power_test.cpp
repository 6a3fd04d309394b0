// The power monitor as the power manager meets it: which records count, suspend and resume with
// what they send, and the waits of the first show after a resume with each other program.
#include "viewer_fixture.h"

#include <cstring>

#include "gdi/screen.h"

namespace {

using Lines = std::vector<std::u16string>;

const char16_t kSuspendLine[] = u"[Backeye]Received suspend message, turn off 5150. \r\n";
const Lines kResumeLines = {u"[Backeye]Resume ReOpen Camera now. \r\n", u"====HandleSystemResume====\r\n"};

// Each case runs on a freshly booted unit, so no record can build on the state an earlier one
// left. The suspend side takes the flags as a whole value: POWER_STATE_SUSPEND with
// POWER_STATE_IDLE added is ignored. The resume side depends on the length: 16 bytes are enough,
// 15 are not.
TEST_F(ViewerTest, OnlyTheExactRecordsCount) {
  struct Case {
    const char* what;
    DWORD message, flags;
    size_t bytes;  // 0: a whole record with the state's name
    Lines lines;
    const char* codes;  // no camera: the resume's open fails
  };
  const Case cases[] = {
      {"suspend", PBT_TRANSITION, POWER_STATE_SUSPEND, 0, {kSuspendLine}, ""},
      {"off", PBT_TRANSITION, POWER_STATE_OFF, 0, {kSuspendLine}, ""},
      {"on", PBT_TRANSITION, POWER_STATE_ON, 0, {}, ""},
      {"suspend with another bit", PBT_TRANSITION, POWER_STATE_SUSPEND | POWER_STATE_IDLE, 0, {}, ""},
      {"resume", PBT_RESUME, 0, 0, kResumeLines, "OPEN! STOP"},
      {"resume in 16 bytes", PBT_RESUME, 0, 16, kResumeLines, "OPEN! STOP"},
      {"resume in 15 bytes", PBT_RESUME, 0, 15, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Boot();
    StartViewer();
    // The marks come after StartViewer() because the start itself ends in a failed open and a
    // stop. Counted from zero, even the ignored records would show "OPEN! STOP" and look like a
    // resume.
    const size_t log = LogMark(), device = DeviceMark();
    if (c.bytes == 0) {
      unit().SendPowerRecord(c.message, c.flags, u"state");
    } else {
      // The message fills bytes 0 to 3, the flags 4 to 7, and the rest stays zero. The span then
      // cuts the buffer to c.bytes, so the 15-byte case lacks just one zero byte. A size over 16
      // would read past the array.
      uint8_t record[16] = {};
      std::memcpy(record, &c.message, 4);
      std::memcpy(record + 4, &c.flags, 4);
      unit().SendPowerBytes(c.message, std::span<const uint8_t>(record, c.bytes));
    }
    Settle();
    EXPECT_EQ(ViewerLines(log), c.lines);
    EXPECT_EQ(Codes(device), c.codes);
  }
}

TEST_F(ViewerTest, SuspendLeavesTheDeviceAloneAndResumeStopsThePinAndHides) {
  Boot();
  StartViewer();
  Picture();
  const size_t log = LogMark(), device = DeviceMark();
  unit().Suspend();
  Settle();
  unit().Suspend();  // twice: the same again
  Settle();
  EXPECT_EQ(ViewerLines(log), (Lines{kSuspendLine, kSuspendLine}));
  EXPECT_EQ(DeviceMark(), device);
  EXPECT_TRUE(Visible());

  unit().Resume();
  Settle();
  // The picture is still there, so this open succeeds, where the same step without a camera gives
  // "OPEN!".
  EXPECT_EQ(Codes(device), "OPEN STOP");
  const auto r = Requests(device);
  EXPECT_EQ(r[0]["ReopenFlag"], 0u);
  EXPECT_EQ(r[1]["KeepAlive"], 1u);
  EXPECT_EQ(r[1]["StopReason"], 0u);
  EXPECT_FALSE(Visible());

  // Awake again: a picture shows, taps turn it, and the plug-out acts.
  Picture();
  EXPECT_TRUE(Visible());
  unit().RunFor(600);
  size_t mark = DeviceMark();
  Tap(100, 240);
  // A tap on the left half restarts the pin for the new turn; there is no SHOW because the picture
  // is already up.
  EXPECT_EQ(Codes(mark), "STOP OPEN CONFIG RUN");
  mark = DeviceMark();
  unit().camera().PlugOut();
  Settle();
  EXPECT_EQ(Codes(mark), "STOP");
}

TEST_F(ViewerTest, AResumeWithoutASuspendStillReopensStopsAndHides) {
  Boot();
  StartViewer();
  Picture();
  const size_t log = LogMark(), device = DeviceMark();
  unit().Resume();
  Settle();
  EXPECT_EQ(ViewerLines(log), kResumeLines);
  EXPECT_EQ(Codes(device), "OPEN STOP");
  EXPECT_FALSE(Visible());
  EXPECT_FALSE(unit().kernel().Get<unit::gdi::Screen>().video().shown());
}

TEST_F(ViewerTest, AfterASuspendTheVideoPlayerWaitsForTheDisplay) {
  struct Case {
    const char* what;
    bool suspend;
    uint64_t wakeMs;
    size_t polls;
    const char16_t* line;
  };
  const Case cases[] = {
      {"no suspend: no poll", false, 700, 0, nullptr},
      // Polls 200 ms apart until the display is powered: at 0, 200, 400, 600 and 800 ms.
      {"the display powers up in 700 ms", true, 700, 5, u"[Backeye] dwPowerState: 0.\r\n"},
      {"the display never powers up", true, sim::DisplayDriver::kNeverWakes, 16, u"[Backeye] dwPowerState: 2.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Boot();
    StartViewer();
    StartPeer(u"videoplayer.exe");
    unit().display().SetWakeTime(c.wakeMs);
    if (c.suspend) {
      unit().Suspend();
      Settle();
      unit().Resume();
      Settle();
    }
    const size_t log = LogMark(), device = DeviceMark();
    // A reference, so that its size grows with the polls made during Picture(); `before` marks
    // where they begin.
    const auto& queries = unit().display().powerQueries();
    const size_t before = queries.size();
    Picture();
    EXPECT_EQ(queries.size() - before, c.polls);
    EXPECT_EQ(Logged(u"[Backeye] MP4 Player is Running.\r\n", log), c.polls != 0);
    if (c.line) {
      EXPECT_TRUE(Logged(c.line, log));
      // Five polls span 4 * 200 = 800 ms, sixteen span 15 * 200 = 3000 ms. The case without polls
      // has a null line and never gets here, which keeps the unsigned polls - 1 from wrapping.
      EXPECT_EQ(queries.back() - queries[before], (c.polls - 1) * 200);
    }
    // The picture shows in all three cases: a display that never powers up only delays it until
    // the polls run out.
    EXPECT_EQ(Codes(device), "SHOW OPEN CONFIG RUN");
    // The next show polls no more.
    unit().camera().PictureLost();
    Settle();
    const size_t again = queries.size();
    Picture();
    EXPECT_EQ(queries.size(), again);
  }
}

TEST_F(ViewerTest, AfterASuspendTheMobileTvPlayerIsGivenFourSeconds) {
  struct Case {
    const char* what;
    bool directDrawStart;  // the display driver reports a DirectDraw start after the resume
    uint64_t wait;
  };
  const Case cases[] = {{"no DirectDraw start", false, 4000}, {"a DirectDraw start cancels the wait", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Boot();
    StartViewer();
    StartPeer(u"mobiletv.exe");
    unit().Suspend();
    Settle();
    unit().Resume();
    Settle();
    // The start is signalled after the resume has settled and before the picture, so the viewer
    // can take the event before the show decides whether to wait.
    if (c.directDrawStart) {
      unit().display().DirectDrawStart();
      Settle();
    }
    const size_t log = LogMark();
    Picture();
    auto said = TimeOf(u"[Backeye] CMMB Player is Running.\r\n", log);
    auto told = TimeOf(u"[MERIDOX] MTK3351_AV-IN 0", log);
    ASSERT_TRUE(said && told);
    EXPECT_EQ(*told - *said, c.wait);
    // Only the first show after the suspend waits.
    unit().camera().PictureLost();
    Settle();
    // Without a fresh mark TimeOf() would find the first show's lines again.
    const size_t next = LogMark();
    Picture();
    EXPECT_EQ(*TimeOf(u"[MERIDOX] MTK3351_AV-IN 0", next), *TimeOf(u"CMMB Player is Running", next));
  }
}

}  // namespace
