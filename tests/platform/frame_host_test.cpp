// The non-client area as the screen shows it and as the pen meets it: the title bar in the
// active or the inactive caption colour with the window's text, the border, the close button and
// what a tap on it does; a window without those styles keeps its whole rectangle for its client.
#include <vector>

#include "gdi/color.h"
#include "gdi/screen.h"
#include "harness.h"
#include "msgseq.h"
#include "windows/input.h"
#include "windows/inspect.h"

namespace uw = unit::windows;
using msgseq::dispatched;
using msgseq::lparam;
using msgseq::Matches;
using msgseq::Pump;

namespace {

uint16_t Pixel(COLORREF c) { return unit::gdi::ToRgb565(c); }

class FrameHostTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    msgseq::g_log.clear();
    msgseq::g_ignored = {WM_PAINT,  WM_ERASEBKGND, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_SHOWWINDOW,
                         WM_CREATE, WM_SIZE,       WM_MOVE,     WM_DESTROY,  WM_WINDOWPOSCHANGING,
                         WM_WINDOWPOSCHANGED, WM_SETTEXT};
    WNDCLASSW wc = {};
    wc.lpfnWndProc = msgseq::RecordingProc;
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = TEXT("Framed");
    ASSERT_NE(RegisterClassW(&wc), 0);
  }
};

HWND Make(int number, DWORD style, DWORD exStyle, RECT r, LPCWSTR title = TEXT("Title")) {
  return CreateWindowExW(exStyle, TEXT("Framed"), title, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         NULL, NULL, NULL, reinterpret_cast<LPVOID>(static_cast<intptr_t>(number)));
}

}  // namespace

TEST_F(FrameHostTest, TheTitleBarBorderAndCloseButtonAreDrawnInTheSystemColours) {
  const RECT place{100, 50, 400, 250};
  HWND hwnd = Make(1, WS_OVERLAPPED | WS_SYSMENU | WS_VISIBLE, 0, place, TEXT("WWWW"));
  ASSERT_NE(hwnd, nullptr);
  Pump();
  unit::gdi::Surface shot = uw::Screenshot();
  const int captionTop = place.top + 1, captionBottom = captionTop + GetSystemMetrics(SM_CYCAPTION);
  EXPECT_EQ(shot.At(place.left, place.top + 100), Pixel(GetSysColor(COLOR_WINDOWFRAME))) << "the border";
  EXPECT_EQ(shot.At(place.right - 1, place.bottom - 1), Pixel(GetSysColor(COLOR_WINDOWFRAME)));
  EXPECT_EQ(shot.At(place.left + 200, captionTop + 2), Pixel(GetSysColor(COLOR_ACTIVECAPTION))) << "the title bar";
  EXPECT_EQ(shot.At(place.left + 150, captionBottom), Pixel(GetSysColor(COLOR_WINDOW))) << "the client area";
  // The text in the caption colour at the left of the bar.
  int text = 0;
  for (int y = captionTop; y < captionBottom; ++y)
    for (int x = place.left + 1; x < place.left + 60; ++x) text += shot.At(x, y) == Pixel(GetSysColor(COLOR_CAPTIONTEXT));
  EXPECT_GT(text, 20);
  // The close button at the right end of the bar: its face and its cross.
  const int buttonRight = place.right - 1 - 2, buttonTop = captionTop + 2;
  EXPECT_EQ(shot.At(buttonRight - 3, buttonTop + 2), Pixel(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(shot.At(buttonRight - 10, buttonTop + 10), Pixel(GetSysColor(COLOR_BTNTEXT)));

  // Another window in front makes this one's title bar inactive.
  HWND other = Make(2, WS_POPUP | WS_VISIBLE, 0, RECT{500, 300, 600, 400});
  SetForegroundWindow(other);
  Pump();
  EXPECT_EQ(uw::Screenshot().At(place.left + 200, captionTop + 2), Pixel(GetSysColor(COLOR_INACTIVECAPTION)));
  DestroyWindow(other);
  DestroyWindow(hwnd);
}

TEST_F(FrameHostTest, ATapOnTheCloseButtonClosesAndTheRestOfTheFrameTakesNoPen) {
  const RECT place{100, 50, 400, 250};
  HWND hwnd = Make(1, WS_OVERLAPPED | WS_SYSMENU | WS_VISIBLE, 0, place);
  Pump();
  msgseq::g_log.clear();
  uw::Tap(place.left + 50, place.top + 10);   // the title bar
  uw::Tap(place.left, place.top + 100);       // the border
  uw::Tap(place.left + 11, place.top + 35);  // the client area, 10 pixels in
  Pump();
  EXPECT_TRUE(Matches({{1, WM_LBUTTONDOWN, dispatched | lparam, MK_LBUTTON, MAKELPARAM(10, 10)},
                       {1, WM_LBUTTONUP, dispatched | lparam, 0, MAKELPARAM(10, 10)}}));
  // A pen put down on the close button and lifted elsewhere does nothing; a tap closes.
  const int closeX = place.right - 1 - 2 - 10, closeY = place.top + 1 + 12;
  uw::PenDown(closeX, closeY);
  uw::PenUp(closeX - 100, closeY);
  Pump();
  EXPECT_TRUE(IsWindow(hwnd));
  msgseq::g_log.clear();
  uw::Tap(closeX, closeY);
  Pump();
  EXPECT_TRUE(Matches({{1, WM_CLOSE, msgseq::posted}}));
  EXPECT_FALSE(IsWindow(hwnd)) << "DefWindowProcW destroys a window told to close";
}

TEST_F(FrameHostTest, AWindowWithoutFrameStylesKeepsNoNonClientArea) {
  // As Backeye makes its window: WS_VISIBLE alone.
  const RECT place{0, 0, 800, 480};
  HWND hwnd = Make(1, WS_VISIBLE, 0, place);
  Pump();
  RECT client;
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, 800);
  EXPECT_EQ(client.bottom, 480);
  EXPECT_EQ(uw::Screenshot().At(0, 0), Pixel(GetSysColor(COLOR_WINDOW)));
  DestroyWindow(hwnd);
}
