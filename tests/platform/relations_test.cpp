// Conformance of how windows stand to each other (GetWindow, IsChild, EnumWindows), of sending
// with a time limit (SendMessageTimeoutW) and of the keyboard's map (MapVirtualKeyW).
#include <vector>

#include "harness.h"

namespace {

const WCHAR kClass[] = TEXT("RelationWindow");

LRESULT CALLBACK AnsweringProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_USER:
      return 42;
    case WM_USER + 1:  // hangs: busy for ten seconds without looking at its queue
      Sleep(10000);
      return 1;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

class RelationTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = AnsweringProc;
    wc.lpszClassName = kClass;
    ASSERT_NE(RegisterClassW(&wc), 0);
  }
  static HWND Make(DWORD style, HWND parent = NULL) {
    return CreateWindowExW(0, kClass, TEXT(""), style, 0, 0, 40, 30, parent, NULL, NULL, NULL);
  }
};

// The walk from GW_HWNDFIRST with GW_HWNDNEXT, keeping only `ours`.
std::vector<HWND> WalkKeeping(HWND start, const std::vector<HWND>& ours) {
  std::vector<HWND> seen;
  for (HWND w = GetWindow(start, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT))
    for (HWND mine : ours)
      if (w == mine) seen.push_back(w);
  return seen;
}

struct Enumerated {
  std::vector<HWND> windows;
  int stopAfter = -1;
};

BOOL CALLBACK Collect(HWND hwnd, LPARAM lParam) {
  Enumerated* e = reinterpret_cast<Enumerated*>(lParam);
  e->windows.push_back(hwnd);
  return e->stopAfter < 0 || (int)e->windows.size() < e->stopAfter;
}

}  // namespace

TEST_F(RelationTest, ChildrenAreWalkedInTheirZOrder) {
  HWND parent = Make(WS_OVERLAPPED);
  HWND a = Make(WS_CHILD, parent);
  HWND b = Make(WS_CHILD, parent);
  HWND c = Make(WS_CHILD, parent);
  HWND inner = Make(WS_CHILD, a);
  HWND owned = Make(WS_POPUP, parent);  // top-level, owned by the parent (an overlapped window would be its child)
  ASSERT_TRUE(a && b && c && inner && owned);

  // A child is created below its siblings: the order of creation is the z-order.
  struct Case {
    HWND from;
    UINT command;
    HWND expected;
  };
  const Case cases[] = {
      {parent, GW_CHILD, a},   {a, GW_HWNDNEXT, b},  {c, GW_HWNDNEXT, NULL}, {c, GW_HWNDPREV, b},
      {a, GW_HWNDPREV, NULL},  {c, GW_HWNDFIRST, a}, {a, GW_HWNDLAST, c},    {a, GW_CHILD, inner},
      {b, GW_CHILD, NULL},     {a, GW_OWNER, NULL},  {owned, GW_OWNER, parent},
  };
  for (const Case& k : cases)
    EXPECT_EQ(GetWindow(k.from, k.command), k.expected) << "command " << k.command;

  SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetWindow(parent, GW_CHILD), c) << "raised to the top of its siblings";
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), a);

  EXPECT_TRUE(IsChild(parent, a));
  EXPECT_TRUE(IsChild(parent, inner)) << "a child's child is a child too";
  EXPECT_FALSE(IsChild(parent, owned)) << "an owned window is no child";
  EXPECT_FALSE(IsChild(a, parent));
  EXPECT_FALSE(IsChild(a, a));

  DestroyWindow(b);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), (HWND)NULL) << "a destroyed window is no sibling";
  SetLastError(0xDEADBEEF);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), (HWND)NULL);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(IsChild(parent, b));
  DestroyWindow(parent);
}

TEST_F(RelationTest, TopLevelWindowsAreTheDesktopsChildren) {
  HWND lower = Make(WS_OVERLAPPED);
  HWND upper = Make(WS_OVERLAPPED);  // a new window comes at the top
  HWND child = Make(WS_CHILD, upper);
  ASSERT_TRUE(lower && upper && child);
  HWND desktop = GetDesktopWindow();
  ASSERT_NE(desktop, (HWND)NULL);
  EXPECT_EQ(GetParent(upper), (HWND)NULL);
  EXPECT_EQ(WalkKeeping(upper, {lower, upper, child}), (std::vector<HWND>{upper, lower}));
  EXPECT_EQ(WalkKeeping(GetWindow(desktop, GW_CHILD), {lower, upper}), (std::vector<HWND>{upper, lower}));

  // EnumWindows gives the top-level windows alone, in the same order, and stops when told.
  Enumerated all;
  EXPECT_TRUE(EnumWindows(Collect, reinterpret_cast<LPARAM>(&all)));
  std::vector<HWND> ours;
  for (HWND w : all.windows) {
    EXPECT_NE(w, child);
    if (w == lower || w == upper) ours.push_back(w);
  }
  EXPECT_EQ(ours, (std::vector<HWND>{upper, lower}));
  Enumerated one;
  one.stopAfter = 1;
  EXPECT_FALSE(EnumWindows(Collect, reinterpret_cast<LPARAM>(&one))) << "the callback stopped it";
  EXPECT_EQ(one.windows.size(), 1u);
  if (OnTheUnit()) {
    EXPECT_FALSE(EnumWindows(NULL, 0));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  }
  DestroyWindow(upper);
  DestroyWindow(lower);
}

TEST_F(RelationTest, SendingWithATimeLimitToTheCallersOwnWindowCallsItAtOnce) {
  HWND window = Make(WS_OVERLAPPED);
  DWORD_PTR result = 0;
  EXPECT_TRUE(SendMessageTimeoutW(window, WM_USER, 0, 0, SMTO_NORMAL, 0, &result)) << "no time limit applies";
  EXPECT_EQ(result, (DWORD_PTR)42);
  EXPECT_TRUE(SendMessageTimeoutW(window, WM_USER, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 10, NULL));
  DestroyWindow(window);
  SetLastError(0xDEADBEEF);
  EXPECT_FALSE(SendMessageTimeoutW(window, WM_USER, 0, 0, SMTO_NORMAL, 10, &result));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
}

namespace {

HWND g_peerWindow;

DWORD WINAPI AnsweringThread(LPVOID) {
  g_peerWindow = CreateWindowExW(0, kClass, TEXT(""), WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
  MSG msg;
  while (GetMessageW(&msg, NULL, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}

}  // namespace

TEST_F(RelationTest, ASenderGivesUpOnAHungReceiverOnUnitTime) {
  UNIT_ONLY("the virtual clock and running the unit until it is idle");
  HANDLE thread = CreateThread(NULL, 0, AnsweringThread, NULL, 0, NULL);
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_NE(g_peerWindow, (HWND)NULL);

  DWORD_PTR result = 0;
  DWORD start = GetTickCount();
  EXPECT_TRUE(SendMessageTimeoutW(g_peerWindow, WM_USER, 0, 0, SMTO_NORMAL, 1000, &result));
  EXPECT_EQ(result, (DWORD_PTR)42);
  EXPECT_EQ(GetTickCount() - start, 0u) << "a receiver waiting for messages answers at once";

  // The receiver takes a posted message that keeps it busy for ten seconds.
  PostMessageW(g_peerWindow, WM_USER + 1, 0, 0);
  const DWORD busySince = GetTickCount();
  Sleep(10);
  start = GetTickCount();
  result = 7;
  SetLastError(0xDEADBEEF);
  EXPECT_FALSE(SendMessageTimeoutW(g_peerWindow, WM_USER, 0, 0, SMTO_NORMAL, 500, &result));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_TIMEOUT);
  EXPECT_EQ(GetTickCount() - start, 500u) << "the whole time limit, and no more";
  EXPECT_EQ(result, (DWORD_PTR)0);

  // Once it has not looked at its queue for five seconds it is hung: SMTO_ABORTIFHUNG does not wait.
  Sleep(busySince + 5000 - GetTickCount());
  start = GetTickCount();
  EXPECT_FALSE(SendMessageTimeoutW(g_peerWindow, WM_USER, 0, 0, SMTO_ABORTIFHUNG, 2000, &result));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_TIMEOUT);
  EXPECT_EQ(GetTickCount() - start, 0u);

  // Without it the sender waits until the receiver is back, and gets its answer.
  EXPECT_TRUE(SendMessageTimeoutW(g_peerWindow, WM_USER, 0, 0, SMTO_NORMAL, 8000, &result));
  EXPECT_EQ(result, (DWORD_PTR)42);
  EXPECT_EQ(GetTickCount() - busySince, 10000u);

  EXPECT_FALSE(SendMessageTimeoutW(g_peerWindow, WM_USER, 0, 0, 0x0100, 100, &result));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER) << "a flag the platform does not have";
  PostMessageW(g_peerWindow, WM_QUIT, 0, 0);
  EXPECT_EQ(WaitForSingleObject(thread, 1000), WAIT_OBJECT_0);
  CloseHandle(thread);
}

TEST_F(PlatformTest, MapVirtualKeyTranslatesKeysScanCodesAndCharacters) {
  struct Case {
    UINT code;
    UINT map;
    UINT expected;
  };
  const Case cases[] = {
      {'A', MAPVK_VK_TO_VSC, 0x1E},          {'1', MAPVK_VK_TO_VSC, 0x02},
      {VK_RETURN, MAPVK_VK_TO_VSC, 0x1C},    {VK_SPACE, MAPVK_VK_TO_VSC, 0x39},
      {VK_SHIFT, MAPVK_VK_TO_VSC, 0x2A},     {VK_RSHIFT, MAPVK_VK_TO_VSC, 0x36},  // the left-hand key's code
      {VK_OEM_COMMA, MAPVK_VK_TO_VSC, 0x33}, {0x07, MAPVK_VK_TO_VSC, 0},           // no such key
      {0x1E, MAPVK_VSC_TO_VK, 'A'},          {0x2A, MAPVK_VSC_TO_VK, VK_SHIFT},
      {0x36, MAPVK_VSC_TO_VK, VK_SHIFT},     {0x1D, MAPVK_VSC_TO_VK, VK_CONTROL},
      {0x2A, MAPVK_VSC_TO_VK_EX, VK_LSHIFT}, {0x36, MAPVK_VSC_TO_VK_EX, VK_RSHIFT},
      {0x1D, MAPVK_VSC_TO_VK_EX, VK_LCONTROL}, {0x7F, MAPVK_VSC_TO_VK, 0},
      {'A', MAPVK_VK_TO_CHAR, 'A'},          {'5', MAPVK_VK_TO_CHAR, '5'},
      {VK_OEM_COMMA, MAPVK_VK_TO_CHAR, ','}, {VK_OEM_2, MAPVK_VK_TO_CHAR, '/'},
      {VK_SPACE, MAPVK_VK_TO_CHAR, ' '},     {VK_RETURN, MAPVK_VK_TO_CHAR, '\r'},
      {VK_SHIFT, MAPVK_VK_TO_CHAR, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MapVirtualKeyW(c.code, c.map), c.expected) << "code 0x" << std::hex << c.code << " map " << c.map;
}
