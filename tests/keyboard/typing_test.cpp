// End to end on the unit: the input-panel manager loads Digipad from the unit's registry, shows
// the panel, and taps on the keyboard type into the text application.
#include <filesystem>

#include "digipad_fixture.h"
#include "programs/sip/protocol.h"

namespace digipad_test {
namespace {

constexpr int kPanelTop = 319;

class Typing : public ::testing::Test {
 protected:
  explicit Typing(sim::UnitOptions options = {}) : unit_(std::move(options)) {}
  void SetUp() override {
    ASSERT_TRUE(unit_.PanelOn()) << "the input-panel manager did not load Digipad";
    ASSERT_TRUE(unit_.Start(u"Notepad.exe"));
    notepad_ = sim::Unit::FindTopWindow(u"Notepad");
    ASSERT_NE(notepad_, nullptr);
    ASSERT_TRUE(unit_.ShowPanel());
  }
  void Tap(Point key) { unit_.Tap(key.x, kPanelTop + key.y); }

  sim::Unit unit_;
  HWND notepad_ = nullptr;
};

constexpr Point kH{214, 78}, kE{115, 45}, kL{313, 78}, kO{313, 45}, kV{148, 111}, kB{181, 111};

TEST_F(Typing, HelloWorldInTwoLayers) {
  for (Point key : {kKeyShift, kH, kE, kL, kL, kO, kKeyComma, kKeySpace, kKeyLanguage, kKeyShift, kV, kB, kH,
                    kKeyShift, kKey1})
    Tap(key);
  EXPECT_EQ(sim::Unit::WindowText(notepad_), u"Hello, Мир!");
  const auto png = std::filesystem::path(::testing::TempDir()) / "typing_hello.png";
  EXPECT_TRUE(unit_.SaveScreenshot(png));
}

TEST_F(Typing, BackspaceAndArrowsEditTheLine) {
  for (Point key : {kE, kL, kKeyLeft, kO, kKeyBackspace}) Tap(key);
  EXPECT_EQ(sim::Unit::WindowText(notepad_), u"el");
}

TEST_F(Typing, SwitchingOffUnloadsTheKeyboard) {
  EXPECT_TRUE(unit_.PanelShown());
  EXPECT_TRUE(unit_.SwitchPanelOff());
  EXPECT_FALSE(unit_.PanelOn());
  EXPECT_NE(unit_.log().Find(u"[SIP] Digipad.dll unloaded\r\n"), unit::DebugLog::npos);
  Tap(kE);
  EXPECT_EQ(sim::Unit::WindowText(notepad_), u"");
  EXPECT_TRUE(unit_.SwitchPanelOn());
  EXPECT_TRUE(unit_.ShowPanel());
  Tap(kE);
  EXPECT_EQ(sim::Unit::WindowText(notepad_), u"e");
}

class RussianTyping : public Typing {
 protected:
  RussianTyping() : Typing(Options()) {}
  static sim::UnitOptions Options() {
    sim::UnitOptions options;
    options.registry = "Windows Registry Editor Version 5.00\r\n\r\n"
                       "[HKEY_CURRENT_USER\\OEM\\ShellEx]\r\n\"Language\"=\"RUSSIAN.XML\"\r\n";
    return options;
  }
};

TEST_F(RussianTyping, ARussianUnitOpensOnTheCyrillicLayer) {
  Tap(kKeyQ);
  EXPECT_EQ(sim::Unit::WindowText(notepad_), u"й");
}

}  // namespace
}  // namespace digipad_test
