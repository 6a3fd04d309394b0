// The simulated board as programs meet it: "MDK1:" through CreateFileW and DeviceIoControl, the
// drivers' named events, and the record that AvInputNotify keeps.
#include <gtest/gtest.h>

#include <cstring>

#include "kernel/text.h"
#include "board/board.h"
#include "unit/unit.h"
#include "wince.h"

namespace {

// Switches off the taskbar and the input panel and leaves other options at their defaults. Callers
// change the result before building the unit from it.
sim::UnitOptions Bare() {
  sim::UnitOptions options;
  options.taskbar = false;
  options.inputPanel = false;
  return options;
}

TEST(Board, TheMultimediaDeviceAnswersThroughItsName) {
  sim::Unit unit(Bare());
  // The lower-case name must open the same device as "MDK1:", so device names ignore case.
  HANDLE device = CreateFileW(TEXT("mdk1:"), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  ASSERT_NE(device, INVALID_HANDLE_VALUE);

  alignas(4) uint8_t record[1024] = {};
  const uint32_t stop = 4, length = 56;
  // The record holds an address in 32 bits, here that of its own bytes from offset 16.
  const auto pointer = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record + 16));
  std::memcpy(record + 4, &stop, 4);
  std::memcpy(record + 8, &length, 2);
  std::memcpy(record + 12, &pointer, 4);
  EXPECT_TRUE(DeviceIoControl(device, 0x88000408, record, sizeof record, NULL, 0, NULL, NULL));
  SetLastError(0);
  // The same record passed with a size of 1000 instead of 1024 must be refused.
  EXPECT_FALSE(DeviceIoControl(device, 0x88000408, record, 1000, NULL, 0, NULL, NULL));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  CloseHandle(device);

  // The trace belongs to the unit, so it can be read after the handle is closed. It keeps the
  // refused call too, marked as not accepted.
  ASSERT_EQ(unit.multimedia()->trace().size(), 2u);
  EXPECT_EQ(unit.multimedia()->trace()[0]["CtrlCode"], 4u);
  EXPECT_FALSE(unit.multimedia()->trace()[1].accepted);
}

TEST(Board, AUnitWithoutTheDeviceHasNoSuchName) {
  sim::UnitOptions options = Bare();
  options.multimediaDevice = false;
  sim::Unit unit(options);
  SetLastError(0);
  EXPECT_EQ(CreateFileW(TEXT("MDK1:"), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  unit.camera().PictureFound();  // the camera is there all the same
  EXPECT_TRUE(unit.camera().picture());
}

TEST(Board, DriversShareTheirNamedEventsWithPrograms) {
  sim::Unit unit(Bare());
  struct Case {
    const WCHAR* name;
    void (*act)(sim::Unit&);
  };
  // Rows run in order on one unit. PlugOut has to stay after PictureFound, or the check for no
  // picture at the end would fail. Names must match the drivers' spelling exactly, since a
  // differing one would create a new event.
  const Case cases[] = {
      {TEXT("CameraLossImage"), [](sim::Unit& u) { u.camera().PictureLost(); }},
      {TEXT("CameraGetImage"), [](sim::Unit& u) { u.camera().PictureFound(); }},
      {TEXT("CameraPlugIn"), [](sim::Unit& u) { u.camera().PlugIn(); }},
      {TEXT("CameraPlugOut"), [](sim::Unit& u) { u.camera().PlugOut(); }},
      {TEXT("CameraResume"), [](sim::Unit& u) { u.camera().SignalResume(); }},
      {TEXT("MT3351_DDRAW_SATRT"), [](sim::Unit& u) { u.display().DirectDrawStart(); }},
      {TEXT("MT3351_DDRAW_STOP"), [](sim::Unit& u) { u.display().DirectDrawStop(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(unit::ToUtf8(c.name));
    HANDLE event = CreateEventW(NULL, FALSE, FALSE, c.name);
    ASSERT_NE(event, nullptr);
    // This error on a successful call shows that the driver had already created the event, so the
    // program shares it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // Neither starting the unit nor the actions of earlier rows may have signalled this event.
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    c.act(unit);
    c.act(unit);  // auto-reset: two signals before a wait are one
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    // The wait before this one consumed the signal, so nothing is left of the second act.
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(event);
  }
  EXPECT_FALSE(unit.camera().picture());  // unplugged last
  EXPECT_FALSE(unit.multimedia()->picturePresent());
}

TEST(Board, ADriverThatFailedToSetUpAnEventLeavesItsNameUnusable) {
  sim::UnitOptions options = Bare();
  options.refusedEvents = {u"CameraPlugIn"};
  sim::Unit unit(options);
  SetLastError(0);
  EXPECT_EQ(CreateEventW(NULL, FALSE, FALSE, TEXT("CameraPlugIn")), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // Refusing one name leaves the camera's other events usable.
  EXPECT_NE(CreateEventW(NULL, FALSE, FALSE, TEXT("CameraPlugOut")), nullptr);
  unit.camera().PlugIn();  // signals nothing, harms nothing
}

TEST(Board, AvInputNotifyKeepsEachCallWithUnitTimeAndLogsNothing) {
  sim::Unit unit(Bare());
  // Counted once the unit is built, so lines logged during start-up do not matter.
  const size_t lines = unit.log().Size();
  unit.RunFor(1500);
  EXPECT_EQ(AvInputNotify(0, 0x454, 0, 1), static_cast<DWORD>(TRUE));
  unit.RunFor(20);
  // The non-zero arguments all differ, so a record that swapped two of them would show. The time
  // must be 1500 + 20 = 1520.
  AvInputNotify(7, 0x455, 9, 0);
  // The calls are looked up through this unit's kernel.
  const auto& calls = unit::board::AvInput::Of(unit.kernel()).calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].time, 1500u);
  EXPECT_EQ(calls[0].code, 0x454u);
  EXPECT_EQ(calls[0].flags, 1u);
  EXPECT_EQ(calls[1].time, 1520u);
  EXPECT_EQ(calls[1].reserved, 7u);
  EXPECT_EQ(calls[1].param, 9u);
  EXPECT_EQ(unit.log().Size(), lines);
}

}  // namespace
