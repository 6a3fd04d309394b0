// Menus under the pen, as a user meets them: the command bar's menu opened by a tap on its button,
// an item run by a tap on it, the menu closed by a tap outside it, and the close button. These
// tests use the stand-in's host interface besides the platform calls.
#include <vector>

#include "gdi/screen.h"
#include "harness.h"
#include "msgseq.h"
#include "windows/input.h"
#include "windows/inspect.h"
#include "windows/menus/tracking.h"

namespace uw = unit::windows;
using msgseq::Entry;
using msgseq::lparam;
using msgseq::Matches;
using msgseq::posted;
using msgseq::sent;
using msgseq::wparam;

namespace {

constexpr int kBarId = 77;

struct BarWindow {
  HWND parent = NULL;
  HWND bar = NULL;
  HMENU menu = NULL;
  HMENU file = NULL;
};
BarWindow g_window;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 1);
  if (message == WM_INITMENUPOPUP || message == WM_COMMAND || message == WM_CLOSE || message == WM_LBUTTONDOWN ||
      message == WM_LBUTTONUP)
    msgseq::Record(hwnd, message, wParam, lParam);
  if (message == WM_CLOSE) return 0;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The program's thread: a window with a command bar (the File pop-up and a Help command, and the
// close button), and its message loop.
DWORD WINAPI BarThread(LPVOID) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = ParentProc;
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  wc.lpszClassName = TEXT("BarParent");
  RegisterClassW(&wc);
  g_window.parent = CreateWindowExW(0, wc.lpszClassName, TEXT(""), WS_VISIBLE, 0, 0, 400, 300, NULL, NULL, NULL, NULL);
  g_window.file = CreatePopupMenu();
  AppendMenuW(g_window.file, MF_STRING, 11, TEXT("&Open"));
  AppendMenuW(g_window.file, MF_STRING | MF_GRAYED, 12, TEXT("&Save"));
  AppendMenuW(g_window.file, MF_STRING, 13, TEXT("E&xit"));
  g_window.menu = CreateMenu();
  AppendMenuW(g_window.menu, MF_POPUP, reinterpret_cast<UINT_PTR>(g_window.file), TEXT("&File"));
  AppendMenuW(g_window.menu, MF_STRING, 20, TEXT("&Help"));
  g_window.bar = CommandBar_Create(NULL, g_window.parent, kBarId);
  CommandBar_InsertMenubarEx(g_window.bar, NULL, reinterpret_cast<LPWSTR>(g_window.menu), 0);
  CommandBar_AddAdornments(g_window.bar, 0, 0);
  MSG msg;
  while (GetMessageW(&msg, NULL, 0, 0) > 0) {
    TranslateMessage(&msg);
    const MSG* outer = msgseq::g_dispatching;
    msgseq::g_dispatching = &msg;
    DispatchMessageW(&msg);
    msgseq::g_dispatching = outer;
  }
  return 0;
}

uint16_t To565(COLORREF c) {
  return static_cast<uint16_t>((GetRValue(c) >> 3) << 11 | (GetGValue(c) >> 2) << 5 | (GetBValue(c) >> 3));
}

RECT Center(const RECT& r, POINT& at) {
  at = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  return r;
}

class MenuHostTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    msgseq::g_log.clear();
    thread_ = CreateThread(NULL, 0, BarThread, NULL, 0, NULL);
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_NE(g_window.bar, nullptr);
  }
  void TearDown() override {
    PostMessageW(g_window.parent, WM_QUIT, 0, 0);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    PlatformTest::TearDown();
  }
  HANDLE thread_ = NULL;
};

}  // namespace

TEST_F(MenuHostTest, TheCommandBarLiesAcrossTheTopOfItsWindow) {
  EXPECT_EQ(CommandBar_Height(g_window.bar), 26);
  EXPECT_EQ(GetParent(g_window.bar), g_window.parent);
  EXPECT_EQ(GetDlgCtrlID(g_window.bar), kBarId);
  EXPECT_EQ(CommandBar_GetMenu(g_window.bar, 0), g_window.menu);
  EXPECT_TRUE(CommandBar_IsVisible(g_window.bar));
  EXPECT_TRUE(CommandBar_Show(g_window.bar, FALSE));
  EXPECT_FALSE(CommandBar_IsVisible(g_window.bar));
  CommandBar_Show(g_window.bar, TRUE);
  RECT r;
  GetWindowRect(g_window.bar, &r);
  EXPECT_EQ(r.right - r.left, 400);
  SetLastError(0);
  EXPECT_EQ(CommandBar_Height(g_window.parent), 0) << "not a command bar";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(CommandBar_AddAdornments(g_window.bar, 0x80, 0));
}

// A tap on File opens its menu below the button, after the window is told; a tap on an item runs
// it; a grayed item does nothing; a tap outside closes the menu, and the window under the pen
// never hears of that tap.
TEST_F(MenuHostTest, ATapOpensTheMenuAndATapOnAnItemRunsIt) {
  uw::Tap(12, 13);
  ASSERT_TRUE(RunUntilIdle());
  uw::OpenMenu open = uw::CurrentMenu();
  ASSERT_EQ(open.items.size(), 3u);
  EXPECT_EQ(open.items[0].top, 26 + 1) << "just below the bar";
  EXPECT_LE(open.items[0].left, 4);

  // The menu's face and the highlight of the item under the pen.
  POINT item;
  Center(open.items[0], item);
  uw::PenDown(item.x, item.y);
  ASSERT_TRUE(RunUntilIdle());
  unit::gdi::Surface shot = uw::Screenshot();
  EXPECT_EQ(shot.At(open.items[0].right - 3, item.y), To565(GetSysColor(COLOR_HIGHLIGHT)));
  EXPECT_EQ(shot.At(open.items[2].right - 3, open.items[2].top + 2), To565(GetSysColor(COLOR_MENU)));
  uw::PenUp(item.x, item.y);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(uw::CurrentMenu().window, nullptr) << "closed once the item ran";

  uw::Tap(12, 13);
  ASSERT_TRUE(RunUntilIdle());
  open = uw::CurrentMenu();
  ASSERT_EQ(open.items.size(), 3u);
  Center(open.items[1], item);
  uw::Tap(item.x, item.y);  // grayed: the menu stays
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_NE(uw::CurrentMenu().window, nullptr);
  uw::Tap(300, 200);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(uw::CurrentMenu().window, nullptr);

  const std::vector<Entry> expected = {
      {1, WM_INITMENUPOPUP, sent | wparam | lparam, reinterpret_cast<WPARAM>(g_window.file), 0},
      {1, WM_COMMAND, posted | wparam | lparam, MAKEWPARAM(11, 0), 0},
      {1, WM_INITMENUPOPUP, sent | wparam | lparam, reinterpret_cast<WPARAM>(g_window.file), 0},
  };
  EXPECT_TRUE(Matches(expected));
}

// A command on the bar itself runs at once; the close button asks the window to close.
TEST_F(MenuHostTest, TheBarsOwnCommandAndTheCloseButton) {
  uw::OpenMenu none = uw::CurrentMenu();
  EXPECT_EQ(none.window, nullptr);
  // Help follows File along the bar; the close button is at its right end.
  HDC dc = GetDC(g_window.bar);
  SIZE file{};
  GetTextExtentPoint32W(dc, TEXT("File"), 4, &file);
  ReleaseDC(g_window.bar, dc);
  uw::Tap(2 + file.cx + 12 + 8, 13);
  ASSERT_TRUE(RunUntilIdle());
  uw::Tap(400 - 2 - 11, 13);
  ASSERT_TRUE(RunUntilIdle());
  const std::vector<Entry> expected = {
      {1, WM_COMMAND, posted | wparam, MAKEWPARAM(20, 0)},
      {1, WM_CLOSE, posted},
  };
  EXPECT_TRUE(Matches(expected));
}
