// The soak's shrinker on planted faults: the fewest and simplest steps that still show the fault,
// whatever noise surrounds them.
#include "commands/shrink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace unitsim {
namespace {

using Steps = std::vector<std::string>;

// Steps a unit cannot be asked to do are left out, as the soak's replay leaves them out: a peer is
// stopped only after it was started.
Steps Ran(const Steps& steps) {
  Steps ran;
  bool started = false;
  for (const std::string& step : steps) {
    if (step == "peer stop video-player" && !started) continue;
    if (step == "peer start video-player") started = true;
    if (step == "peer stop video-player") started = false;
    ran.push_back(step);
  }
  return ran;
}

int WaitOf(const std::string& step) {
  if (step.rfind("wait ", 0) != 0) return -1;
  return std::stoi(step.substr(5));
}

// Noise around the steps that matter, the same for every run.
Steps Noisy(const Steps& planted) {
  std::mt19937 random(7);
  const char* noise[] = {"tap 123 456", "power-key", "wait 20 ms", "peer start video-player",
                         "peer stop video-player", "sip show", "sip hide", "camera picture-lost"};
  Steps steps;
  for (const std::string& step : planted) {
    for (int i = 0; i < 12; ++i) steps.push_back(noise[random() % std::size(noise)]);
    steps.push_back(step);
  }
  for (int i = 0; i < 12; ++i) steps.push_back(noise[random() % std::size(noise)]);
  return steps;
}

TEST(SoakShrink, ThePlantedStepsRemainWithTheSimplestNumbersThatShowTheFault) {
  struct Case {
    const char* name;
    Steps planted;
    std::function<bool(const Steps&)> fault;
    Steps shrunk;
  };
  const Case cases[] = {
      // A plug-in, later a wait of at least 300 ms, later an exit request: three steps far apart,
      // the wait's number as small as the fault allows in one significant digit.
      {"an interaction of three steps",
       {"camera plug-in", "wait 1828 ms", "exit-request"},
       [](const Steps& steps) {
         auto plug = std::find(steps.begin(), steps.end(), "camera plug-in");
         auto wait = std::find_if(plug, steps.end(), [](const std::string& s) { return WaitOf(s) >= 300; });
         return plug != steps.end() && wait != steps.end() && std::find(wait, steps.end(), "exit-request") != steps.end();
       },
       {"camera plug-in", "wait 1000 ms", "exit-request"}},
      // A tap on the right half: the x stays at 400 or more (0 and 700 are tried first, 700 shows it).
      {"a number that matters",
       {"tap 712 31"},
       [](const Steps& steps) {
         for (const std::string& step : steps)
           if (step.rfind("tap ", 0) == 0 && step != "tap 123 456" && std::stoi(step.substr(4)) >= 400) return true;
         return false;
       },
       {"tap 700 0"}},
      // A peer stopped after it was started: leaving out its start leaves out its stop too.
      {"a step that needs another",
       {"peer start video-player", "peer stop video-player", "camera plug-out"},
       [](const Steps& steps) {
         auto stop = std::find(steps.begin(), steps.end(), "peer stop video-player");
         return stop != steps.end() && std::find(stop, steps.end(), "camera plug-out") != steps.end();
       },
       {"peer start video-player", "peer stop video-player", "camera plug-out"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Steps noisy = Noisy(c.planted);
    ASSERT_TRUE(c.fault(Ran(noisy)));
    size_t replays = 0;
    const Steps shrunk = ShrinkSteps(noisy, [&](const Steps& steps, Steps& ran) {
      ++replays;
      ran = Ran(steps);
      return c.fault(ran);
    });
    EXPECT_EQ(shrunk, c.shrunk);
    EXPECT_LT(replays, 400u);  // delta debugging, not every subset
  }
}

TEST(SoakShrink, AFaultIsTheSameWhateverTheTimeTheStepAndTheProcess) {
  EXPECT_EQ(FaultOf("a peer got no WM_AVIN_END before the viewer exited (it logged \"[VIDEO_QUINTAR] WM_AVIN_BEGIN 0 at "
                    "10044\") after 'exit-request'"),
            FaultOf("a peer got no WM_AVIN_END before the viewer exited (it logged \"[VIDEO_QUINTAR] WM_AVIN_BEGIN 0 at "
                    "0\") after 'camera plug-out'"));
  EXPECT_EQ(FaultOf("a program that has ended left objects behind: Notepad.exe (process 0x10A): 1 window"),
            FaultOf("a program that has ended left objects behind: Notepad.exe (process 0x1B): 1 window"));
  EXPECT_NE(FaultOf("key 0x10 is down with no key-up and there is no keyboard after 'sip off'"),
            FaultOf("key 0x11 is down with no key-up and there is no keyboard after 'sip off'"));
}

}  // namespace
}  // namespace unitsim
