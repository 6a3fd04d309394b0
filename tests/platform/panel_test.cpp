// Conformance of the work area and of the input panel's calls where no input panel runs (the
// desktop has none; the unit's conformance runs without the panel manager): the work area that
// SystemParametersInfoW gives and sets and what it tells the windows, SipGetInfo's record of a
// panel that is off, and the calls that would show or hide it failing as the platform's do.
#include "harness.h"
#include "msgseq.h"

namespace {

int g_workAreaChanges;

LRESULT CALLBACK SettingsProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTINGCHANGE && wParam == SPI_SETWORKAREA) ++g_workAreaChanges;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool Within(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom && inner.left < inner.right && inner.top < inner.bottom;
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST_F(PlatformTest, TheWorkAreaLiesOnTheScreenAndIsSetAndToldToTheWindows) {
  const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT before = {};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &before, 0));
  EXPECT_TRUE(Within(before, screen));

  WNDCLASSW wc = {};
  wc.lpfnWndProc = SettingsProc;
  wc.lpszClassName = TEXT("SettingsWatcher");
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND window = CreateWindowExW(0, TEXT("SettingsWatcher"), TEXT(""), 0, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
  ASSERT_NE(window, nullptr);
  g_workAreaChanges = 0;
  RECT smaller = screen;
  smaller.bottom -= 40;
  EXPECT_TRUE(SystemParametersInfoW(SPI_SETWORKAREA, 0, &smaller, SPIF_SENDCHANGE));
  RECT after = {};
  EXPECT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &after, 0));
  EXPECT_TRUE(Same(after, smaller));
  msgseq::Pump();
  // Wine tells no window of the change (see platforms.md).
  if (OnTheUnit()) EXPECT_EQ(g_workAreaChanges, 1);
  EXPECT_TRUE(SystemParametersInfoW(SPI_SETWORKAREA, 0, &before, 0));
  DestroyWindow(window);
  UnregisterClassW(TEXT("SettingsWatcher"), NULL);
}

TEST_F(PlatformTest, SystemParametersInfoRefusesWhatItCannotUse) {
  UNIT_ONLY("the desktop reads through a missing record and takes a work area off the screen");
  const RECT offScreen = {0, 0, GetSystemMetrics(SM_CXSCREEN) + 1, 10};
  const RECT empty = {10, 10, 10, 20};
  struct Case {
    UINT action;
    const void* record;
  } cases[] = {{SPI_GETWORKAREA, NULL}, {SPI_SETWORKAREA, &offScreen}, {SPI_SETWORKAREA, &empty}, {0xFFFF, &empty}};
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(SystemParametersInfoW(c.action, 0, const_cast<void*>(c.record), 0)) << c.action;
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER) << c.action;
  }
}

TEST_F(PlatformTest, WithoutAnInputPanelItIsOffAndTheWholeWorkAreaIsVisible) {
  RECT workArea = {};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0));
  SIPINFO info = {};
  info.cbSize = sizeof info;
  info.fdwFlags = 0x55;
  ASSERT_TRUE(SipGetInfo(&info));
  EXPECT_EQ(info.fdwFlags, (DWORD)SIPF_OFF);
  EXPECT_TRUE(Same(info.rcVisibleDesktop, workArea));
  EXPECT_EQ(info.rcSipRect.right - info.rcSipRect.left, 0);

  // SPI_GETSIPINFO gives the same record on the handheld platform; the desktop has no such action.
  SIPINFO asked = {};
  asked.cbSize = sizeof asked;
  EXPECT_EQ(SystemParametersInfoW(SPI_GETSIPINFO, 0, &asked, 0), PerPlatform(TRUE, FALSE));
  if (OnTheUnit()) EXPECT_TRUE(Same(asked.rcVisibleDesktop, workArea));
}

TEST_F(PlatformTest, TheInputPanelsCallsCheckWhatTheyAreGiven) {
  SIPINFO info = {};
  info.cbSize = sizeof info - 1;
  SIPINFO withData = {};
  withData.cbSize = sizeof withData;
  withData.dwImDataSize = 4;
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = TEXT("SipAsker");
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND window = CreateWindowExW(0, TEXT("SipAsker"), TEXT(""), 0, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
  ASSERT_NE(window, nullptr);
  SIPINFO on = {};
  on.cbSize = sizeof on;
  on.fdwFlags = SIPF_ON;
  const auto check = [](const char* call, BOOL result, DWORD error) {
    EXPECT_FALSE(result) << call;
    EXPECT_EQ(GetLastError(), error) << call;
  };
  // Each call sets the error it fails with; without an input panel the ones that would move it fail too.
  SetLastError(0);
  check("SipGetInfo(NULL)", SipGetInfo(NULL), (DWORD)ERROR_INVALID_PARAMETER);
  SetLastError(0);
  check("SipGetInfo(short record)", SipGetInfo(&info), (DWORD)ERROR_INVALID_PARAMETER);
  SetLastError(0);
  check("SipGetInfo(input-method data)", SipGetInfo(&withData), (DWORD)ERROR_NOT_SUPPORTED);
  SetLastError(0);
  check("SipSetInfo(short record)", SipSetInfo(&info), (DWORD)ERROR_INVALID_PARAMETER);
  SetLastError(0);
  check("SipShowIM(7)", SipShowIM(7), (DWORD)ERROR_INVALID_PARAMETER);
  SetLastError(0);
  check("SHSipPreference(NULL)", SHSipPreference(NULL, SIP_UP), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
  SetLastError(0);
  check("SipShowIM(SIPF_ON)", SipShowIM(SIPF_ON), (DWORD)ERROR_NOT_SUPPORTED);
  SetLastError(0);
  check("SipSetInfo(SIPF_ON)", SipSetInfo(&on), (DWORD)ERROR_NOT_SUPPORTED);
  for (SIPSTATE state : {SIP_UP, SIP_DOWN, SIP_FORCEDOWN, SIP_UNCHANGED, SIP_INPUTDIALOG}) {
    SetLastError(0);
    check("SHSipPreference", SHSipPreference(window, state), (DWORD)ERROR_NOT_SUPPORTED);
  }
  DestroyWindow(window);
  UnregisterClassW(TEXT("SipAsker"), NULL);
}
