// The fixture of the conformance tests. Each test body runs on a unit thread of a freshly booted
// unit and uses nothing but the platform's own calls, so that the same files can run on another
// implementation of the platform; the few things a test needs from outside the platform (run the
// unit until it is idle, read the debug output) are the functions below.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wince.h"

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
std::vector<std::u16string> DebugLines();
// Registry text (".reg" format) added to the unit's registry.
void LoadRegistryText(const char* utf8RegText);
