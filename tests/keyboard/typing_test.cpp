// End to end on the unit: the input-panel manager loads Digipad from the unit's registry, shows
// the panel, and taps on the keyboard type into the text application.
#include <filesystem>

#include "gdi/color.h"
#include "gdi/screen.h"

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
  // Closing the panel releases the input method; a unit ended with it still selected leaves its
  // object behind in the host's memory, as a process ended from outside does.
  void TearDown() override { unit_.SwitchPanelOff(); }
  void Tap(Point key) { unit_.Tap(key.x, kPanelTop + key.y); }

  sim::Unit unit_;
  HWND notepad_ = nullptr;
};

// True when the screen shows `text` where Notepad draws its line, pixel for pixel as the same
// text drawn with the same font on white.
::testing::AssertionResult ScreenShowsLine(sim::Unit& unit, const std::u16string& text) {
  constexpr int kTextX = 24, kTextY = 58;  // Notepad's line: its box at (16, 48), the text inset by 8, 10
  HDC dc = CreateCompatibleDC(nullptr);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  HDC screenDc = GetDC(nullptr);  // a bitmap compatible with a fresh memory context is monochrome
  HBITMAP bitmap = CreateCompatibleBitmap(screenDc, extent.cx, extent.cy);
  ReleaseDC(nullptr, screenDc);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all = {0, 0, extent.cx, extent.cy};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  ExtTextOutW(dc, 0, 0, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
  const unit::gdi::Surface screen = unit.kernel().Get<unit::gdi::Screen>().Compose();
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  for (int y = 0; y < extent.cy && result; ++y)
    for (int x = 0; x < extent.cx && result; ++x)
      if (unit::gdi::ColorFromRgb565(screen.At(kTextX + x, kTextY + y)) != GetPixel(dc, x, y))
        result = ::testing::AssertionFailure() << "first difference at (" << x << ", " << y << ") of the text";
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return result;
}

constexpr Point kH{214, 78}, kE{115, 45}, kL{313, 78}, kO{313, 45}, kV{148, 111}, kB{181, 111};

TEST_F(Typing, HelloWorldInTwoLayers) {
  for (Point key : {kKeyShift, kH, kE, kL, kL, kO, kKeyComma, kKeySpace, kKeyLanguage, kKeyShift, kV, kB, kH,
                    kKeyShift, kKey1})
    Tap(key);
  EXPECT_EQ(sim::Unit::WindowText(notepad_), u"Hello, Мир!");
  EXPECT_TRUE(ScreenShowsLine(unit_, u"Hello, Мир!"));
  EXPECT_FALSE(ScreenShowsLine(unit_, u"Hello, мир!")) << "the comparison sees the case of a letter";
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

// A latched Shift holds the unit's Shift key down while the panel is only hidden; switched off,
// the keyboard lets it go.
TEST_F(Typing, HidingKeepsALatchedShiftAndSwitchingOffLetsItGo) {
  Tap(kKeyShift);
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_TRUE(unit_.HidePanel());
  EXPECT_TRUE(unit_.ShowPanel());
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  Tap(kE);
  EXPECT_EQ(sim::Unit::WindowText(notepad_), u"E");

  Tap(kKeyShift);
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_TRUE(unit_.SwitchPanelOff());
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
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
