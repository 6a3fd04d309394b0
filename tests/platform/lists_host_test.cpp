// The list controls and scroll bars as the screen shows them and as the pen meets them: a
// window's own bar at the right of the client area, inside the border, its arrows and thumb,
// and taps on the arrows and the track and a drag of the thumb arriving as WM_VSCROLL, each press
// ended by SB_ENDSCROLL; a combo box's list dropping down under a tap and closing on the next.
#include "gdi/color.h"
#include "gdi/screen.h"
#include "harness.h"
#include "msgseq.h"
#include "windows/input.h"
#include "windows/inspect.h"

namespace uw = unit::windows;
using msgseq::Entry;
using msgseq::Matches;
using msgseq::posted;
using msgseq::Pump;
using msgseq::wparam;

namespace {

uint16_t Pixel(COLORREF c) { return unit::gdi::ToRgb565(c); }

class ScrollHostTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    msgseq::g_log.clear();
    msgseq::g_ignored = {WM_PAINT,  WM_ERASEBKGND, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_SHOWWINDOW,
                         WM_CREATE, WM_SIZE,       WM_MOVE,     WM_DESTROY,  WM_WINDOWPOSCHANGING,
                         WM_WINDOWPOSCHANGED, WM_SETTEXT, WM_MOUSEMOVE, WM_CTLCOLORSCROLLBAR};
    WNDCLASSW wc = {};
    wc.lpfnWndProc = msgseq::RecordingProc;
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = TEXT("Scrolled");
    ASSERT_NE(RegisterClassW(&wc), 0);
    // A bordered window at (100, 50), 200 x 141: its bar runs down the right from y 51 to 190,
    // x 286 to 298, with arrows of 13 and a track of 113 between them.
    hwnd_ = CreateWindowExW(0, TEXT("Scrolled"), TEXT(""), WS_POPUP | WS_BORDER | WS_VSCROLL | WS_VISIBLE, 100, 50,
                            200, 141, NULL, NULL, NULL, reinterpret_cast<LPVOID>(1));
    ASSERT_NE(hwnd_, nullptr);
    SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0};
    SetScrollInfo(hwnd_, SB_VERT, &info, TRUE);
    Pump();
    msgseq::g_log.clear();
  }
  HWND hwnd_ = NULL;
  static constexpr int kBarX = 292, kTop = 51, kBottom = 190;
};

}  // namespace

TEST_F(ScrollHostTest, TheBarIsDrawnInsideTheBorder) {
  RECT client;
  GetClientRect(hwnd_, &client);
  EXPECT_EQ(client.right, 200 - 2 - 13);
  unit::gdi::Surface shot = uw::Screenshot();
  EXPECT_EQ(shot.At(kBarX, kTop + 6 - 4), Pixel(GetSysColor(COLOR_BTNFACE))) << "the up arrow's face";
  EXPECT_EQ(shot.At(kBarX, kTop + 5), Pixel(GetSysColor(COLOR_BTNTEXT))) << "its triangle";
  EXPECT_EQ(shot.At(kBarX, kBottom - 5), Pixel(GetSysColor(COLOR_BTNTEXT))) << "the down arrow's";
  EXPECT_EQ(shot.At(kBarX, kTop + 13 + 5), Pixel(GetSysColor(COLOR_BTNFACE))) << "the thumb at the top";
  EXPECT_EQ(shot.At(kBarX, kTop + 80), Pixel(GetSysColor(COLOR_SCROLLBAR))) << "the track";
  EXPECT_EQ(shot.At(299, 100), Pixel(GetSysColor(COLOR_WINDOWFRAME))) << "the border outside the bar";
  EXPECT_EQ(shot.At(280, 100), Pixel(GetSysColor(COLOR_WINDOW))) << "the client area beside it";

  // The thumb follows the position.
  SetScrollPos(hwnd_, SB_VERT, 90, TRUE);
  shot = uw::Screenshot();
  EXPECT_EQ(shot.At(kBarX, kTop + 13 + 5), Pixel(GetSysColor(COLOR_SCROLLBAR)));
  EXPECT_EQ(shot.At(kBarX, kBottom - 13 - 5), Pixel(GetSysColor(COLOR_BTNFACE)));
}

TEST_F(ScrollHostTest, ThePenOnTheBarScrollsTheWindow) {
  uw::Tap(kBarX, kBottom - 4);  // the down arrow
  uw::Tap(kBarX, kTop + 4);     // the up arrow
  uw::Tap(kBarX, kTop + 80);    // the track below the thumb
  Pump();
  EXPECT_TRUE(Matches({{1, WM_VSCROLL, posted | wparam, MAKEWPARAM(SB_LINEDOWN, 0)},
                       {1, WM_VSCROLL, posted | wparam, MAKEWPARAM(SB_ENDSCROLL, 0)},
                       {1, WM_VSCROLL, posted | wparam, MAKEWPARAM(SB_LINEUP, 0)},
                       {1, WM_VSCROLL, posted | wparam, MAKEWPARAM(SB_ENDSCROLL, 0)},
                       {1, WM_VSCROLL, posted | wparam, MAKEWPARAM(SB_PAGEDOWN, 0)},
                       {1, WM_VSCROLL, posted | wparam, MAKEWPARAM(SB_ENDSCROLL, 0)}}));
  // The thumb: 11 pixels of the 113 (a page of 10 in 100), 102 to travel over 90 positions.
  uw::PenDown(kBarX, kTop + 13 + 2);
  uw::PenMove(kBarX, kTop + 13 + 2 + 51);
  uw::PenMove(kBarX, kBottom + 40);
  uw::PenUp(kBarX, kBottom + 40);
  Pump();
  EXPECT_TRUE(Matches({{1, WM_VSCROLL, posted | wparam, MAKEWPARAM(SB_THUMBTRACK, 45)},
                       {1, WM_VSCROLL, posted | wparam, MAKEWPARAM(SB_THUMBTRACK, 90)},
                       {1, WM_VSCROLL, posted | wparam, MAKEWPARAM(SB_THUMBPOSITION, 90)},
                       {1, WM_VSCROLL, posted | wparam, MAKEWPARAM(SB_ENDSCROLL, 0)}}));
  SCROLLINFO info{sizeof(info), SIF_POS | SIF_TRACKPOS};
  GetScrollInfo(hwnd_, SB_VERT, &info);
  EXPECT_EQ(info.nPos, 0) << "the window moves its bar itself";
  EXPECT_EQ(info.nTrackPos, 90);
}

namespace {

class ComboHostTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    msgseq::g_log.clear();
    msgseq::g_ignored = {WM_PAINT,  WM_ERASEBKGND, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_SHOWWINDOW,
                         WM_CREATE, WM_SIZE,       WM_MOVE,     WM_DESTROY,  WM_WINDOWPOSCHANGING,
                         WM_WINDOWPOSCHANGED, WM_SETTEXT, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,
                         WM_CTLCOLORLISTBOX, WM_CAPTURECHANGED};
    WNDCLASSW wc = {};
    wc.lpfnWndProc = msgseq::RecordingProc;
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = TEXT("ComboParent");
    ASSERT_NE(RegisterClassW(&wc), 0);
    parent_ = CreateWindowExW(0, TEXT("ComboParent"), TEXT(""), WS_POPUP | WS_VISIBLE, 100, 50, 300, 300, NULL, NULL,
                              NULL, reinterpret_cast<LPVOID>(1));
    combo_ = CreateWindowExW(0, TEXT("COMBOBOX"), TEXT(""), WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 20, 20, 150, 200,
                             parent_, reinterpret_cast<HMENU>(9), NULL, NULL);
    ASSERT_NE(combo_, nullptr);
    for (const WCHAR* item : {TEXT("north"), TEXT("east"), TEXT("south"), TEXT("west")})
      SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendMessageW(combo_, CB_SETCURSEL, 0, 0);
    Pump();
    msgseq::g_log.clear();
    GetWindowRect(combo_, &field_);
    itemHeight_ = static_cast<int>(SendMessageW(combo_, CB_GETITEMHEIGHT, 0, 0));
  }
  // The middle of item `index` of the dropped list, on the screen: below the field, inside the
  // list's border.
  POINT Item(int index) const {
    return POINT{field_.left + 40, field_.bottom + 1 + index * itemHeight_ + itemHeight_ / 2};
  }
  HWND parent_ = NULL, combo_ = NULL;
  RECT field_{};
  int itemHeight_ = 0;
};

Entry Told(int code) { return Entry{1, WM_COMMAND, msgseq::sent | wparam, MAKEWPARAM(9, code)}; }

}  // namespace

TEST_F(ComboHostTest, ATapOpensTheListAndATapOnAnItemChoosesIt) {
  uw::Tap(field_.left + 10, field_.top + 5);
  Pump();
  EXPECT_TRUE(SendMessageW(combo_, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_TRUE(Matches({Told(CBN_SETFOCUS), Told(CBN_DROPDOWN)}));
  // The list lies under the field, as wide, four items high, the chosen one highlighted.
  const POINT first = Item(0), third = Item(2);
  HWND list = WindowFromPoint(third);
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list, parent_);
  RECT place{};
  GetWindowRect(list, &place);
  EXPECT_EQ(place.top, field_.bottom);
  EXPECT_EQ(place.right - place.left, field_.right - field_.left);
  EXPECT_EQ(place.bottom - place.top, 4 * itemHeight_ + 2);
  unit::gdi::Surface shot = uw::Screenshot();
  EXPECT_EQ(shot.At(first.x + 60, first.y), Pixel(GetSysColor(COLOR_HIGHLIGHT)));
  EXPECT_EQ(shot.At(third.x + 60, third.y), Pixel(GetSysColor(COLOR_WINDOW)));

  uw::Tap(third.x, third.y);
  Pump();
  EXPECT_FALSE(SendMessageW(combo_, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(SendMessageW(combo_, CB_GETCURSEL, 0, 0), 2);
  EXPECT_TRUE(Matches({Told(CBN_SELENDOK), Told(CBN_CLOSEUP), Told(CBN_SELCHANGE)}));
  EXPECT_EQ(GetFocus(), combo_) << "the list never takes the focus";

  // Opened again, a tap elsewhere closes it with nothing chosen; so does a tap on the field.
  uw::Tap(field_.left + 10, field_.top + 5);
  Pump();
  uw::Tap(field_.left + 10, field_.bottom + 150);
  Pump();
  uw::Tap(field_.right - 5, field_.top + 5);
  Pump();
  uw::Tap(field_.right - 5, field_.top + 5);
  Pump();
  EXPECT_EQ(SendMessageW(combo_, CB_GETCURSEL, 0, 0), 2);
  EXPECT_TRUE(Matches({Told(CBN_DROPDOWN), Told(CBN_SELENDCANCEL), Told(CBN_CLOSEUP), Told(CBN_DROPDOWN),
                       Told(CBN_SELENDCANCEL), Told(CBN_CLOSEUP)}));
}

TEST_F(ComboHostTest, ThePenDraggedFromTheFieldChoosesWhereItIsLifted) {
  const POINT second = Item(1);
  uw::PenDown(field_.left + 10, field_.top + 5);
  Pump();
  uw::PenMove(second.x, second.y);
  Pump();
  uw::PenUp(second.x, second.y);
  Pump();
  EXPECT_EQ(SendMessageW(combo_, CB_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(Matches({Told(CBN_SETFOCUS), Told(CBN_DROPDOWN), Told(CBN_SELENDOK), Told(CBN_CLOSEUP),
                       Told(CBN_SELCHANGE)}));
  // The field shows the choice, highlighted while the combo box has the focus, and its button.
  unit::gdi::Surface shot = uw::Screenshot();
  EXPECT_EQ(shot.At(field_.left + 100, field_.top + 4), Pixel(GetSysColor(COLOR_HIGHLIGHT)));
  EXPECT_EQ(shot.At(field_.right - 3 - 6, field_.top + 4), Pixel(GetSysColor(COLOR_BTNFACE)));
}

// An arrow held down repeats after 400 ms and then every 100 ms, on a window's bar and on a
// scroll bar control alike.
TEST_F(ScrollHostTest, AnArrowHeldDownRepeats) {
  HWND bar = CreateWindowExW(0, TEXT("SCROLLBAR"), TEXT(""), WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, 13, 100, hwnd_,
                             reinterpret_cast<HMENU>(3), NULL, NULL);
  ASSERT_NE(bar, nullptr);
  Pump();
  msgseq::g_log.clear();
  auto hold = [](int x, int y) {
    uw::PenDown(x, y);
    for (int i = 0; i < 13; ++i) {  // 650 ms
      Sleep(50);
      Pump();
    }
    uw::PenUp(x, y);
    Pump();
  };
  const Entry down{1, WM_VSCROLL, posted | wparam, MAKEWPARAM(SB_LINEDOWN, 0)};
  const Entry end{1, WM_VSCROLL, posted | wparam, MAKEWPARAM(SB_ENDSCROLL, 0)};
  hold(kBarX, kBottom - 4);
  EXPECT_TRUE(Matches({down, down, down, down, end})) << "at 0, 400, 500 and 600 ms";
  // The control, 10 pixels into the window's client area: its down arrow.
  hold(100 + 1 + 10 + 6, 50 + 1 + 10 + 95);
  const Entry sent{1, WM_VSCROLL, msgseq::sent | wparam, MAKEWPARAM(SB_LINEDOWN, 0)};
  EXPECT_TRUE(Matches({sent, sent, sent, sent, {1, WM_VSCROLL, msgseq::sent | wparam, MAKEWPARAM(SB_ENDSCROLL, 0)}}));
}

TEST_F(ComboHostTest, ADropDownOpensFromItsButtonAndAChoiceFillsItsField) {
  HWND combo = CreateWindowExW(0, TEXT("COMBOBOX"), TEXT(""), WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 20, 150, 150, 100,
                               parent_, reinterpret_cast<HMENU>(10), NULL, NULL);
  ASSERT_NE(combo, nullptr);
  for (const WCHAR* item : {TEXT("red"), TEXT("green"), TEXT("blue")})
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  Pump();
  RECT field;
  GetWindowRect(combo, &field);
  uw::Tap(field.left + 20, field.top + 5);  // the edit field
  Pump();
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) << "the field takes the pen itself";
  EXPECT_EQ(GetFocus(), GetDlgItem(combo, 1001));
  uw::Tap(field.right - 6, field.top + 5);  // the button
  Pump();
  EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  uw::Tap(field.left + 20, field.bottom + 1 + itemHeight_ + itemHeight_ / 2);
  Pump();
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  WCHAR text[16] = {};
  GetWindowTextW(combo, text, 16);
  EXPECT_EQ(WString(text), WString(TEXT("green")));
  // The field draws the text: some of its pixels are the text colour.
  unit::gdi::Surface shot = uw::Screenshot();
  int ink = 0;
  for (int y = field.top; y < field.bottom; ++y)
    for (int x = field.left; x < field.left + 60; ++x)
      ink += shot.At(x, y) == Pixel(GetSysColor(COLOR_HIGHLIGHTTEXT)) || shot.At(x, y) == Pixel(GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_GT(ink, 10);
}
