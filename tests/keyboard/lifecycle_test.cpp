// The input-method methods as the input-panel manager calls them: selecting the keyboard into the
// panel, its size and docking, placement, the callback, and the layer chosen at each showing.
#include "digipad_fixture.h"

namespace digipad_test {
namespace {

using Lifecycle = DigipadTest;

TEST_F(Lifecycle, GetInfoAsksForADockedPanelAnchoredAtTheCallersCorner) {
  SelectAndShow();
  IMINFO info{};
  info.cbSize = 1234;  // kept as the caller set it
  info.hImageNarrow = reinterpret_cast<HANDLE>(7);
  info.iWide = 3;
  info.rcSipRect = RECT{0, 319, 1, 1};
  ASSERT_EQ(method_->GetInfo(&info), S_OK);
  EXPECT_EQ(info.cbSize, 1234u);
  EXPECT_EQ(info.fdwFlags, static_cast<DWORD>(SIPF_DOCKED));
  EXPECT_EQ(info.hImageNarrow, nullptr);
  EXPECT_EQ(info.hImageWide, nullptr);
  EXPECT_EQ(info.iNarrow, 0);
  EXPECT_EQ(info.iWide, 0);
  EXPECT_EQ(info.rcSipRect.left, 0);
  EXPECT_EQ(info.rcSipRect.top, 319);
  EXPECT_EQ(info.rcSipRect.right, 465);
  EXPECT_EQ(info.rcSipRect.bottom, 480);
  EXPECT_EQ(callback_.setImInfoCalls, 1);

  // Without a callback the record is filled all the same.
  method_->RegisterCallback(nullptr);
  EXPECT_EQ(method_->GetInfo(&info), S_OK);
  EXPECT_EQ(callback_.setImInfoCalls, 1);
}

TEST_F(Lifecycle, ReceiveSipInfoFitsTheWindowToThePanel) {
  SelectAndShow();
  HWND keyboard = KeyboardWindow();
  ASSERT_NE(keyboard, panel_);
  EXPECT_EQ(GetParent(keyboard), panel_);
  RECT window{}, client{};
  GetWindowRect(keyboard, &window);
  GetClientRect(keyboard, &client);
  EXPECT_EQ((std::vector<LONG>{window.left, window.top, window.right, window.bottom}),
            (std::vector<LONG>{0, 319, 465, 480}));
  EXPECT_EQ((std::vector<LONG>{client.left, client.top, client.right, client.bottom}),
            (std::vector<LONG>{0, 0, 465, 161}));
  WCHAR name[80] = {};
  GetClassNameW(keyboard, name, 80);
  EXPECT_EQ(std::u16string(name), u"A523DFC7-1A7E-4af6-991A-510E75847828 - MicrosoftIMWndClass");
}

TEST_F(Lifecycle, SelectTwiceFailsAndKeepsTheFirstWindow) {
  SelectAndShow();
  HWND keyboard = KeyboardWindow();
  EXPECT_EQ(method_->Select(panel_), E_FAIL);
  EXPECT_TRUE(IsWindow(keyboard));
  EXPECT_EQ(KeyboardWindow(), keyboard);

  // Deselect unregisters the class, so the keyboard can be selected again.
  EXPECT_EQ(method_->Deselect(), S_OK);
  EXPECT_FALSE(IsWindow(keyboard));
  EXPECT_EQ(method_->Select(panel_), S_OK);
  SIPINFO info{};
  info.cbSize = sizeof(info);
  info.rcSipRect = kDock;
  method_->ReceiveSipInfo(&info);
  EXPECT_NE(KeyboardWindow(), panel_);
}

// Shift, Ctrl and Alt latched when the keyboard goes away would stay down for the application for
// good: Deselect lets go of them first. Hiding keeps them, and Caps Lock keeps its own toggle.
TEST_F(Lifecycle, DeselectLetsGoOfTheLatchedModifiers) {
  SelectAndShow();
  for (Point key : {kKeyShift, kKeyCtrl, kKeyAlt, kKeyCapsLock}) Tap(key.x, key.y);
  callback_.Start();
  method_->Hiding();
  method_->Showing();
  EXPECT_TRUE(callback_.events.empty());

  EXPECT_EQ(method_->Deselect(), S_OK);
  EXPECT_EQ(callback_.events, (std::vector<std::string>{"SendVirtualKey(16, 6) +0", "SendVirtualKey(17, 6) +0",
                                                        "SendVirtualKey(164, 6) +0"}));

  // Selected again, the keyboard has nothing latched but Caps Lock.
  ASSERT_EQ(method_->Select(panel_), S_OK);
  SIPINFO info{};
  info.cbSize = sizeof(info);
  info.rcSipRect = kDock;
  method_->ReceiveSipInfo(&info);
  method_->Showing();
  Pump();
  callback_.Start();
  Tap(kKeyA.x, kKeyA.y);
  EXPECT_EQ(callback_.events, (std::vector<std::string>{"SendCharEvents(65, 0x20000080, 0x41) +0",
                                                        "SendCharEvents(65, 0x20010000, 0x41) +0"}));
}

// The input-panel manager may release the object without deselecting it first. The last Release
// then takes the keyboard down as Deselect does, so that the library is not unloaded under a
// window whose procedure it holds. Releasing an object that was never selected leaves the
// keyboard alone.
TEST_F(Lifecycle, TheLastReleaseOfASelectedObjectDeselectsIt) {
  SelectAndShow();
  HWND keyboard = KeyboardWindow();
  IInputMethod* other = Create();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->Release(), 0u);
  EXPECT_TRUE(IsWindow(keyboard));

  Tap(kKeyShift.x, kKeyShift.y);
  callback_.Start();
  EXPECT_EQ(canUnloadNow_(), S_FALSE);
  EXPECT_EQ(method_->Release(), 0u);
  method_ = nullptr;
  EXPECT_FALSE(IsWindow(keyboard));
  EXPECT_EQ(callback_.events, std::vector<std::string>{"SendVirtualKey(16, 6) +0"});
  EXPECT_EQ(canUnloadNow_(), S_OK);

  // The class went with the window: a new object selects.
  method_ = Create();
  ASSERT_NE(method_, nullptr);
  EXPECT_EQ(method_->Select(panel_), S_OK);
}

// Deselect forgets what it deleted. Where a handle value comes back for a new object, as handle
// values do on the platform, a second Deselect must not take that object with it.
TEST_F(Lifecycle, ASecondDeselectDeletesNothing) {
  SelectAndShow();
  HWND keyboard = KeyboardWindow();
  ASSERT_EQ(method_->Deselect(), S_OK);
  EXPECT_FALSE(IsWindow(keyboard));

  // Windows are made and destroyed until one gets the keyboard's old handle value.
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"Reused";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND reused = nullptr;
  for (int i = 0; i < 10000 && reused != keyboard; ++i) {
    if (reused) DestroyWindow(reused);
    reused = CreateWindowExW(0, u"Reused", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  ASSERT_EQ(reused, keyboard) << "the handle value never came back";

  EXPECT_EQ(method_->Deselect(), S_OK);
  EXPECT_TRUE(IsWindow(reused));
  DestroyWindow(reused);
}

// The language key's choice lasts until the next showing, which asks the unit's language again.
class RussianUnit : public DigipadTest {
 protected:
  RussianUnit() : DigipadTest(Options()) {}
  static sim::UnitOptions Options() {
    sim::UnitOptions options = NoPanel();
    options.registry = "Windows Registry Editor Version 5.00\r\n\r\n"
                       "[HKEY_CURRENT_USER\\OEM\\ShellEx]\r\n\"Language\"=\"RUSSIAN.XML\"\r\n";
    return options;
  }
};

TEST_F(RussianUnit, ShowingReturnsToCyrillicAfterTheLanguageKeyChoseLatin) {
  SelectAndShow();
  Tap(kKeyLanguage.x, kKeyLanguage.y);
  Tap(kKeyQ.x, kKeyQ.y);
  method_->Hiding();
  method_->Showing();
  Tap(kKeyQ.x, kKeyQ.y);
  EXPECT_EQ(callback_.events,
            (std::vector<std::string>{"SendVirtualKey(0, 4) +0", "SendVirtualKey(0, 6) +0",
                                      "SendCharEvents(81, 0x80, 0x71) +0", "SendCharEvents(81, 0x10000, 0x71) +0",
                                      "SendString(й) +0"}));
}

}  // namespace
}  // namespace digipad_test
