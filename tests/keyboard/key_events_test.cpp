// Pen taps on the keyboard and the calls they give the input panel, with their unit times: the
// latching modifiers, the case and control words, the Cyrillic layer and the language key.
#include "digipad_fixture.h"

namespace digipad_test {
namespace {

// A pause lets more than the double-click time pass, so that the next tap on the same key is a
// tap of its own.
enum class Action { Tap, DoubleTap, DragOff, Pause };

// The action decides how the point is used: a tap or double tap lands on it, a drag starts from it
// and a pause ignores it.
struct Step {
  Action action;
  Point at;
};

// One row of the table: the steps run in order in a newly shown keyboard, and the events must
// match the whole recording, so an extra, missing, reordered or mistimed call fails the case.
struct KeyEventCase {
  const char* name;
  bool cyrillic;  // switch to the Cyrillic layer first (a tap on the language key)
  std::vector<Step> steps;
  std::vector<std::string> events;
};

Step T(Point p) { return {Action::Tap, p}; }
// Two taps on Shift without this pause could count as a double-click, which latches once instead
// of latching and then releasing.
const Step kPause = {Action::Pause, {}};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyEventCase; failures then show the case name rather than raw bytes.
void PrintTo(const KeyEventCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest builds a new fixture object for each case, so latches, layer and unit clock do not
// carry over from one row to the next.
class KeyEvents : public DigipadTest, public ::testing::WithParamInterface<KeyEventCase> {};

TEST_P(KeyEvents, CallsReachThePanelInOrderAndOnTime) {
  const KeyEventCase& c = GetParam();
  SelectAndShow();
  if (c.cyrillic) {
    // This relies on the default image opening the keyboard on the Latin layer, since the key
    // toggles.
    Tap(kKeyLanguage.x, kKeyLanguage.y);
    // Restarting the recording drops the language key's own calls and sets the time origin again,
    // so Cyrillic rows list only their own steps, counted from +0.
    callback_.Start();
  }
  for (const Step& step : c.steps) {
    switch (step.action) {
      case Action::Tap: Tap(step.at.x, step.at.y); break;
      case Action::DoubleTap: DoubleTap(step.at.x, step.at.y); break;
      case Action::Pause: unit_.RunFor(1000); break;
      case Action::DragOff:
        PenDown(step.at.x, step.at.y);
        // For the A key at (49, 78) the pen lifts at (349, -172). The row still expects the calls
        // of A, so the key is fixed by where the pen went down, not by where it came up.
        PenUp(step.at.x + 300, step.at.y - 250);  // lifted above the panel, over the application
        break;
    }
  }
  // Nothing runs the unit between the last step and this comparison, so a latch release due at
  // +100 must already be recorded when the last tap returns.
  EXPECT_EQ(callback_.events, c.events);
}

// Modifier bits add up in the second argument of SendCharEvents. Ctrl gives 0x40000000 and Alt
// 0x11000000, so with the 0x80 of the first call all three latches give 0x51000080; Shift's
// 0x20000000 is absent once Ctrl is held. Latches come up Shift, Ctrl, Alt whatever the tapping
// order, 100 ms apart: +100, +200, +300. Caps Lock is not among them and stays on until tapped
// again. It also shifts digits, so 1 gives 0x21, and together with Shift it cancels out.
// Characters on the Cyrillic layer go out as a single SendString, without a second call.
const KeyEventCase kCases[] = {
    {"a", false, {T(kKeyA)}, {"SendCharEvents(65, 0x80, 0x61) +0", "SendCharEvents(65, 0x10000, 0x61) +0"}},
    {"ShiftThenA",
     false,
     {T(kKeyShift), T(kKeyA)},
     {"SendVirtualKey(16, 4) +0", "SendCharEvents(65, 0x20000080, 0x41) +0", "SendCharEvents(65, 0x20010000, 0x41) +0",
      "SendVirtualKey(16, 6) +100"}},
    {"CapsLockThen1",
     false,
     {T(kKeyCapsLock), T(kKey1)},
     {"SendVirtualKey(20, 4) +0", "SendVirtualKey(20, 6) +0", "SendCharEvents(49, 0x20000080, 0x21) +0",
      "SendCharEvents(49, 0x20010000, 0x21) +0"}},
    {"CapsLockAndShiftCancel",
     false,
     {T(kKeyCapsLock), T(kKeyShift), T(kKeyA)},
     {"SendVirtualKey(20, 4) +0", "SendVirtualKey(20, 6) +0", "SendVirtualKey(16, 4) +0",
      "SendCharEvents(65, 0x80, 0x61) +0", "SendCharEvents(65, 0x10000, 0x61) +0", "SendVirtualKey(16, 6) +100"}},
    {"CtrlThenC",
     false,
     {T(kKeyCtrl), T(kKeyC)},
     {"SendVirtualKey(17, 4) +0", "SendCharEvents(67, 0x40000080, 0x3) +0", "SendCharEvents(67, 0x40010000, 0x3) +0",
      "SendVirtualKey(17, 6) +100"}},
    {"CtrlThen1HasNoCharacter",
     false,
     {T(kKeyCtrl), T(kKey1)},
     {"SendVirtualKey(17, 4) +0", "SendCharEvents(49, 0x40010080, 0xFFFFFFFF) +0",
      "SendCharEvents(49, 0x40010000, 0xFFFFFFFF) +0", "SendVirtualKey(17, 6) +100"}},
    {"AltThenX",
     false,
     {T(kKeyAlt), T(kKeyX)},
     {"SendVirtualKey(164, 4) +0", "SendCharEvents(88, 0x11000080, 0x78) +0",
      "SendCharEvents(88, 0x11010000, 0x78) +0", "SendVirtualKey(164, 6) +100"}},
    {"LeftArrow", false, {T(kKeyLeft)}, {"SendCharEvents(37, 0x10080, 0x0) +0", "SendCharEvents(37, 0x10000, 0x0) +0"}},
    {"ThreeLatchesReleasedInTableOrder",
     false,
     {T(kKeyAlt), T(kKeyCtrl), T(kKeyShift), T(kKeyA)},
     {"SendVirtualKey(164, 4) +0", "SendVirtualKey(17, 4) +0", "SendVirtualKey(16, 4) +0",
      "SendCharEvents(65, 0x51000080, 0x1) +0", "SendCharEvents(65, 0x51010000, 0x1) +0", "SendVirtualKey(16, 6) +100",
      "SendVirtualKey(17, 6) +200", "SendVirtualKey(164, 6) +300"}},
    {"SecondTapOnShiftTakesCtrlButNotCapsLock",
     false,
     {T(kKeyCapsLock), T(kKeyCtrl), T(kKeyShift), kPause, T(kKeyShift)},
     {"SendVirtualKey(20, 4) +0", "SendVirtualKey(20, 6) +0", "SendVirtualKey(17, 4) +0", "SendVirtualKey(16, 4) +0",
      "SendVirtualKey(16, 6) +1000", "SendVirtualKey(17, 6) +1100"}},
    {"CapsLockOff",
     false,
     {T(kKeyCapsLock), kPause, T(kKeyCapsLock)},
     {"SendVirtualKey(20, 4) +0", "SendVirtualKey(20, 6) +0", "SendVirtualKey(20, 4) +1000",
      "SendVirtualKey(20, 6) +1000"}},
    {"DoubleClickOnShiftLatchesOnce",
     false,
     {{Action::DoubleTap, kKeyShift}, T(kKeyA)},
     {"SendVirtualKey(16, 4) +0", "SendCharEvents(65, 0x20000080, 0x41) +0", "SendCharEvents(65, 0x20010000, 0x41) +0",
      "SendVirtualKey(16, 6) +100"}},
    {"DoubleClickOnAIsTwoTaps",
     false,
     {{Action::DoubleTap, kKeyA}},
     {"SendCharEvents(65, 0x80, 0x61) +0", "SendCharEvents(65, 0x10000, 0x61) +0", "SendCharEvents(65, 0x80, 0x61) +0",
      "SendCharEvents(65, 0x10000, 0x61) +0"}},
    {"CyrillicQ", true, {T(kKeyQ)}, {"SendString(й) +0"}},
    {"CyrillicShiftQ",
     true,
     {T(kKeyShift), T(kKeyQ)},
     {"SendVirtualKey(16, 4) +0", "SendString(Й) +0", "SendVirtualKey(16, 6) +100"}},
    {"CyrillicSlashIsThePeriod", true, {T(kKeySlash)}, {"SendString(.) +0"}},
    {"CyrillicShiftSlashIsTheComma",
     true,
     {T(kKeyShift), T(kKeySlash)},
     {"SendVirtualKey(16, 4) +0", "SendString(,) +0", "SendVirtualKey(16, 6) +100"}},
    {"CyrillicSpaceTabEnterBackspaceStayCharacters",
     true,
     {T(kKeySpace), T(kKeyTab), T(kKeyEnter), T(kKeyBackspace)},
     {"SendCharEvents(32, 0x80, 0x20) +0", "SendCharEvents(32, 0x10000, 0x20) +0", "SendCharEvents(9, 0x80, 0x9) +0",
      "SendCharEvents(9, 0x10000, 0x9) +0", "SendCharEvents(13, 0x80, 0xD) +0", "SendCharEvents(13, 0x10000, 0xD) +0",
      "SendCharEvents(8, 0x80, 0x8) +0", "SendCharEvents(8, 0x10000, 0x8) +0"}},
    {"LanguageKeyReleasesLatches",
     false,
     {T(kKeyShift), T(kKeyLanguage), T(kKeyQ)},
     {"SendVirtualKey(16, 4) +0", "SendVirtualKey(0, 4) +0", "SendVirtualKey(0, 6) +0", "SendVirtualKey(16, 6) +100",
      "SendString(й) +100"}},
    {"LanguageKeyTwiceReturnsToLatin",
     false,
     {T(kKeyLanguage), kPause, T(kKeyLanguage), T(kKeyQ)},
     {"SendVirtualKey(0, 4) +0", "SendVirtualKey(0, 6) +0", "SendVirtualKey(0, 4) +1000", "SendVirtualKey(0, 6) +1000",
      "SendCharEvents(81, 0x80, 0x71) +1000", "SendCharEvents(81, 0x10000, 0x71) +1000"}},
    {"DragOffTheKeyboardSendsTheKey",
     false,
     {{Action::DragOff, kKeyA}},
     {"SendCharEvents(65, 0x80, 0x61) +0", "SendCharEvents(65, 0x10000, 0x61) +0"}},
    {"TapRightOfTheKeyboardSendsNothing", false, {T({463, 14}), T({464, 150})}, {}},
};

// The case name becomes the end of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Digipad, KeyEvents, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a registered callback the keys still latch and draw; nothing is called.
TEST_F(DigipadTest, NoCallbackRegisteredCallsNothing) {
  SelectAndShow();
  // SelectAndShow has already registered the recorder, so it has to be taken away again before the
  // first tap.
  method_->RegisterCallback(nullptr);
  Tap(kKeyShift.x, kKeyShift.y);
  Tap(kKeyCapsLock.x, kKeyCapsLock.y);
  Tap(kKeyA.x, kKeyA.y);
  // Lets remaining work finish while no callback is registered, so that a late call cannot slip
  // into the recording below.
  unit_.RunUntilIdle();
  EXPECT_TRUE(callback_.events.empty());
  // Shift went up 100 ms after a, through the automatic release, on the unit's clock.
  method_->RegisterCallback(&callback_);
  // A Shift that was still latched would answer this tap with a release, flag 6. The single press,
  // flag 4, proves that the latch was dropped, and +100 that the release took its usual time,
  // because the recording was not restarted. Calls missed in between are not sent later.
  Tap(kKeyShift.x, kKeyShift.y);
  EXPECT_EQ(callback_.events, (std::vector<std::string>{"SendVirtualKey(16, 4) +100"}));
}

// A panel that refuses every call changes neither the latches nor what is sent next.
TEST_F(DigipadTest, FailedCallbackResultsAreNotActedUpon) {
  SelectAndShow();
  // The recorder still logs a call that it answers with a failure, so the refused Shift press
  // appears first in the expected list.
  callback_.result = E_FAIL;
  Tap(kKeyShift.x, kKeyShift.y);
  callback_.result = S_OK;
  Tap(kKeyA.x, kKeyA.y);
  // The capital 0x41 with the Shift bit shows that the latch survived the refusal, and the release
  // at +100 that it is undone in the normal way.
  EXPECT_EQ(callback_.events,
            (std::vector<std::string>{"SendVirtualKey(16, 4) +0", "SendCharEvents(65, 0x20000080, 0x41) +0",
                                      "SendCharEvents(65, 0x20010000, 0x41) +0", "SendVirtualKey(16, 6) +100"}));
}

}  // namespace
}  // namespace digipad_test
