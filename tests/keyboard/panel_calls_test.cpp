// The input panel's calls for programs on a booted unit, with Digipad in the panel: SipShowIM,
// SipGetInfo and SipSetInfo (and their SystemParametersInfoW forms), SHSipPreference's requests
// and the delay of SIP_DOWN, and WM_SETTINGCHANGE with SPI_SETSIPINFO to the top-level windows at
// each change. The calls are made by the test's own thread, a unit thread of the booted unit.
#include <gtest/gtest.h>

#include <vector>

#include "programs/sip/protocol.h"
#include "programs/taskbar/shell.h"
#include "unit/unit.h"
#include "wince.h"
#include "windows/input_panel.h"
#include "windows/shell.h"

namespace {

int g_panelChanges;

LRESULT CALLBACK WatcherProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTINGCHANGE && wParam == SPI_SETSIPINFO) ++g_panelChanges;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class PanelCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(unit_.PanelOn());
    WNDCLASSW wc{};
    wc.lpfnWndProc = WatcherProc;
    wc.lpszClassName = u"PanelWatcher";
    ASSERT_NE(RegisterClassW(&wc), 0);
    // Hidden: the change is told to every top-level window, hidden ones too.
    window_ = CreateWindowExW(0, u"PanelWatcher", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    g_panelChanges = 0;
  }
  void TearDown() override {
    DestroyWindow(window_);
    unit_.SwitchPanelOff();
  }
  // Runs the unit for `ms`, then takes what reached the test's window.
  void Run(uint64_t ms) {
    unit_.RunFor(ms);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  SIPINFO Info() {
    SIPINFO info{};
    info.cbSize = sizeof info;
    EXPECT_TRUE(SipGetInfo(&info));
    return info;
  }

  sim::Unit unit_;
  HWND window_ = nullptr;
};

std::vector<LONG> Edges(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

TEST_F(PanelCalls, TheRecordTellsWhereThePanelIsAndWhatItLeavesVisible) {
  RECT workArea{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0));
  EXPECT_EQ(Edges(workArea), (std::vector<LONG>{0, 0, 800, 454})) << "the screen above the taskbar";

  SIPINFO hidden = Info();
  EXPECT_EQ(hidden.fdwFlags, static_cast<DWORD>(SIPF_DOCKED));
  EXPECT_EQ(Edges(hidden.rcSipRect), (std::vector<LONG>{0, 319, 465, 480}));
  EXPECT_EQ(Edges(hidden.rcVisibleDesktop), Edges(workArea));

  ASSERT_TRUE(SipShowIM(SIPF_ON));
  SIPINFO shown{};
  shown.cbSize = sizeof shown;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETSIPINFO, 0, &shown, 0));
  EXPECT_EQ(shown.fdwFlags, static_cast<DWORD>(SIPF_DOCKED | SIPF_ON));
  EXPECT_EQ(Edges(shown.rcVisibleDesktop), (std::vector<LONG>{0, 0, 800, 319}));
  EXPECT_TRUE(unit_.PanelShown());

  // SipSetInfo and SPI_SETSIPINFO show and hide; the panel's place stays the input method's.
  SIPINFO request = shown;
  request.fdwFlags = SIPF_DOCKED;
  request.rcSipRect = RECT{0, 0, 100, 100};
  ASSERT_TRUE(SipSetInfo(&request));
  EXPECT_FALSE(unit_.PanelShown());
  request.fdwFlags = SIPF_ON;
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETSIPINFO, 0, &request, 0));
  EXPECT_TRUE(unit_.PanelShown());
  EXPECT_EQ(Edges(Info().rcSipRect), (std::vector<LONG>{0, 319, 465, 480}));

  // Switched off, the panel cannot be shown.
  unit_.SwitchPanelOff();
  SetLastError(0);
  EXPECT_FALSE(SipShowIM(SIPF_ON));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
}

TEST_F(PanelCalls, EachChangeOfThePanelIsToldToTheTopLevelWindowsOnce) {
  ASSERT_TRUE(SipShowIM(SIPF_ON));
  ASSERT_TRUE(SipShowIM(SIPF_ON));
  Run(0);
  EXPECT_EQ(g_panelChanges, 1);
  ASSERT_TRUE(unit_.HidePanel());
  Run(0);
  EXPECT_EQ(g_panelChanges, 2) << "a change from the shell too";
}

TEST_F(PanelCalls, SipDownLowersThePanelOnceItsTimerHasGoneOffUnlessAskedOtherwise) {
  struct Step {
    SIPSTATE state;
    uint64_t thenRunMs;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    bool shownAfter;
  } cases[] = {
      {"down, not yet", {{SIP_DOWN, sip::kDownDelayMs - 1}}, true},
      {"down, after the delay", {{SIP_DOWN, sip::kDownDelayMs}}, false},
      {"down then up", {{SIP_DOWN, 10}, {SIP_UP, 200}}, true},
      {"down then unchanged", {{SIP_DOWN, 10}, {SIP_UNCHANGED, 200}}, true},
      {"forced down", {{SIP_FORCEDOWN, 0}}, false},
      {"an input dialog's down", {{SIP_INPUTDIALOG, 0}, {SIP_DOWN, 200}}, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(unit_.ShowPanel()) << c.what;
    for (const Step& step : c.steps) {
      EXPECT_TRUE(SHSipPreference(window_, step.state)) << c.what;
      Run(step.thenRunMs);
    }
    EXPECT_EQ(unit_.PanelShown(), c.shownAfter) << c.what;
    // The next case's window is not an input dialog.
    if (c.steps.front().state == SIP_INPUTDIALOG) {
      DestroyWindow(window_);
      window_ = CreateWindowExW(0, u"PanelWatcher", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
  }
}

TEST(PanelContract, ThePlatformsCallsAndThePanelManagerSpeakTheSameMessages) {
  namespace panel = unit::windows::panel;
  EXPECT_EQ(std::u16string(panel::kClass), std::u16string(sip::kPanelClass));
  EXPECT_EQ(panel::kShow, sip::kShow);
  EXPECT_EQ(panel::kHide, sip::kHide);
  EXPECT_EQ(panel::kQuery, sip::kQuery);
  EXPECT_EQ(panel::kHideLater, sip::kHideLater);
  EXPECT_EQ(panel::kKeep, sip::kKeep);
  EXPECT_EQ(panel::kInputDialog, sip::kInputDialog);
  EXPECT_EQ(panel::kStateOn, sip::kStateOn);
  EXPECT_EQ(panel::kStateShown, sip::kStateShown);
  EXPECT_EQ(std::u16string(unit::windows::shell::kTaskbarClass), std::u16string(TASKBAR_CLASS));
  EXPECT_EQ(std::u16string(unit::windows::shell::kForegroundMessage), std::u16string(TASKBAR_FOREGROUND_MESSAGE));
}

}  // namespace
