// The fixture of the conformance tests. Each test body runs on a unit thread of a freshly booted
// unit and uses nothing but the platform's own calls, so that the same files run on the desktop
// too (tests/desktop: each test in a process of its own under Wine); the few things a test needs
// from outside the platform (run the unit until it is idle, read the debug output) are the
// functions below.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "wince.h"

// Wide strings of the platform's WCHAR.
using WString = std::basic_string<WCHAR>;
using WStringView = std::basic_string_view<WCHAR>;

// Where the checks run: on the unit (the stand-in) or on the desktop (under Wine). A check whose
// documented result differs asserts each platform's own (PerPlatform), and the difference has its
// row in docs/platforms.md.
bool OnTheUnit();
template <typename T>
T PerPlatform(T unit, T desktop) {
  return OnTheUnit() ? unit : desktop;
}
// A check that needs what only the unit has (its virtual clock, its one-CPU scheduler, the
// fixture's hooks into it) is skipped on the desktop, saying why.
#define UNIT_ONLY(why) \
  if (!OnTheUnit()) GTEST_SKIP() << "the unit only: " << why

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Lets every other unit thread run until none can, advancing the unit's clock through pending
// timers; false (with the report on stderr) when the unit does not settle within `limitMs`.
bool RunUntilIdle(DWORD limitMs = 600000);
// Lets the unit run for `ms` milliseconds of its own time.
void RunFor(DWORD ms);
// The texts of the debug output lines written so far.
std::vector<WString> DebugLines();
// Registry text (".reg" format) added to the unit's registry.
void LoadRegistryText(const char* utf8RegText);
// Serves the unit's storage from a host folder (the unit image): "\APP\x.txt" is
// <hostFolder>/APP/x.txt, matched without regard to case.
void UseStorage(const char* hostFolder);
// A folder of the test's own on the platform's storage, empty, removed when the test program
// ends: its path without a trailing separator ("\Scratch" on the unit, whose storage is then a
// fresh image; a folder under the temporary folder on the desktop).
WString ScratchFolder();
// The unit's power manager: each action delivers its POWER_BROADCAST record to the queues that
// asked for it (suspend: PBT_TRANSITION with POWER_STATE_SUSPEND, "suspend"; power off:
// PBT_TRANSITION with POWER_STATE_OFF, "off"; resume: PBT_RESUME with flags 0, "on") and gives
// the number of queues that received it.
size_t SuspendUnit();
size_t PowerOffUnit();
size_t ResumeUnit();
// A record of the test's choosing, with the platform's layout.
size_t SendPowerNotification(DWORD message, DWORD flags, const WCHAR* stateName);
// Raw bytes to the queues registered for `message`: records too short to be one, for instance.
size_t SendPowerRecord(DWORD message, const void* record, DWORD size);
// A device of the tests' own under a device name such as "TST1:". It records every
// DeviceIoControl request exactly as it arrives, copies the input into the output (as much as
// fits, the count into *returned when that is given) and fails requests with code 0 with
// ERROR_INVALID_PARAMETER. With `openError` non-zero it refuses to open with that error.
struct DeviceRequest {
  DWORD code;
  const void* in;
  DWORD inSize;
  const void* out;
  DWORD outSize;
  const DWORD* returned;
};
void AddTestDevice(const WCHAR* name, DWORD openError = 0);
void RemoveTestDevice(const WCHAR* name);
std::vector<DeviceRequest> TestDeviceRequests(const WCHAR* name);
// How many instances of the device are open now.
int TestDeviceOpenCount(const WCHAR* name);
