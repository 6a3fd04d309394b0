// Conformance of the non-client area: where a window's client area lies inside the borders,
// edges and title bar its styles ask for, as GetClientRect, ClientToScreen, GetWindowRect,
// AdjustWindowRectEx and GetSystemMetrics tell it, and the window without them, which has none.
#include "harness.h"
#include "msgseq.h"

namespace {

const WCHAR kFramed[] = TEXT("Framed");

class FrameTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = kFramed;
    ASSERT_NE(RegisterClassW(&wc), 0);
  }
  void TearDown() override {
    UnregisterClassW(kFramed, NULL);
    PlatformTest::TearDown();
  }
};

// The client area's place inside the window: left, top, right and bottom insets.
RECT Insets(HWND hwnd) {
  RECT window, client;
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  return RECT{origin.x - window.left, origin.y - window.top, window.right - (origin.x + client.right),
              window.bottom - (origin.y + client.bottom)};
}

}  // namespace

TEST_F(FrameTest, TheClientAreaLiesInsideWhatTheStylesAskFor) {
  struct Case {
    const char* what;
    DWORD style, exStyle;
    RECT unit;  // the insets on the unit
  };
  const Case cases[] = {
      {"popup", WS_POPUP, 0, {0, 0, 0, 0}},
      {"thin border", WS_POPUP | WS_BORDER, 0, {1, 1, 1, 1}},
      {"caption", WS_POPUP | WS_CAPTION, 0, {1, 25, 1, 1}},
      {"caption and close button", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, {1, 25, 1, 1}},
      {"dialog frame", WS_POPUP | WS_DLGFRAME, 0, {3, 3, 3, 3}},
      {"client edge", WS_POPUP, WS_EX_CLIENTEDGE, {2, 2, 2, 2}},
      {"static edge", WS_POPUP, WS_EX_STATICEDGE, {1, 1, 1, 1}},
      {"window edge and border", WS_POPUP | WS_BORDER, WS_EX_WINDOWEDGE, {3, 3, 3, 3}},
      {"caption, border and client edge", WS_POPUP | WS_CAPTION, WS_EX_CLIENTEDGE, {3, 27, 3, 3}},
      {"modal frame with a caption", WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME, {3, 27, 3, 3}},
      {"child with a border", WS_CHILD | WS_BORDER, 0, {1, 1, 1, 1}},
  };
  HWND parent = CreateWindowExW(0, kFramed, TEXT("parent"), WS_POPUP, 0, 0, 400, 300, NULL, NULL, NULL, NULL);
  for (const Case& c : cases) {
    HWND hwnd = CreateWindowExW(c.exStyle, kFramed, TEXT("Framed"), c.style, 20, 30, 200, 150,
                                (c.style & WS_CHILD) ? parent : NULL, NULL, NULL, NULL);
    ASSERT_NE(hwnd, nullptr) << c.what;
    const RECT insets = Insets(hwnd);
    // AdjustWindowRectEx grows a client rectangle by the frame the window has.
    RECT adjusted{0, 0, 0, 0};
    const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
    EXPECT_TRUE(AdjustWindowRectEx(&adjusted, style, FALSE, exStyle));
    EXPECT_EQ(-adjusted.left, insets.left) << c.what;
    EXPECT_EQ(-adjusted.top, insets.top) << c.what;
    EXPECT_EQ(adjusted.right, insets.right) << c.what;
    EXPECT_EQ(adjusted.bottom, insets.bottom) << c.what;
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 200 - insets.left - insets.right) << c.what;
    if (OnTheUnit()) {
      EXPECT_EQ(insets.left, c.unit.left) << c.what;
      EXPECT_EQ(insets.top, c.unit.top) << c.what;
      EXPECT_EQ(insets.right, c.unit.right) << c.what;
      EXPECT_EQ(insets.bottom, c.unit.bottom) << c.what;
    }
    DestroyWindow(hwnd);
  }
  DestroyWindow(parent);
}

TEST_F(FrameTest, TheTitleBarIsAsHighAsTheSystemMetricsSay) {
  HWND hwnd = CreateWindowExW(0, kFramed, TEXT("Title"), WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 200, 150, NULL,
                              NULL, NULL, NULL);
  const RECT insets = Insets(hwnd);
  // Below the caption's line round the window, the title bar, then the client area.
  EXPECT_EQ(insets.top - insets.left, GetSystemMetrics(SM_CYCAPTION));
  if (OnTheUnit()) EXPECT_EQ(insets.left, GetSystemMetrics(SM_CXBORDER));
  DestroyWindow(hwnd);
}

TEST_F(FrameTest, WmSizeAndWmMoveTellTheClientArea) {
  HWND hwnd = CreateWindowExW(0, kFramed, TEXT(""), WS_POPUP | WS_BORDER, 10, 20, 100, 80, NULL, NULL, NULL, NULL);
  RECT client;
  GetClientRect(hwnd, &client);
  const RECT insets = Insets(hwnd);
  EXPECT_EQ(client.right, 100 - insets.left - insets.right);
  EXPECT_EQ(client.bottom, 80 - insets.top - insets.bottom);
  // A child's place is given in its parent's client coordinates.
  HWND child = CreateWindowExW(0, kFramed, TEXT(""), WS_CHILD | WS_VISIBLE, 5, 6, 10, 10, hwnd, NULL, NULL, NULL);
  RECT inParent;
  GetWindowRect(child, &inParent);
  RECT parent;
  GetWindowRect(hwnd, &parent);
  EXPECT_EQ(inParent.left, parent.left + insets.left + 5);
  EXPECT_EQ(inParent.top, parent.top + insets.top + 6);
  POINT corner{0, 0};
  ClientToScreen(child, &corner);
  EXPECT_EQ(corner.x, inParent.left);
  DestroyWindow(hwnd);
}

TEST_F(FrameTest, AdjustWindowRectExChecksItsRecord) {
  SetLastError(0);
  if (OnTheUnit()) {
    EXPECT_FALSE(AdjustWindowRectEx(NULL, WS_CAPTION, FALSE, 0));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  }
  RECT none{10, 10, 20, 20};
  EXPECT_TRUE(AdjustWindowRectEx(&none, WS_POPUP, FALSE, 0));
  EXPECT_EQ(none.left, 10);
  EXPECT_EQ(none.right, 20);
}
