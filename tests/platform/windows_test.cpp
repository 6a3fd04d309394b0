// Conformance of the window manager: classes, windows and their messages, z-order, sending across
// threads, broadcasts, painting, timers, waits, key input and message boxes.
//
// Where Windows CE and desktop Windows differ, the tests follow Windows CE and say so.
#include <vector>

#include "harness.h"
#include "msgseq.h"

using msgseq::dispatched;
using msgseq::Entry;
using msgseq::lparam;
using msgseq::Matches;
using msgseq::Pos;
using msgseq::posted;
using msgseq::Pump;
using msgseq::sent;
using msgseq::wparam;

namespace {

const WCHAR kClass[] = TEXT("TestWindow");

ATOM RegisterTestClass(LPCWSTR name = kClass, WNDPROC proc = msgseq::RecordingProc, UINT style = 0,
                       HBRUSH background = NULL) {
  WNDCLASSW wc = {};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  return RegisterClassW(&wc);
}

// A window of the test class whose number (for the message tables) is `number`.
HWND Make(int number, DWORD style, int x = 0, int y = 0, int width = 100, int height = 50, HWND parent = NULL,
          DWORD exStyle = 0, LPCWSTR title = TEXT(""), LPCWSTR cls = kClass) {
  return CreateWindowExW(exStyle, cls, title, style, x, y, width, height, parent, NULL, NULL,
                         reinterpret_cast<LPVOID>(static_cast<intptr_t>(number)));
}

LPARAM L(HWND hwnd) { return reinterpret_cast<LPARAM>(hwnd); }

// The desktop erases a window's background as the window is shown, before WM_WINDOWPOSCHANGED,
// and its first WM_PAINT then has nothing to erase; the unit erases at that WM_PAINT
// (docs/platforms.md). `table` with the desktop's WM_ERASEBKGND put in for `window`.
std::vector<Entry> ErasedWhenShown(std::vector<Entry> table, int window) {
  if (OnTheUnit()) return table;
  for (auto at = table.begin(); at != table.end(); ++at)
    if (at->window == window && at->message == WM_WINDOWPOSCHANGED) {
      table.insert(at, Entry{window, WM_ERASEBKGND, sent});
      break;
    }
  return table;
}
WPARAM W(HWND hwnd) { return reinterpret_cast<WPARAM>(hwnd); }

// Starts winpeer.exe with `name` as its command line and its window's title, and lets it run
// until it waits for messages; its window (null if it has none).
HWND StartWinPeer(const WCHAR* name, PROCESS_INFORMATION* peer) {
  WCHAR args[64];
  wcsncpy(args, name, 63);
  args[63] = 0;
  *peer = PROCESS_INFORMATION{};
  if (!CreateProcessW(TEXT("winpeer.exe"), args, NULL, NULL, FALSE, 0, NULL, NULL, NULL, peer)) return NULL;
  if (!RunUntilIdle()) return NULL;
  return FindWindowW(TEXT("WinPeer"), name);
}

class WindowTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    msgseq::g_log.clear();
    msgseq::g_ignored.clear();
    ASSERT_NE(RegisterTestClass(), 0);
  }
};

}  // namespace

// A top-level window created with a parent is owned by it: GetParent gives the owner, and the
// owned window is destroyed before its owner is.
TEST_F(WindowTest, OwnedWindowsGoBeforeTheirOwner) {
  HWND owner = Make(1, WS_POPUP);
  HWND child = Make(2, WS_CHILD, 0, 0, 10, 10, owner);
  HWND owned = Make(3, WS_POPUP, 0, 0, 10, 10, child);
  HWND free = Make(4, WS_POPUP);
  EXPECT_EQ(GetParent(child), owner);
  EXPECT_EQ(GetParent(owned), owner) << "owned by the top-level window of the one it was given";
  EXPECT_EQ(GetParent(free), nullptr);
  msgseq::g_log.clear();
  EXPECT_TRUE(DestroyWindow(owner));
  EXPECT_TRUE(Matches({{3, WM_DESTROY, sent}, {1, WM_DESTROY, sent}, {2, WM_DESTROY, sent}}));
  EXPECT_FALSE(IsWindow(owned));
  EXPECT_TRUE(IsWindow(free));
}

// An owner and the windows it owns stay together in the z-order, the owned ones in front: raising
// the owner brings them above it. Raising an owned window brings its owner along, just below it, on
// the unit (Windows CE keeps an owner and its owned windows together when one of them moves); the
// desktop raises the owned window alone.
TEST_F(WindowTest, OwnedWindowsStayInFrontOfTheirOwner) {
  HWND owner = Make(1, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND owned = Make(2, WS_POPUP | WS_VISIBLE, 50, 0, 100, 100, owner);
  HWND other = Make(3, WS_POPUP | WS_VISIBLE, 0, 50, 200, 100);
  const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  // At (75, 75) all three overlap; at (25, 75) the owner and the other window.
  const POINT all = {75, 75}, ownerAndOther = {25, 75};
  EXPECT_EQ(WindowFromPoint(all), other);
  EXPECT_TRUE(SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, keep));
  EXPECT_EQ(WindowFromPoint(all), owned) << "the owned window comes up with its owner, in front of it";
  EXPECT_EQ(WindowFromPoint(ownerAndOther), owner);
  EXPECT_TRUE(SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, keep));
  EXPECT_EQ(WindowFromPoint(all), other);
  EXPECT_TRUE(SetWindowPos(owned, HWND_TOP, 0, 0, 0, 0, keep));
  EXPECT_EQ(WindowFromPoint(all), owned);
  EXPECT_EQ(WindowFromPoint(ownerAndOther), PerPlatform(owner, other)) << "the owner moved up with the window it owns";
}

// A window given a parent but neither WS_CHILD nor WS_POPUP: on the unit a child of that parent
// (CreateWindowEx on Windows CE gives it WS_CHILD: a parent, not an owner); on the desktop an
// overlapped window that the parent owns, placed on the screen, whose GetParent is NULL (only a
// pop-up's owner is its parent there). Either way it goes with the window it was given.
TEST_F(WindowTest, AnOverlappedWindowGivenAParentIsItsChild) {
  HWND parent = Make(1, WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
  HWND window = Make(2, 0, 10, 20, 30, 40, parent);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ((GetWindowLongW(window, GWL_STYLE) & WS_CHILD) != 0, OnTheUnit());
  EXPECT_EQ(GetParent(window), PerPlatform<HWND>(parent, NULL));
  RECT rect;
  EXPECT_TRUE(GetWindowRect(window, &rect));
  EXPECT_EQ(rect.left, PerPlatform(110, 10));
  EXPECT_EQ(rect.top, PerPlatform(120, 20));
  EXPECT_TRUE(DestroyWindow(parent));
  EXPECT_FALSE(IsWindow(window));
}

// CW_USEDEFAULT places and sizes an overlapped window; for a pop-up or a child it is 0, and a
// default width makes the height 0 as well.
TEST_F(WindowTest, DefaultPlaceAndSizeAreForOverlappedWindows) {
  HWND parent = Make(1, WS_POPUP, 0, 0, 200, 200);
  const struct {
    DWORD style;
    int x, y, width, height;
    RECT expected;  // in the parent's coordinates for a child
  } cases[] = {
      {WS_POPUP, CW_USEDEFAULT, 5, CW_USEDEFAULT, 40, {0, 0, 0, 0}},
      {WS_POPUP, 10, 20, CW_USEDEFAULT, CW_USEDEFAULT, {10, 20, 10, 20}},
      {WS_POPUP, 10, 20, 30, CW_USEDEFAULT, {10, 20, 40, 20}},
      {WS_CHILD, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, {0, 0, 0, 0}},
      {WS_CHILD, 7, 8, CW_USEDEFAULT, 50, {7, 8, 7, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "style 0x" << std::hex << c.style << std::dec << " " << c.x << "," << c.y
                                    << " " << c.width << "x" << c.height);
    HWND window = Make(2, c.style, c.x, c.y, c.width, c.height, (c.style & WS_CHILD) ? parent : NULL);
    ASSERT_NE(window, nullptr);
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, c.expected.left);
    EXPECT_EQ(rect.top, c.expected.top);
    EXPECT_EQ(rect.right, c.expected.right);
    EXPECT_EQ(rect.bottom, c.expected.bottom);
    DestroyWindow(window);
  }
  if (OnTheUnit()) {
    // The unit's overlapped window fills the panel from where it is put.
    HWND overlapped = Make(3, 0, 100, CW_USEDEFAULT, CW_USEDEFAULT, 0);
    RECT rect;
    GetWindowRect(overlapped, &rect);
    EXPECT_TRUE(rect.left == 100 && rect.top == 0 && rect.right == 800 && rect.bottom == 480);
  }
}

TEST_F(WindowTest, ClassesAreUniqueWithinAProcessAndHeldByTheirWindows) {
  EXPECT_EQ(RegisterTestClass(TEXT("TESTWINDOW")), 0) << "class names ignore case";
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CLASS_ALREADY_EXISTS);
  WNDCLASSW noProc = {};
  noProc.lpszClassName = TEXT("NoProc");
  // The desktop registers a class without a procedure, and reads a missing record (and faults).
  EXPECT_EQ(RegisterClassW(&noProc) != 0, !OnTheUnit());
  if (OnTheUnit()) {
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegisterClassW(NULL), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  }

  EXPECT_EQ(Make(1, 0, 0, 0, 10, 10, NULL, 0, TEXT(""), TEXT("NoSuchClass")), nullptr);
  // Wine answers with the error of a class it cannot unregister.
  EXPECT_EQ(GetLastError(), PerPlatform<DWORD>(ERROR_CANNOT_FIND_WND_CLASS, ERROR_CLASS_DOES_NOT_EXIST));
  EXPECT_EQ(Make(1, WS_CHILD), nullptr) << "a child needs a parent";
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_TLW_WITH_WSCHILD);

  HWND window = Make(1, 0);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(UnregisterClassW(kClass, NULL));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CLASS_HAS_WINDOWS);
  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_TRUE(UnregisterClassW(TEXT("testwindow"), NULL));
  EXPECT_FALSE(UnregisterClassW(kClass, NULL));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CLASS_DOES_NOT_EXIST);
  EXPECT_NE(RegisterTestClass(), 0) << "registered again after it went";
}

TEST_F(WindowTest, RegisteredMessagesAreSharedAndIgnoreCase) {
  UINT first = RegisterWindowMessageW(TEXT("MTK3351_AV-IN"));
  EXPECT_GE(first, 0xC000u);
  EXPECT_LE(first, 0xFFFFu);
  EXPECT_EQ(RegisterWindowMessageW(TEXT("mtk3351_av-in")), first);
  EXPECT_NE(RegisterWindowMessageW(TEXT("Another")), first);
  EXPECT_EQ(RegisterWindowMessageW(TEXT("")), 0u);
  EXPECT_EQ(GetLastError(), PerPlatform<DWORD>(ERROR_INVALID_PARAMETER, ERROR_INVALID_NAME));
  EXPECT_EQ(RegisterWindowMessageW(NULL), 0u);
}

// The sequences of creation, show, hide and destroy. There are no non-client messages: on Windows
// CE, WM_CREATE is the first message a window gets.
TEST_F(WindowTest, CreateShowHideAndDestroySendTheirMessagesInOrder) {
  HWND one = Make(1, WS_POPUP, 10, 20, 100, 50);
  ASSERT_NE(one, nullptr);
  EXPECT_TRUE(Matches({{1, WM_CREATE, sent},
                       {1, WM_SIZE, sent | wparam | lparam, 0, MAKELPARAM(100, 50)},
                       {1, WM_MOVE, sent | lparam, 0, MAKELPARAM(10, 20)}}));
  EXPECT_FALSE(IsWindowVisible(one));

  const UINT show = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
  EXPECT_FALSE(ShowWindow(one, SW_SHOW)) << "it was hidden";
  EXPECT_TRUE(Matches(ErasedWhenShown({{1, WM_SHOWWINDOW, sent | wparam | lparam, TRUE, 0},
                                       Pos(1, WM_WINDOWPOSCHANGING, show),
                                       {1, WM_ACTIVATE, sent | wparam | lparam, WA_ACTIVE, 0},
                                       {1, WM_SETFOCUS, sent | wparam, 0},
                                       Pos(1, WM_WINDOWPOSCHANGED, show | SWP_NOZORDER, 10, 20, 100, 50)},
                                      1)))
      << "already on top: the z-order stays";
  EXPECT_EQ(GetForegroundWindow(), one);
  EXPECT_EQ(GetActiveWindow(), one);
  EXPECT_EQ(GetFocus(), one);
  Pump();
  if (OnTheUnit())
    EXPECT_TRUE(Matches({{1, WM_PAINT, dispatched}, {1, WM_ERASEBKGND, sent}}));
  else
    EXPECT_TRUE(Matches({{1, WM_PAINT, dispatched}})) << "erased when it was shown";
  EXPECT_TRUE(ShowWindow(one, SW_SHOW));
  EXPECT_TRUE(Matches({})) << "showing a visible window does nothing";

  HWND two = Make(2, WS_POPUP | WS_VISIBLE, 0, 0, 30, 30);
  EXPECT_TRUE(Matches(ErasedWhenShown({{2, WM_CREATE, sent},
                                       {2, WM_SIZE, sent},
                                       {2, WM_MOVE, sent},
                                       {2, WM_SHOWWINDOW, sent | wparam, TRUE},
                                       Pos(2, WM_WINDOWPOSCHANGING, show),
                                       {1, WM_ACTIVATE, sent | wparam | lparam, WA_INACTIVE, L(two)},
                                       {2, WM_ACTIVATE, sent | wparam | lparam, WA_ACTIVE, L(one)},
                                       {1, WM_KILLFOCUS, sent | wparam, W(two)},
                                       {2, WM_SETFOCUS, sent | wparam, W(one)},
                                       Pos(2, WM_WINDOWPOSCHANGED, show | SWP_NOZORDER, 0, 0, 30, 30)},
                                      2)));
  HWND child = Make(3, WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, one);
  const UINT inPlace = SWP_NOACTIVATE | SWP_NOZORDER;
  EXPECT_TRUE(Matches(ErasedWhenShown({{3, WM_CREATE, sent},
                                       {3, WM_SIZE, sent},
                                       {3, WM_MOVE, sent},
                                       {3, WM_SHOWWINDOW, sent},
                                       Pos(3, WM_WINDOWPOSCHANGING, show | inPlace),
                                       Pos(3, WM_WINDOWPOSCHANGED, show | inPlace, 5, 5, 10, 10)},
                                      3)))
      << "a child is shown without activation";
  EXPECT_EQ(GetParent(child), one);

  const UINT hide = SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE;
  EXPECT_TRUE(ShowWindow(two, SW_HIDE));
  EXPECT_TRUE(Matches({{2, WM_SHOWWINDOW, sent | wparam, FALSE},
                       Pos(2, WM_WINDOWPOSCHANGING, hide),
                       Pos(2, WM_WINDOWPOSCHANGED, hide | SWP_NOZORDER),
                       {2, WM_ACTIVATE, sent | wparam | lparam, WA_INACTIVE, L(one)},
                       {1, WM_ACTIVATE, sent | wparam | lparam, WA_ACTIVE, L(two)},
                       {2, WM_KILLFOCUS, sent | wparam, W(one)},
                       {1, WM_SETFOCUS, sent | wparam, W(two)}}))
      << "hiding the active window activates the next one";
  EXPECT_EQ(GetForegroundWindow(), one);
  EXPECT_FALSE(ShowWindow(two, SW_HIDE));
  Pump();
  msgseq::g_log.clear();

  // WM_CAPTURECHANGED goes to the window that loses the capture: taking it again loses nothing
  // (Wine tells the window all the same).
  EXPECT_EQ(SetCapture(one), nullptr);
  EXPECT_EQ(SetCapture(one), one);
  if (OnTheUnit())
    EXPECT_TRUE(Matches({}));
  else
    EXPECT_TRUE(Matches({{1, WM_CAPTURECHANGED, sent | lparam, 0, L(one)}}));

  // The window leaves the screen without WM_SHOWWINDOW, gives up the capture (Wine takes it away
  // without a word) and is deactivated before anything is destroyed; the parent hears of it
  // before its children.
  EXPECT_TRUE(DestroyWindow(one));
  const UINT off = SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER;
  std::vector<Entry> destroyed = {Pos(1, WM_WINDOWPOSCHANGING, off),
                                  Pos(1, WM_WINDOWPOSCHANGED, off),
                                  {1, WM_ACTIVATE, sent | wparam | lparam, WA_INACTIVE, 0},
                                  {1, WM_KILLFOCUS, sent | wparam, 0},
                                  {1, WM_DESTROY, sent},
                                  {3, WM_DESTROY, sent}};
  if (OnTheUnit()) destroyed.insert(destroyed.begin() + 2, Entry{1, WM_CAPTURECHANGED, sent | lparam, 0, 0});
  EXPECT_TRUE(Matches(destroyed));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(IsWindow(one));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(GetForegroundWindow(), nullptr) << "the other window is hidden";
  EXPECT_EQ(GetFocus(), nullptr);

  // A destroyed window's handle is refused everywhere.
  EXPECT_EQ(SendMessageW(one, WM_USER, 0, 0), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(PostMessageW(one, WM_USER, 0, 0));
  EXPECT_FALSE(ShowWindow(one, SW_SHOW));
  EXPECT_FALSE(DestroyWindow(one));
  // Wine refuses it as a window of another thread's (ERROR_ACCESS_DENIED).
  EXPECT_EQ(GetLastError(), PerPlatform<DWORD>(ERROR_INVALID_WINDOW_HANDLE, ERROR_ACCESS_DENIED));
  EXPECT_FALSE(DestroyWindow(NULL));
}

namespace {

LRESULT CALLBACK RefusingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    msgseq::RecordingProc(hwnd, message, wParam, lParam);
    return -1;
  }
  return msgseq::RecordingProc(hwnd, message, wParam, lParam);
}

}  // namespace

TEST_F(WindowTest, AWindowThatRefusesCreationIsDestroyedAndNotReturned) {
  ASSERT_NE(RegisterTestClass(TEXT("Refusing"), RefusingProc), 0);
  EXPECT_EQ(Make(4, WS_VISIBLE, 0, 0, 10, 10, NULL, 0, TEXT(""), TEXT("Refusing")), nullptr);
  // Wine takes the window down without WM_DESTROY; the unit destroys it as DestroyWindow does.
  if (OnTheUnit())
    EXPECT_TRUE(Matches({{4, WM_CREATE, sent}, {4, WM_DESTROY, sent}}));
  else
    EXPECT_TRUE(Matches({{4, WM_CREATE, sent}}));
  // The unit has no foreground then; on the desktop it is whatever the shared desktop holds (its
  // own window, or another program's), so only "none of the test's" is the same on both.
  HWND foreground = GetForegroundWindow();
  if (OnTheUnit())
    EXPECT_EQ(foreground, nullptr);
  else
    EXPECT_TRUE(foreground == NULL || GetWindowThreadProcessId(foreground, NULL) != GetCurrentThreadId())
        << "no window of the test's";
}

TEST_F(WindowTest, DefaultProcessingClosesAndKeepsTheText) {
  HWND window = Make(1, 0, 0, 0, 10, 10, NULL, 0, TEXT("Backeye"));
  WCHAR text[16];
  EXPECT_EQ(GetWindowTextW(window, text, 16), 7);
  EXPECT_EQ(WString(text), TEXT("Backeye"));
  EXPECT_EQ(GetWindowTextW(window, text, 4), 3) << "cut to the buffer, terminated";
  EXPECT_EQ(WString(text), TEXT("Bac"));
  EXPECT_TRUE(SetWindowTextW(window, TEXT("Other")));
  EXPECT_EQ(GetWindowTextLengthW(window), 5);
  EXPECT_EQ(GetClassNameW(window, text, 16), 10);
  EXPECT_EQ(WString(text), TEXT("TestWindow"));
  msgseq::g_log.clear();

  EXPECT_EQ(SendMessageW(window, WM_CLOSE, 0, 0), 0);
  EXPECT_TRUE(Matches({{1, WM_CLOSE, sent}, {1, WM_DESTROY, sent}}));
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowTest, WindowLongsKeepTheirValuesAndRefuseUnknownIndexes) {
  HWND window = Make(1, WS_BORDER);
  // The desktop gives a top-level window WS_CLIPSIBLINGS and an overlapped one a caption.
  const LONG style = PerPlatform<LONG>(WS_BORDER, WS_BORDER | WS_CAPTION | WS_CLIPSIBLINGS);
  EXPECT_EQ(GetWindowLongW(window, GWL_STYLE), style);
  ShowWindow(window, SW_SHOWNOACTIVATE);
  EXPECT_EQ(GetWindowLongW(window, GWL_STYLE), style | (LONG)WS_VISIBLE);
  EXPECT_EQ(SetWindowLongW(window, GWL_USERDATA, 1234), 1);  // the number Make gave it
  EXPECT_EQ(GetWindowLongW(window, GWL_USERDATA), 1234);
  EXPECT_EQ(GetWindowLongW(window, 77), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_INDEX);
  EXPECT_EQ(GetWindowLongW(NULL, GWL_STYLE), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);

#ifdef GWL_WNDPROC  // the 32-bit form, which the 64-bit desktop headers leave out
  // GWL_WNDPROC gives a value that CallWindowProcW and SetWindowLongW take back.
  LONG proc = GetWindowLongW(window, GWL_WNDPROC);
  ASSERT_NE(proc, 0);
  msgseq::g_log.clear();
  EXPECT_EQ(CallWindowProcW(reinterpret_cast<WNDPROC>(static_cast<intptr_t>(proc)), window, WM_USER, 1, 2), 0);
  EXPECT_TRUE(Matches({{1234, WM_USER, sent | wparam | lparam, 1, 2}}));
  EXPECT_EQ(SetWindowLongW(window, GWL_WNDPROC, proc), proc);
#endif

  DWORD process = 0;
  EXPECT_EQ(GetWindowThreadProcessId(window, &process), GetCurrentThreadId());
  EXPECT_EQ(process, GetCurrentProcessId());
}

TEST_F(WindowTest, ZOrderPutsTheTopmostBandAboveTheOthers) {
  // Pop-ups: on the desktop too their windows are their client areas.
  HWND normal = Make(1, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, NULL, 0, TEXT("Normal"));
  HWND topmost = Make(2, WS_POPUP | WS_VISIBLE, 50, 0, 100, 100, NULL, WS_EX_TOPMOST, TEXT("Topmost"));
  HWND later = Make(3, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, NULL, 0, TEXT("Later"));
  HWND child = Make(4, WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, normal);

  struct Probe {
    POINT pt;
    HWND expected;
  };
  auto check = [](std::initializer_list<Probe> probes, const char* when) {
    for (const Probe& p : probes)
      EXPECT_EQ(WindowFromPoint(p.pt), p.expected) << when << " at " << p.pt.x << "," << p.pt.y;
  };
  // Where no window is, the desktop has its desktop window.
  check({{{60, 10}, topmost}, {{20, 20}, later}, {{200, 200}, PerPlatform<HWND>(NULL, GetDesktopWindow())}}, "created");
  // A new foreground window comes to the top of its band, not above the topmost band. Wine
  // activates it where it is (docs/platforms.md).
  EXPECT_TRUE(SetForegroundWindow(normal));
  EXPECT_EQ(GetForegroundWindow(), normal);
  check({{{60, 10}, topmost}, {{20, 20}, PerPlatform(child, later)}, {{5, 5}, PerPlatform(normal, later)}},
        "foreground");
  EXPECT_TRUE(SetWindowPos(later, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_TRUE(GetWindowLongW(later, GWL_EXSTYLE) & WS_EX_TOPMOST);
  check({{{60, 10}, later}, {{120, 10}, topmost}}, "made topmost");
  EXPECT_TRUE(SetWindowPos(later, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
  check({{{60, 10}, topmost}, {{20, 20}, later}}, "no longer topmost");
  ShowWindow(later, SW_HIDE);
  check({{{20, 20}, child}}, "the child above its parent");
  EnableWindow(child, FALSE);
  check({{{20, 20}, normal}}, "a disabled child takes no point: its parent has it");
  EnableWindow(child, TRUE);
  ShowWindow(child, SW_HIDE);
  check({{{20, 20}, normal}}, "hidden windows take no point");

  // FindWindowW looks at top-level windows, by class, title or both, ignoring case.
  EXPECT_EQ(FindWindowW(NULL, TEXT("topmost")), topmost);
  EXPECT_EQ(FindWindowW(kClass, TEXT("Normal")), normal);
  EXPECT_EQ(FindWindowW(TEXT("NoSuchClass"), NULL), nullptr);
  EXPECT_NE(FindWindowW(kClass, NULL), nullptr);
  EXPECT_EQ(FindWindowW(NULL, TEXT("Later")), later) << "hidden windows are found";

  RECT rect;
  POINT pt = {1, 2};
  EXPECT_TRUE(GetClientRect(child, &rect));
  EXPECT_EQ(rect.right, 20);
  EXPECT_EQ(rect.bottom, 20);
  EXPECT_TRUE(ClientToScreen(child, &pt));
  EXPECT_EQ(pt.x, 11);
  EXPECT_EQ(pt.y, 12);
  EXPECT_TRUE(ScreenToClient(topmost, &pt));
  EXPECT_EQ(pt.x, -39);
  EXPECT_TRUE(GetWindowRect(child, &rect));
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.bottom, 30);
  // The unit's panel; on the desktop, the screen of Wine's null graphics driver.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), PerPlatform(800, 1024));
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), PerPlatform(480, 768));
}

// Every change of place is told with a WINDOWPOS record before and after; the record's flags
// say what stays as it was, and the default processing of WM_WINDOWPOSCHANGED sends WM_MOVE and
// WM_SIZE for what changed.
TEST_F(WindowTest, MoveAndSizeTellTheWindowWhatChanged) {
  HWND window = Make(1, WS_POPUP | WS_VISIBLE, 0, 0, 100, 50);
  HWND other = Make(2, WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  Pump();
  msgseq::g_ignored = {WM_PAINT, WM_ERASEBKGND, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS};
  msgseq::g_log.clear();
  // WM_WINDOWPOSCHANGING has what the caller asked; WM_WINDOWPOSCHANGED adds what stayed.
  const UINT keepOrder = SWP_NOZORDER | SWP_NOACTIVATE;
  const UINT orderOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  struct Case {
    const char* what;
    BOOL (*call)(HWND window, HWND other);
    std::vector<Entry> expected;
  };
  const Case cases[] = {
      {"MoveWindow to a new place",
       [](HWND w, HWND) { return MoveWindow(w, 5, 6, 100, 50, TRUE); },
       {Pos(1, WM_WINDOWPOSCHANGING, keepOrder, 5, 6, 100, 50),
        Pos(1, WM_WINDOWPOSCHANGED, keepOrder | SWP_NOSIZE, 5, 6, 100, 50),
        {1, WM_MOVE, sent | lparam, 0, MAKELPARAM(5, 6)}}},
      {"SetWindowPos with a new size only",
       [](HWND w, HWND) { return SetWindowPos(w, NULL, 9, 9, 70, 80, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE); },
       {Pos(1, WM_WINDOWPOSCHANGING, keepOrder | SWP_NOMOVE),
        Pos(1, WM_WINDOWPOSCHANGED, keepOrder | SWP_NOMOVE, 5, 6, 70, 80),
        {1, WM_SIZE, sent | wparam | lparam, 0, MAKELPARAM(70, 80)}}},
      {"MoveWindow to both",
       [](HWND w, HWND) { return MoveWindow(w, 0, 0, 20, 30, TRUE); },
       {Pos(1, WM_WINDOWPOSCHANGING, keepOrder),
        Pos(1, WM_WINDOWPOSCHANGED, keepOrder, 0, 0, 20, 30),
        {1, WM_MOVE, sent},
        {1, WM_SIZE, sent}}},
      {"nothing changes: no WM_WINDOWPOSCHANGED",
       [](HWND w, HWND) { return SetWindowPos(w, NULL, 0, 0, 20, 30, SWP_NOZORDER | SWP_NOACTIVATE); },
       {Pos(1, WM_WINDOWPOSCHANGING, keepOrder)}},
      {"to the top",
       [](HWND w, HWND) { return SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); },
       {Pos(1, WM_WINDOWPOSCHANGING, orderOnly), Pos(1, WM_WINDOWPOSCHANGED, orderOnly, 0, 0, 20, 30)}},
      {"below the other",
       [](HWND w, HWND o) { return SetWindowPos(w, o, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); },
       {Pos(1, WM_WINDOWPOSCHANGING, orderOnly), Pos(1, WM_WINDOWPOSCHANGED, orderOnly, 0, 0, 20, 30)}},
      {"already below the other",
       [](HWND w, HWND o) { return SetWindowPos(w, o, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); },
       {Pos(1, WM_WINDOWPOSCHANGING, orderOnly)}},
      {"without WM_WINDOWPOSCHANGING",
       [](HWND w, HWND) -> BOOL {
         const UINT flags = SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOSENDCHANGING;
         return MoveWindow(w, 1, 0, 20, 30, FALSE) && SetWindowPos(w, NULL, 2, 0, 0, 0, flags);
       },
       {Pos(1, WM_WINDOWPOSCHANGING, keepOrder | SWP_NOREDRAW),
        Pos(1, WM_WINDOWPOSCHANGED, keepOrder | SWP_NOSIZE | SWP_NOREDRAW, 1, 0, 20, 30),
        {1, WM_MOVE, sent},
        Pos(1, WM_WINDOWPOSCHANGED, keepOrder | SWP_NOSIZE | SWP_NOSENDCHANGING, 2, 0, 20, 30),
        {1, WM_MOVE, sent}}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.call(window, other)) << c.what;
    EXPECT_TRUE(Matches(c.expected)) << c.what;
  }
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 2);
  EXPECT_EQ(rect.right, 22);
  EXPECT_TRUE(MoveWindow(window, 5, 6, -10, 20, FALSE));
  GetClientRect(window, &rect);
  EXPECT_EQ(rect.right, 0) << "a negative width is none";
  Pump();
}

namespace {

// Keeps every window at most 40 pixels wide, and handles WM_WINDOWPOSCHANGED itself.
LRESULT CALLBACK NarrowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_WINDOWPOSCHANGING && message != WM_WINDOWPOSCHANGED)
    return msgseq::RecordingProc(hwnd, message, wParam, lParam);
  msgseq::Record(hwnd, message, wParam, lParam);
  auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
  if (message == WM_WINDOWPOSCHANGING && !(pos->flags & SWP_NOSIZE) && pos->cx > 40) pos->cx = 40;
  return 0;  // no default processing: no WM_MOVE or WM_SIZE
}

}  // namespace

TEST_F(WindowTest, WhatAWindowChangesInWindowPosChangingIsWhatHappens) {
  ASSERT_NE(RegisterTestClass(TEXT("Narrow"), NarrowProc), 0);
  HWND window = Make(1, 0, 0, 0, 10, 10, NULL, 0, TEXT(""), TEXT("Narrow"));
  msgseq::g_log.clear();
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  EXPECT_TRUE(MoveWindow(window, 3, 4, 100, 20, TRUE));
  EXPECT_TRUE(Matches({Pos(1, WM_WINDOWPOSCHANGING, flags, 3, 4, 100, 20),
                       Pos(1, WM_WINDOWPOSCHANGED, flags | SWP_NOREDRAW, 3, 4, 40, 20)}))  // it is hidden
      << "WM_WINDOWPOSCHANGED handled without the default: no WM_MOVE, no WM_SIZE";
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 3);
  EXPECT_EQ(rect.right - rect.left, 40);
  EXPECT_EQ(rect.bottom - rect.top, 20);
}

// GetMessageW serves posted messages, then input, then WM_QUIT, then WM_PAINT, then WM_TIMER.
TEST_F(WindowTest, GetMessageServesEachKindInItsTurn) {
  HWND window = Make(1, WS_VISIBLE);
  Pump();
  SetTimer(window, 7, 10, NULL);
  InvalidateRect(window, NULL, FALSE);
  PostQuitMessage(3);
  PostMessageW(window, WM_USER, 1, 0);
  PostMessageW(NULL, WM_USER + 1, 2, 0);  // a message for the thread itself
  Sleep(20);
  struct Expected {
    BOOL result;
    HWND hwnd;
    UINT message;
    WPARAM wParam;
  };
  const Expected order[] = {
      {TRUE, window, WM_USER, 1},  {TRUE, NULL, WM_USER + 1, 2}, {FALSE, NULL, WM_QUIT, 3},
      {TRUE, window, WM_PAINT, 0}, {TRUE, window, WM_TIMER, 7},
  };
  MSG msg;
  for (const Expected& e : order) {
    if (e.message == WM_TIMER) ValidateRect(window, NULL);  // WM_PAINT stays until validated
    EXPECT_EQ(GetMessageW(&msg, NULL, 0, 0), e.result);
    EXPECT_EQ(msg.message, e.message);
    EXPECT_EQ(msg.hwnd, e.hwnd);
    EXPECT_EQ(msg.wParam, e.wParam);
  }
  EXPECT_FALSE(PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) << "the quit was taken, the timer is not due";
  // No record to fill: -1 on the unit; Wine gives the status of the fault it caught.
  EXPECT_EQ(GetMessageW(NULL, NULL, 0, 0), PerPlatform<BOOL>(-1, (BOOL)0xC0000005));
}

TEST_F(WindowTest, PeekMessageFiltersAndLeavesWhatItDoesNotRemove) {
  HWND one = Make(1, 0);
  HWND two = Make(2, 0);
  HWND child = Make(3, WS_CHILD, 0, 0, 10, 10, one);
  PostMessageW(two, WM_USER + 5, 0, 0);
  PostMessageW(child, WM_USER + 2, 0, 0);
  PostMessageW(one, WM_USER + 1, 0, 0);
  MSG msg;
  EXPECT_TRUE(PeekMessageW(&msg, one, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.hwnd, child) << "a window's filter takes its children's messages too";
  EXPECT_TRUE(PeekMessageW(&msg, NULL, WM_USER + 1, WM_USER + 1, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, one);
  EXPECT_FALSE(PeekMessageW(&msg, NULL, WM_USER + 1, WM_USER + 1, PM_REMOVE));
  EXPECT_TRUE(PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, (UINT)WM_USER + 5u) << "the first message still there";
  EXPECT_TRUE(PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, (UINT)WM_USER + 2u);
  EXPECT_FALSE(PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE));
  DestroyWindow(two);
  EXPECT_FALSE(PeekMessageW(&msg, two, 0, 0, PM_REMOVE));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
}

// --- Activation ------------------------------------------------------------------------------------

// Hiding or destroying the active window activates the next window below it that can be
// activated; the windows above it (here a topmost bar, like the taskbar) only when none is below.
TEST_F(WindowTest, HidingOrDestroyingTheActiveWindowActivatesTheOneBelow) {
  HWND bar = Make(1, WS_VISIBLE, 0, 454, 800, 26, NULL, WS_EX_TOPMOST);
  HWND bottom = Make(2, WS_VISIBLE);
  HWND disabled = Make(3, WS_VISIBLE | WS_DISABLED);
  HWND hidden = Make(4, 0);
  HWND top = Make(5, WS_VISIBLE);
  ASSERT_EQ(GetForegroundWindow(), top);
  EXPECT_TRUE(ShowWindow(top, SW_HIDE));
  EXPECT_EQ(GetForegroundWindow(), bottom) << "the disabled and the hidden window are passed over, and the bar";
  EXPECT_EQ(GetFocus(), bottom);
  EXPECT_FALSE(ShowWindow(top, SW_SHOW));
  EXPECT_EQ(GetForegroundWindow(), top);
  EXPECT_TRUE(DestroyWindow(top));
  EXPECT_EQ(GetForegroundWindow(), bottom);
  EXPECT_TRUE(DestroyWindow(bottom));
  EXPECT_EQ(GetForegroundWindow(), bar) << "nothing below: the uppermost window above";
  EXPECT_EQ(GetFocus(), bar);
  (void)disabled;
  (void)hidden;
}

// A program that has just started brings its first window forward whoever holds the foreground
// (a program started while the taskbar holds it comes in front and takes the keys). Once it has
// looked at its message queue, its windows wait for SetForegroundWindow like everyone else's.
TEST_F(WindowTest, AProgramsFirstWindowTakesTheForegroundWhoeverHoldsIt) {
  UNIT_ONLY("a unit program (winpeer) and running the unit until it is idle");
  HWND bar = Make(1, WS_VISIBLE, 0, 454, 800, 26, NULL, WS_EX_TOPMOST);
  ASSERT_EQ(GetForegroundWindow(), bar);
  Pump();
  msgseq::g_ignored = {WM_PAINT, WM_ERASEBKGND};
  msgseq::g_log.clear();
  PROCESS_INFORMATION peer;
  HWND shown = StartWinPeer(TEXT("Shown"), &peer);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(GetForegroundWindow(), shown);
  auto logged = [](const WCHAR* line) {
    for (const auto& text : DebugLines())
      if (text == line) return true;
    return false;
  };
  EXPECT_TRUE(logged(TEXT("winpeer Shown: first foreground 1 focus 1\r\n")));
  Pump();
  EXPECT_TRUE(Matches(
      {{1, WM_ACTIVATE, sent | wparam | lparam, WA_INACTIVE, L(shown)}, {1, WM_KILLFOCUS, sent | wparam, W(shown)}}));

  EXPECT_TRUE(SetForegroundWindow(bar));
  ASSERT_TRUE(RunUntilIdle());
  PostMessageW(shown, WM_USER + 100, 0, 0);  // the peer shows another window
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(GetForegroundWindow(), bar) << "the peer had looked at its queue";
  EXPECT_TRUE(logged(TEXT("winpeer Shown: second foreground 0 focus 0\r\n")))
      << "desktop (Wine): the window takes the foreground, see docs/platforms.md";
  PostMessageW(shown, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(peer.hProcess, INFINITE), WAIT_OBJECT_0);
  CloseHandle(peer.hProcess);
  CloseHandle(peer.hThread);
}

// --- Destruction, subclassing, styles -----------------------------------------------------------------

namespace {

HWND g_first, g_grandchild;
BOOL g_childrenThere;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) g_childrenThere = IsWindow(g_first) && IsWindow(g_grandchild);
  return msgseq::RecordingProc(hwnd, message, wParam, lParam);
}

}  // namespace

// WM_DESTROY goes to the window first and then to its children, uppermost first (a new child
// goes below its siblings), each child's children before the next child: every child still
// exists while its parent handles it.
TEST_F(WindowTest, AParentHearsOfItsDestructionBeforeItsChildren) {
  ASSERT_NE(RegisterTestClass(TEXT("Parent"), ParentProc), 0);
  HWND parent = Make(1, WS_VISIBLE, 0, 0, 100, 100, NULL, 0, TEXT(""), TEXT("Parent"));
  g_first = Make(2, WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent);
  g_grandchild = Make(3, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, g_first);
  Make(4, WS_CHILD, 60, 0, 10, 10, parent);
  Pump();
  msgseq::g_ignored = {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_ACTIVATE, WM_KILLFOCUS};
  msgseq::g_log.clear();
  g_childrenThere = FALSE;
  EXPECT_TRUE(DestroyWindow(parent));
  EXPECT_TRUE(Matches({{1, WM_DESTROY, sent}, {2, WM_DESTROY, sent}, {3, WM_DESTROY, sent}, {4, WM_DESTROY, sent}}));
  EXPECT_TRUE(g_childrenThere);
  EXPECT_FALSE(IsWindow(g_grandchild));
}

namespace {

WNDPROC g_previous;
int g_subclassed;

// Sees every message first and hands it on with wParam raised by one.
LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) ++g_subclassed, ++wParam;
  return CallWindowProcW(g_previous, hwnd, message, wParam, lParam);
}

}  // namespace

TEST_F(WindowTest, SubclassingPutsAProcedureBeforeTheWindows) {
  HWND window = Make(1, 0);
  msgseq::g_log.clear();
  g_subclassed = 0;
  g_previous =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
  EXPECT_EQ(g_previous, msgseq::RecordingProc);
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(SubclassProc));
  SendMessageW(window, WM_USER, 1, 2);
  EXPECT_TRUE(Matches({{1, WM_USER, sent | wparam | lparam, 2, 2}}));
  EXPECT_EQ(g_subclassed, 1);
  EXPECT_EQ(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous)),
            reinterpret_cast<LONG_PTR>(SubclassProc));
  SendMessageW(window, WM_USER, 1, 2);
  EXPECT_TRUE(Matches({{1, WM_USER, sent | wparam | lparam, 1, 2}}));

#ifdef GWL_WNDPROC  // the 32-bit form, which the 64-bit desktop headers leave out
  const LONG previous =
      SetWindowLongW(window, GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<LONG_PTR>(SubclassProc)));
  ASSERT_NE(previous, 0);
  g_previous = reinterpret_cast<WNDPROC>(static_cast<LONG_PTR>(previous));
  SendMessageW(window, WM_USER, 1, 2);
  EXPECT_TRUE(Matches({{1, WM_USER, sent | wparam | lparam, 2, 2}}));
  EXPECT_EQ(g_subclassed, 2);
  EXPECT_NE(SetWindowLongW(window, GWL_WNDPROC, previous), 0);
  SendMessageW(window, WM_USER, 1, 2);
  EXPECT_EQ(g_subclassed, 2) << "the window's own procedure again";
  msgseq::g_log.clear();
#endif
  EXPECT_EQ(SetWindowLongPtrW(NULL, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
}

// WS_VISIBLE set or cleared with SetWindowLongW shows or hides the window where it is, without
// activating it or telling it (the desktop tells of style changes with WM_STYLECHANGING and
// WM_STYLECHANGED, 0x007C and 0x007D, which the unit does not send).
TEST_F(WindowTest, WsVisibleSetThroughTheStyleShowsTheWindowWithoutActivatingIt) {
  HWND active = Make(1, WS_VISIBLE, 0, 0, 100, 100);
  HWND window = Make(2, WS_BORDER, 200, 0, 50, 50);
  Pump();
  msgseq::g_ignored = {0x007C, 0x007D, WM_PAINT, WM_ERASEBKGND};
  msgseq::g_log.clear();
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  EXPECT_EQ(SetWindowLongW(window, GWL_STYLE, style | WS_VISIBLE), style);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(GetWindowLongW(window, GWL_STYLE), (LONG)(style | WS_VISIBLE));
  EXPECT_EQ(WindowFromPoint(POINT{210, 10}), window);
  EXPECT_EQ(GetForegroundWindow(), active);
  EXPECT_EQ(SetWindowLongW(window, GWL_STYLE, style), (LONG)(style | WS_VISIBLE));
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_NE(WindowFromPoint(POINT{210, 10}), window);
  Pump();
  EXPECT_TRUE(Matches({}));
}

// --- Sending across threads -------------------------------------------------------------------------

namespace {

struct Peer {
  HANDLE thread = NULL;
  DWORD threadId = 0;
  HWND window = NULL;
};

HWND g_testWindow;
DWORD g_handlerThread;
BOOL g_handlerInSend;
HANDLE g_release;

LRESULT CALLBACK PeerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_USER:  // answers, noting where it ran
      g_handlerThread = GetCurrentThreadId();
      g_handlerInSend = InSendMessage();
      return 42;
    case WM_USER + 1:  // sends back to the test's window while the test waits for it
      return SendMessageW(g_testWindow, WM_USER + 2, 0, 0) + 1;
    case WM_USER + 3:  // replies early, then goes on
      ReplyMessage(5);
      return 6;
    case WM_USER + 4:  // ends its thread from inside the handler
      ExitThread(9);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return msgseq::RecordingProc(hwnd, message, wParam, lParam);
  }
}

// A thread with a window and a message loop; with `release` set, it waits on that event instead
// of serving messages, and then ends.
DWORD WINAPI PeerThread(LPVOID param) {
  Peer* peer = static_cast<Peer*>(param);
  peer->window = Make(9, 0, 0, 0, 10, 10, NULL, 0, TEXT(""), TEXT("Peer"));
  if (g_release) {
    WaitForSingleObject(g_release, INFINITE);
    return 0;
  }
  MSG msg;
  while (GetMessageW(&msg, NULL, 0, 0) > 0) {
    TranslateMessage(&msg);
    msgseq::g_dispatching = &msg;
    DispatchMessageW(&msg);
    msgseq::g_dispatching = NULL;
  }
  return 0;
}

Peer StartPeer() {
  Peer peer;
  peer.thread = CreateThread(NULL, 0, PeerThread, &peer, 0, &peer.threadId);
  EXPECT_TRUE(RunUntilIdle());
  return peer;
}

LRESULT CALLBACK TestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 2) {
    g_handlerThread = GetCurrentThreadId();
    return 7;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class SendTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    g_release = NULL;
    ASSERT_NE(RegisterTestClass(TEXT("Peer"), PeerProc), 0);
    ASSERT_NE(RegisterTestClass(TEXT("Test"), TestProc), 0);
    g_testWindow = Make(1, 0, 0, 0, 10, 10, NULL, 0, TEXT(""), TEXT("Test"));
  }
};

}  // namespace

TEST_F(SendTest, TheHandlerRunsOnTheOwnerThreadWhileTheSenderWaits) {
  UNIT_ONLY("running the unit until it is idle");
  Peer peer = StartPeer();
  ASSERT_NE(peer.window, nullptr);
  EXPECT_EQ(SendMessageW(peer.window, WM_USER, 0, 0), 42);
  EXPECT_EQ(g_handlerThread, peer.threadId);
  EXPECT_TRUE(g_handlerInSend) << "sent from another thread";
  EXPECT_FALSE(InSendMessage());

  // The peer's handler sends back to the test's window: the test, waiting, handles it.
  EXPECT_EQ(SendMessageW(peer.window, WM_USER + 1, 0, 0), 8);
  EXPECT_EQ(g_handlerThread, GetCurrentThreadId());

  EXPECT_EQ(SendMessageW(peer.window, WM_USER + 3, 0, 0), 5) << "ReplyMessage's result";

  // Calls on another thread's window are carried out on that thread.
  msgseq::g_log.clear();
  msgseq::g_ignored = {WM_PAINT, WM_ERASEBKGND};
  ShowWindow(peer.window, SW_SHOWNA);
  const UINT shownHere = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;
  EXPECT_TRUE(Matches({{9, WM_SHOWWINDOW, sent | wparam, TRUE},
                       Pos(9, WM_WINDOWPOSCHANGING, shownHere),
                       Pos(9, WM_WINDOWPOSCHANGED, shownHere | SWP_NOZORDER)}));
  EXPECT_TRUE(IsWindowVisible(peer.window));
  SetWindowTextW(peer.window, TEXT("Renamed"));
  WCHAR text[16] = {};
  EXPECT_EQ(GetWindowTextW(peer.window, text, 16), 7);

  // Destroying a window and setting or killing its timers are its own thread's: the others are
  // refused, and a window to be closed is asked with WM_CLOSE.
  EXPECT_FALSE(DestroyWindow(peer.window));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_TRUE(IsWindow(peer.window));
  EXPECT_EQ(SetTimer(peer.window, 3, 10, NULL), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_FALSE(KillTimer(peer.window, 3));
  EXPECT_TRUE(PostMessageW(peer.window, WM_CLOSE, 0, 0));
  EXPECT_EQ(WaitForSingleObject(peer.thread, INFINITE), WAIT_OBJECT_0) << "its WM_DESTROY ended the loop";
  EXPECT_FALSE(IsWindow(peer.window));
}

TEST_F(SendTest, ASenderWhoseReceiverEndsGetsZero) {
  UNIT_ONLY("running the unit until it is idle");
  // The receiver ends while the sender waits, without having looked at its queue.
  g_release = CreateEventW(NULL, FALSE, FALSE, NULL);
  Peer idle = StartPeer();
  struct Send {
    HWND window;
    LRESULT result = -1;
  } send{idle.window};
  HANDLE sender = CreateThread(
      NULL, 0,
      [](LPVOID p) -> DWORD {
        auto* s = static_cast<Send*>(p);
        s->result = SendMessageW(s->window, WM_USER, 0, 0);
        return 0;
      },
      &send, 0, NULL);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(send.result, -1) << "still waiting";
  SetEvent(g_release);
  EXPECT_EQ(WaitForSingleObject(sender, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(send.result, 0);
  EXPECT_FALSE(IsWindow(idle.window)) << "the windows of an ended thread are gone";

  // The receiver ends inside the handler.
  g_release = NULL;
  Peer busy = StartPeer();
  EXPECT_EQ(SendMessageW(busy.window, WM_USER + 4, 0, 0), 0);
  DWORD code = 0;
  WaitForSingleObject(busy.thread, INFINITE);
  GetExitCodeThread(busy.thread, &code);
  EXPECT_EQ(code, 9u);
}

TEST_F(SendTest, ActivationMovingToAnotherThreadReachesItWithoutWaiting) {
  UNIT_ONLY("running the unit until it is idle");
  Peer peer = StartPeer();
  HWND mine = Make(2, WS_VISIBLE);
  ASSERT_EQ(GetForegroundWindow(), mine);
  msgseq::g_log.clear();
  EXPECT_TRUE(SetForegroundWindow(peer.window));
  EXPECT_EQ(GetForegroundWindow(), peer.window);
  EXPECT_EQ(GetActiveWindow(), nullptr) << "this thread has lost the foreground";
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_TRUE(Matches({{2, WM_ACTIVATE, sent | wparam | lparam, WA_INACTIVE, L(peer.window)},
                       {2, WM_KILLFOCUS, sent | wparam, W(peer.window)}}));
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(Matches({{9, WM_ACTIVATE, sent | wparam | lparam, WA_ACTIVE, L(mine)}, {9, WM_SETFOCUS, sent}}));

  // While another thread holds the foreground, showing a window does not take it: the program asks
  // with SetForegroundWindow.
  HWND other = Make(3, 0);
  EXPECT_FALSE(ShowWindow(other, SW_SHOWNORMAL));
  EXPECT_TRUE(IsWindowVisible(other));
  EXPECT_EQ(GetForegroundWindow(), peer.window);
  EXPECT_TRUE(SetForegroundWindow(other));
  EXPECT_EQ(GetForegroundWindow(), other);
  EXPECT_EQ(GetFocus(), other);
  PostMessageW(peer.window, WM_CLOSE, 0, 0);
  WaitForSingleObject(peer.thread, INFINITE);
}

TEST_F(SendTest, KeysFollowTheForegroundToAnotherThread) {
  UNIT_ONLY("running the unit until it is idle");
  Peer peer = StartPeer();
  Make(2, WS_VISIBLE);
  EXPECT_TRUE(SetForegroundWindow(peer.window));
  ASSERT_TRUE(RunUntilIdle());
  Pump();
  msgseq::g_log.clear();
  keybd_event('B', 0, 0, 0);
  keybd_event('B', 0, KEYEVENTF_KEYUP, 0);
  ASSERT_TRUE(RunUntilIdle());
  Pump();
  EXPECT_TRUE(Matches({{9, WM_KEYDOWN, dispatched | wparam, 'B'},
                       {9, WM_CHAR, dispatched | wparam, 'b'},
                       {9, WM_KEYUP, dispatched | wparam, 'B'}}));
  PostMessageW(peer.window, WM_CLOSE, 0, 0);
  WaitForSingleObject(peer.thread, INFINITE);
}

// --- Broadcasts -------------------------------------------------------------------------------------

// PostMessageW(HWND_BROADCAST) reaches every top-level window of every process, hidden ones too, and
// no child window. Windows CE broadcasts messages of the WM_USER and WM_APP ranges as well; desktop
// Windows drops those, so this test fails there by design.
TEST_F(WindowTest, BroadcastsReachEveryTopLevelWindowOfEveryProcess) {
  UNIT_ONLY("a unit program (winpeer) and running the unit until it is idle");
  HWND hidden = Make(1, 0);
  HWND shown = Make(2, WS_VISIBLE);
  Make(3, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, shown);
  (void)hidden;
  PROCESS_INFORMATION peer;
  HWND listener = StartWinPeer(TEXT("Listener"), &peer);
  ASSERT_NE(listener, nullptr);
  EXPECT_FALSE(IsWindowVisible(listener));
  Pump();
  msgseq::g_log.clear();

  const UINT registered = RegisterWindowMessageW(TEXT("MTK3351_AV-IN"));
  const UINT messages[] = {0x9201, WM_USER + 7, registered};
  for (UINT message : messages) EXPECT_TRUE(PostMessageW(HWND_BROADCAST, message, 1, 0));
  Pump();
  EXPECT_TRUE(Matches({{2, 0x9201, posted},
                       {1, 0x9201, posted},
                       {2, WM_USER + 7, posted},
                       {1, WM_USER + 7, posted},
                       {2, registered, posted},
                       {1, registered, posted}}))
      << "in z-order, the child left out";
  ASSERT_TRUE(RunUntilIdle());
  auto lines = DebugLines();
  std::vector<WString> heard;
  for (const auto& line : lines)
    if (line.rfind(TEXT("winpeer Listener: got"), 0) == 0) heard.push_back(line);
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0], TEXT("winpeer Listener: got 0x9201 1\r\n"));
  EXPECT_EQ(heard[1], TEXT("winpeer Listener: got 0x0407 1\r\n"));

  PostMessageW(listener, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(peer.hProcess, INFINITE), WAIT_OBJECT_0);
  EXPECT_FALSE(IsWindow(listener));
}

// --- Painting ---------------------------------------------------------------------------------------

namespace {

PAINTSTRUCT g_paint;
HBRUSH g_blue;

LRESULT CALLBACK PaintingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    msgseq::Record(hwnd, message, wParam, lParam);
    BeginPaint(hwnd, &g_paint);
    EndPaint(hwnd, &g_paint);
    return 0;
  }
  return msgseq::RecordingProc(hwnd, message, wParam, lParam);
}

}  // namespace

TEST_F(WindowTest, PaintingCoversWhatWasInvalidatedAndErasesWithTheClassBrush) {
  g_blue = CreateSolidBrush(RGB(0, 0, 255));
  ASSERT_NE(RegisterTestClass(TEXT("Blue"), PaintingProc, 0, g_blue), 0);
  ASSERT_NE(RegisterTestClass(TEXT("Bare"), PaintingProc), 0);
  HWND blue = Make(1, WS_VISIBLE, 0, 0, 100, 100, NULL, 0, TEXT(""), TEXT("Blue"));
  HWND bare = Make(2, WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, blue, 0, TEXT(""), TEXT("Bare"));
  msgseq::g_log.clear();
  Pump();
  // The desktop erased both as it showed them; the child, which has no brush to erase with, is
  // asked again at its WM_PAINT.
  if (OnTheUnit())
    EXPECT_TRUE(Matches(
        {{1, WM_PAINT, dispatched}, {1, WM_ERASEBKGND, sent}, {2, WM_PAINT, dispatched}, {2, WM_ERASEBKGND, sent}}))
        << "a parent paints before its children";
  else
    EXPECT_TRUE(Matches({{1, WM_PAINT, dispatched}, {2, WM_PAINT, dispatched}, {2, WM_ERASEBKGND, sent}}))
        << "a parent paints before its children";
  EXPECT_TRUE(g_paint.fErase) << "no class brush: the window must erase for itself";
  HDC dc = GetDC(blue);
  EXPECT_EQ(GetPixel(dc, 50, 50), RGB(0, 0, 255));
  // Every window clips its children on the unit: its context leaves them out. The desktop's
  // parent, without WS_CLIPCHILDREN, erased under the child too.
  EXPECT_EQ(GetPixel(dc, 15, 15), PerPlatform<COLORREF>(CLR_INVALID, RGB(0, 0, 255)));
  ReleaseDC(blue, dc);

  // The update region holds both invalidations, GetUpdateRect gives its bounds; without erase,
  // no WM_ERASEBKGND.
  RECT a = {5, 5, 10, 10}, b = {20, 15, 25, 40};
  InvalidateRect(blue, &a, FALSE);
  InvalidateRect(blue, &b, FALSE);
  RECT update;
  EXPECT_TRUE(GetUpdateRect(blue, &update, FALSE));
  EXPECT_EQ(update.left, 5);
  EXPECT_EQ(update.bottom, 40);
  Pump();
  // The child lies under one of the areas: on the desktop its parent, which does not clip it,
  // passes the invalidation on (and Wine asks the child that erased nothing to erase again).
  std::vector<Entry> painted = {{1, WM_PAINT, dispatched}};
  if (!OnTheUnit()) painted.insert(painted.end(), {{2, WM_PAINT, dispatched}, {2, WM_ERASEBKGND, sent}});
  EXPECT_TRUE(Matches(painted));
  // The last paint's rectangle: the parent's on the unit, the child's part in its own coordinates
  // on the desktop.
  EXPECT_EQ(g_paint.rcPaint.left, PerPlatform(5, 10));
  EXPECT_EQ(g_paint.rcPaint.top, 5);
  EXPECT_EQ(g_paint.rcPaint.bottom, PerPlatform(40, 20));
  EXPECT_EQ(g_paint.fErase, PerPlatform<BOOL>(FALSE, TRUE));

  // What is validated is not painted; UpdateWindow paints at once; a hidden window never.
  InvalidateRect(blue, NULL, TRUE);
  ValidateRect(blue, NULL);
  ValidateRect(bare, NULL);
  Pump();
  EXPECT_TRUE(Matches({}));
  InvalidateRect(bare, NULL, FALSE);
  EXPECT_TRUE(UpdateWindow(blue));
  EXPECT_TRUE(Matches({{2, WM_PAINT, sent}}));
  ShowWindow(blue, SW_HIDE);
  InvalidateRect(blue, NULL, TRUE);
  msgseq::g_log.clear();
  Pump();
  EXPECT_TRUE(Matches({}));
  update = RECT{1, 2, 3, 4};
  EXPECT_FALSE(GetUpdateRect(blue, &update, FALSE));
  EXPECT_TRUE(update.left == 0 && update.top == 0 && update.right == 0 && update.bottom == 0)
      << "no update region: every coordinate zero";

  // A BeginPaint with nothing to repaint draws nothing.
  ShowWindow(blue, SW_SHOWNA);
  ValidateRect(blue, NULL);
  PAINTSTRUCT ps;
  HDC paint = BeginPaint(blue, &ps);
  RECT all = {0, 0, 100, 100};
  HBRUSH white = (HBRUSH)GetStockObject(WHITE_BRUSH);
  FillRect(paint, &all, white);
  EndPaint(blue, &ps);
  EXPECT_TRUE(IsRectEmpty(&ps.rcPaint));
  dc = GetDC(blue);
  EXPECT_EQ(GetPixel(dc, 50, 50), RGB(0, 0, 255));
  ReleaseDC(blue, dc);
  DeleteObject(g_blue);
}

// The update region is a region: GetUpdateRgn gives it, GetUpdateRect and rcPaint its bounds, and
// BeginPaint's context erases and draws within the region alone.
TEST_F(WindowTest, TheUpdateRegionIsKeptAsARegion) {
  g_blue = CreateSolidBrush(RGB(0, 0, 255));
  ASSERT_NE(RegisterTestClass(TEXT("Blue"), PaintingProc, 0, g_blue), 0);
  HWND window = Make(1, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, NULL, 0, TEXT(""), TEXT("Blue"));
  Pump();
  const RECT all = {0, 0, 100, 100};
  HDC dc = GetDC(window);
  FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  ReleaseDC(window, dc);

  const RECT a = {0, 0, 10, 10}, b = {50, 50, 60, 60};
  InvalidateRect(window, &a, TRUE);
  InvalidateRect(window, &b, TRUE);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(window, region, FALSE), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(region, 5, 5));
  EXPECT_TRUE(PtInRegion(region, 55, 55));
  EXPECT_FALSE(PtInRegion(region, 30, 30)) << "what lies between the two is not to be repainted";
  RECT update;
  EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
  EXPECT_TRUE(update.left == 0 && update.top == 0 && update.right == 60 && update.bottom == 60);
  msgseq::g_log.clear();
  Pump();
  EXPECT_TRUE(Matches({{1, WM_PAINT, dispatched}, {1, WM_ERASEBKGND, sent}}));
  EXPECT_TRUE(g_paint.rcPaint.left == 0 && g_paint.rcPaint.top == 0 && g_paint.rcPaint.right == 60 &&
              g_paint.rcPaint.bottom == 60);
  dc = GetDC(window);
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 255)) << "erased with the class brush";
  EXPECT_EQ(GetPixel(dc, 55, 55), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 30, 30), RGB(255, 255, 255)) << "the erase keeps to the region";
  ReleaseDC(window, dc);
  EXPECT_EQ(GetUpdateRgn(window, region, FALSE), NULLREGION);

  // Validating a region takes it out; InvalidateRgn adds one (NULL: the whole client area).
  InvalidateRgn(window, NULL, FALSE);
  SetRectRgn(region, 0, 0, 50, 100);
  EXPECT_TRUE(ValidateRgn(window, region));
  EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
  EXPECT_TRUE(update.left == 50 && update.top == 0 && update.right == 100 && update.bottom == 100);
  ValidateRgn(window, NULL);
  SetRectRgn(region, 10, 20, 30, 40);
  EXPECT_TRUE(InvalidateRgn(window, region, TRUE));
  EXPECT_EQ(GetUpdateRgn(window, region, FALSE), SIMPLEREGION);
  // GetUpdateRgn erases nothing on the unit whatever bErase says (Windows CE ignores it); the
  // desktop erases.
  msgseq::g_log.clear();
  EXPECT_EQ(GetUpdateRgn(window, region, TRUE), SIMPLEREGION);
  EXPECT_TRUE(Matches(OnTheUnit() ? std::vector<Entry>{} : std::vector<Entry>{{1, WM_ERASEBKGND, sent}}));

  SetLastError(0);
  EXPECT_FALSE(InvalidateRgn(window, (HRGN)GetStockObject(WHITE_BRUSH), TRUE));
  EXPECT_EQ(GetUpdateRgn(NULL, region, FALSE), ERROR);
  DeleteObject(region);
  DestroyWindow(window);
  DeleteObject(g_blue);
}

// InvalidateRect without a window: on the device it does nothing and answers FALSE; the desktop
// invalidates and redraws every window.
TEST_F(WindowTest, InvalidateRectWantsAWindow) {
  HWND window = Make(1, WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  Pump();
  EXPECT_EQ(InvalidateRect(NULL, NULL, TRUE), PerPlatform(FALSE, TRUE));
  RECT update;
  if (OnTheUnit()) EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
  Pump();
}

// Shrinking a window invalidates nothing of it; growing invalidates what it gained, and all of it
// when its class asks to be redrawn for that change (CS_HREDRAW, CS_VREDRAW). A child's parent
// repaints what the child no longer covers.
TEST_F(WindowTest, ASizeChangeRepaintsWhatItUncovers) {
  ASSERT_NE(RegisterTestClass(TEXT("Wide"), PaintingProc, CS_HREDRAW), 0);
  HWND window = Make(1, WS_POPUP | WS_VISIBLE, 0, 0, 100, 50);
  HWND wide = Make(2, WS_POPUP | WS_VISIBLE, 0, 100, 100, 50, NULL, 0, TEXT(""), TEXT("Wide"));
  HWND child = Make(3, WS_CHILD | WS_VISIBLE, 10, 10, 30, 30, window);
  Pump();
  const UINT keep = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  RECT update;
  EXPECT_TRUE(SetWindowPos(window, NULL, 0, 0, 80, 40, keep));
  EXPECT_FALSE(GetUpdateRect(window, &update, FALSE)) << "a window that shrinks keeps what it drew";
  EXPECT_TRUE(SetWindowPos(window, NULL, 0, 0, 100, 50, keep));
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(window, region, FALSE), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(region, 5, 5));
  EXPECT_TRUE(PtInRegion(region, 90, 5)) << "what it gained on the right";
  EXPECT_TRUE(PtInRegion(region, 5, 45)) << "and at the bottom";
  Pump();

  EXPECT_TRUE(SetWindowPos(wide, NULL, 0, 0, 90, 50, keep));
  EXPECT_TRUE(GetUpdateRect(wide, &update, FALSE));
  EXPECT_TRUE(update.left == 0 && update.top == 0 && update.right == 90 && update.bottom == 50)
      << "CS_HREDRAW: all of it, for a new width";
  Pump();
  EXPECT_TRUE(SetWindowPos(wide, NULL, 0, 0, 90, 40, keep));
  EXPECT_FALSE(GetUpdateRect(wide, &update, FALSE)) << "a new height alone is not CS_HREDRAW's";

  EXPECT_TRUE(SetWindowPos(child, NULL, 0, 0, 20, 20, keep));
  EXPECT_EQ(GetUpdateRgn(window, region, FALSE), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(region, 35, 35)) << "the parent repaints what the child gave up";
  EXPECT_FALSE(PtInRegion(region, 15, 15));
  EXPECT_FALSE(GetUpdateRect(child, &update, FALSE));
  DeleteObject(region);
}

// Every window clips its children and the siblings above it on the unit (Windows CE gives every
// window WS_CLIPCHILDREN and WS_CLIPSIBLINGS): a parent's invalidation stays its own, its context
// draws round its children, and a child's round the siblings above it. On the desktop, whose
// windows here have neither style, the parent's invalidation reaches its children and each draws
// over the others.
TEST_F(WindowTest, EveryWindowClipsItsChildrenAndTheSiblingsAboveIt) {
  HWND parent = Make(1, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND upper = Make(2, WS_CHILD | WS_VISIBLE, 10, 10, 40, 40, parent);
  HWND lower = Make(3, WS_CHILD | WS_VISIBLE, 30, 30, 40, 40, parent);  // created below `upper`
  Pump();
  InvalidateRect(parent, NULL, FALSE);
  RECT update;
  EXPECT_EQ(GetUpdateRect(upper, &update, FALSE), PerPlatform(FALSE, TRUE));
  Pump();

  auto fill = [](HWND window, int size, COLORREF colour) {
    const RECT r = {0, 0, size, size};
    HBRUSH brush = CreateSolidBrush(colour);
    HDC dc = GetDC(window);
    FillRect(dc, &r, brush);
    ReleaseDC(window, dc);
    DeleteObject(brush);
  };
  auto pixel = [](HWND window, int x, int y) {
    HDC dc = GetDC(window);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return c;
  };
  const COLORREF red = RGB(255, 0, 0), white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  fill(upper, 40, red);
  fill(parent, 100, white);
  EXPECT_EQ(pixel(upper, 5, 5), PerPlatform(red, white)) << "the parent drew round its child";
  fill(lower, 40, black);
  EXPECT_EQ(pixel(upper, 25, 25), PerPlatform(red, black)) << "the lower sibling drew round the upper one";
  EXPECT_EQ(pixel(lower, 30, 30), black);
  EXPECT_EQ(pixel(parent, 90, 90), white);
}

// --- Timers and waits -------------------------------------------------------------------------------

namespace {

int g_timerCalls;
DWORD g_timerTime;

VOID CALLBACK CountTimer(HWND, UINT message, UINT_PTR, DWORD time) {
  if (message == WM_TIMER) ++g_timerCalls;
  g_timerTime = time;
}

}  // namespace

TEST_F(WindowTest, TimersComeOnTheUnitClockOnceHoweverLate) {
  UNIT_ONLY("the virtual clock");
  HWND window = Make(1, 0);
  const DWORD start = GetTickCount();
  EXPECT_EQ(SetTimer(window, 5, 100, NULL), 5u);
  MSG msg;
  ASSERT_TRUE(GetMessageW(&msg, NULL, 0, 0));
  EXPECT_EQ(msg.message, (UINT)WM_TIMER);
  EXPECT_EQ(msg.wParam, 5u);
  EXPECT_EQ(GetTickCount() - start, 100u);
  Sleep(350);
  EXPECT_TRUE(PeekMessageW(&msg, NULL, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_FALSE(PeekMessageW(&msg, NULL, WM_TIMER, WM_TIMER, PM_REMOVE)) << "one WM_TIMER for the late thread";
  ASSERT_TRUE(GetMessageW(&msg, NULL, 0, 0));
  EXPECT_EQ(GetTickCount() - start, 550u) << "a full period after the last";
  EXPECT_TRUE(KillTimer(window, 5));
  EXPECT_FALSE(KillTimer(window, 5));

  // A thread timer with a procedure, called by DispatchMessageW.
  g_timerCalls = 0;
  UINT_PTR id = SetTimer(NULL, 0, 20, CountTimer);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(GetMessageW(&msg, NULL, 0, 0));
  EXPECT_EQ(msg.hwnd, nullptr);
  DispatchMessageW(&msg);
  EXPECT_EQ(g_timerCalls, 1);
  EXPECT_EQ(g_timerTime, GetTickCount());
  MSG forged = msg;
  forged.lParam = reinterpret_cast<LPARAM>(&g_timerCalls);
  DispatchMessageW(&forged);
  EXPECT_EQ(g_timerCalls, 1) << "only a procedure the thread set is called";
  KillTimer(NULL, id);
}

// Timers as the device's SetTimer and KillTimer pages have them: a thread timer's nIDEvent is
// ignored, each call makes a new timer (the desktop replaces the thread timer of that identifier);
// a period of INFINITE never goes off and KillTimer cannot destroy it (the desktop takes it as its
// longest period, and destroys it); a window's timer set again is replaced; KillTimer of a timer
// that is not there fails.
TEST_F(WindowTest, TimersFollowTheDevicesSetTimerAndKillTimer) {
  HWND window = Make(1, WS_POPUP);
  const UINT_PTR first = SetTimer(NULL, 0, 1000, NULL);
  ASSERT_NE(first, 0u);
  const UINT_PTR again = SetTimer(NULL, first, 1000, NULL);
  ASSERT_NE(again, 0u);
  EXPECT_EQ(again != first, OnTheUnit()) << "a new thread timer, or the one of that identifier";
  EXPECT_TRUE(KillTimer(NULL, first));
  if (again != first) EXPECT_TRUE(KillTimer(NULL, again));

  EXPECT_EQ(SetTimer(window, 4, INFINITE, NULL), 4u);
  Sleep(50);
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, window, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(KillTimer(window, 4), PerPlatform(FALSE, TRUE));
  EXPECT_EQ(SetTimer(window, 4, 10, NULL), 4u) << "set again with a period, it is replaced";
  EXPECT_TRUE(KillTimer(window, 4));
  SetLastError(0);
  EXPECT_FALSE(KillTimer(window, 4));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(WindowTest, MsgWaitWakesForObjectsForNewMessagesAndForTimers) {
  HWND window = Make(1, 0);
  HANDLE event = CreateEventW(NULL, FALSE, TRUE, NULL);
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, 0, QS_ALLINPUT, 0), WAIT_OBJECT_0);
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, 50, QS_ALLINPUT, 0), (DWORD)WAIT_TIMEOUT);
  PostMessageW(window, WM_USER, 0, 0);
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, 50, QS_ALLINPUT, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, 50, QS_KEY, 0), (DWORD)WAIT_TIMEOUT) << "not a kind it waits for";
  // Once the thread has looked at its queue, only what arrives later wakes it, unless it asks
  // for whatever is there.
  MSG msg;
  EXPECT_TRUE(PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, NULL, 50, QS_ALLINPUT, 0), (DWORD)WAIT_TIMEOUT);
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, NULL, 50, QS_ALLINPUT, MWMO_INPUTAVAILABLE), WAIT_OBJECT_0);
  const DWORD start = GetTickCount();
  SetTimer(window, 1, 30, NULL);
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, NULL, INFINITE, QS_TIMER, 0), WAIT_OBJECT_0);
  if (OnTheUnit())
    EXPECT_EQ(GetTickCount() - start, 30u);
  else
    EXPECT_GE(GetTickCount() - start, 29u) << "the desktop's clock is the machine's: the timer comes no sooner";
  // No array of handles: WAIT_FAILED on the unit; Wine gives the status of the fault it caught.
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, NULL, 0, QS_ALLINPUT, 0), PerPlatform<DWORD>(WAIT_FAILED, 0xC0000005));
  if (OnTheUnit()) EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

// --- Keys -------------------------------------------------------------------------------------------

TEST_F(WindowTest, KeysGoToTheFocusOfTheForegroundThread) {
  HWND top = Make(1, WS_VISIBLE);
  HWND edit = Make(2, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top);
  Pump();
  EXPECT_EQ(SetFocus(edit), top);
  msgseq::g_ignored = {WM_PAINT, WM_ERASEBKGND};
  msgseq::g_log.clear();

  // keybd_event: TranslateMessage makes the character, with the shift state of the moment the
  // key went down, however late the thread takes it.
  keybd_event(VK_SHIFT, 0, 0, 0);
  keybd_event('A', 0, 0, 0);
  keybd_event('A', 0, KEYEVENTF_KEYUP, 0);
  keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
  keybd_event('1', 0, 0, 0);
  Pump();
  EXPECT_TRUE(Matches({{2, WM_KEYDOWN, dispatched | wparam, VK_SHIFT},
                       {2, WM_KEYDOWN, dispatched | wparam, 'A'},
                       {2, WM_CHAR, dispatched | wparam, 'A'},
                       {2, WM_KEYUP, dispatched | wparam, 'A'},
                       {2, WM_KEYUP, dispatched | wparam, VK_SHIFT},
                       {2, WM_KEYDOWN, dispatched | wparam, '1'},
                       {2, WM_CHAR, dispatched | wparam, '1'}}));
  EXPECT_TRUE(GetKeyState('1') < 0) << "down";
  keybd_event('1', 0, KEYEVENTF_KEYUP, 0);

  // PostKeybdMessage: the characters come with the key, and only those without
  // KeyShiftNoCharacterFlag.
  struct Case {
    UINT vk;
    UINT flags;
    UINT ch;
    std::vector<Entry> expected;
  };
  const Case cases[] = {
      {'A', KeyStateDownFlag, 'a', {{2, WM_KEYDOWN, dispatched | wparam, 'A'}, {2, WM_CHAR, dispatched | wparam, 'a'}}},
      {'A', KeyShiftNoCharacterFlag, 'a', {{2, WM_KEYUP, dispatched | wparam, 'A'}}},
      {'1',
       KeyStateDownFlag | KeyShiftNoCharacterFlag | KeyShiftAnyCtrlFlag,
       0xFFFFFFFF,
       {{2, WM_KEYDOWN, dispatched | wparam, '1'}}},
      {0, KeyStateDownFlag, 0x0439, {{2, WM_CHAR, dispatched | wparam, 0x0439}}},
  };
  Pump();
  msgseq::g_log.clear();
  for (const Case& c : cases) {
    UINT shift = c.flags, ch = c.ch;
    EXPECT_TRUE(PostKeybdMessage((HWND)-1, c.vk, c.flags, 1, &shift, &ch));
    Pump();
    EXPECT_TRUE(Matches(c.expected)) << "key " << c.vk << " flags 0x" << std::hex << c.flags;
  }
}

// TranslateMessage answers non-zero for every key-down, whether or not it makes a character; the
// desktop for every key-up too, and Wine for every message of the keyboard's range (WM_CHAR).
TEST_F(WindowTest, TranslateMessageAnswersForEveryKeyDown) {
  HWND window = Make(1, WS_VISIBLE);
  Pump();
  const struct {
    UINT message;
    WPARAM key;
    BOOL unit, desktop;
    UINT made;  // the character message it posts, or 0
  } cases[] = {
      {WM_KEYDOWN, 'A', TRUE, TRUE, WM_CHAR},       {WM_KEYDOWN, VK_SHIFT, TRUE, TRUE, 0},
      {WM_KEYDOWN, VK_CONTROL, TRUE, TRUE, 0},      {WM_SYSKEYDOWN, VK_LEFT, TRUE, TRUE, 0},
      {WM_KEYUP, 'A', FALSE, TRUE, 0},              {WM_SYSKEYUP, VK_LEFT, FALSE, TRUE, 0},
      {WM_CHAR, 'a', FALSE, TRUE, 0},               {WM_LBUTTONDOWN, 0, FALSE, FALSE, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "message 0x" << std::hex << c.message << " key 0x" << c.key);
    MSG msg = {window, c.message, c.key, 1, GetTickCount(), {}};
    EXPECT_EQ(TranslateMessage(&msg) != FALSE, PerPlatform(c.unit, c.desktop) != FALSE);
    MSG made = {};
    const BOOL posted = PeekMessageW(&made, NULL, WM_CHAR, WM_SYSCHAR, PM_REMOVE);
    EXPECT_EQ(posted ? made.message : 0u, c.made);
  }
}

// --- Message boxes ----------------------------------------------------------------------------------

namespace {

int g_boxResult;
HWND g_boxOwner;

DWORD WINAPI BoxThread(LPVOID caption) {
  g_boxOwner = Make(5, 0, 0, 0, 10, 10, NULL, 0, TEXT(""), TEXT("Peer"));
  g_boxResult = MessageBoxW(NULL, TEXT("Backeye.exe is already running!"), static_cast<LPCWSTR>(caption), MB_OK);
  return 0;
}

}  // namespace

TEST_F(SendTest, AMessageBoxWaitsForItsAnswerAndKeepsServingItsThread) {
  UNIT_ONLY("the stand-in's message box and running the unit until it is idle");
  g_boxResult = -1;
  HANDLE thread = CreateThread(NULL, 0, BoxThread, (LPVOID)TEXT("Notice"), 0, NULL);
  ASSERT_TRUE(RunUntilIdle());
  HWND box = FindWindowW(NULL, TEXT("Notice"));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(IsWindowVisible(box));
  EXPECT_TRUE(GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(GetForegroundWindow(), box);
  EXPECT_EQ(g_boxResult, -1);
  // The thread inside MessageBoxW still handles what is sent to its other windows.
  EXPECT_EQ(SendMessageW(g_boxOwner, WM_USER, 0, 0), 42);
  // Enter answers the box with its button.
  keybd_event(VK_RETURN, 0, 0, 0);
  keybd_event(VK_RETURN, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(g_boxResult, IDOK);
  EXPECT_FALSE(IsWindow(box));

  // Without a caption the box is titled "Error".
  thread = CreateThread(NULL, 0, BoxThread, NULL, 0, NULL);
  ASSERT_TRUE(RunUntilIdle());
  box = FindWindowW(NULL, TEXT("Error"));
  ASSERT_NE(box, nullptr);
  PostMessageW(box, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(g_boxResult, IDOK) << "closing a box with one button answers with it";
}

namespace {

DWORD WINAPI OwnedBoxThread(LPVOID) {
  g_boxOwner = Make(5, WS_VISIBLE, 0, 0, 100, 100, NULL, 0, TEXT(""), TEXT("Peer"));
  g_boxResult = MessageBoxW(g_boxOwner, TEXT("Go on?"), TEXT("Owned"), MB_OKCANCEL);
  WaitForSingleObject(g_release, INFINITE);
  return 0;
}

}  // namespace

// The owner takes no input while its box is up, and is active again once the box is answered.
TEST_F(SendTest, AnsweringAMessageBoxActivatesItsOwnerAgain) {
  UNIT_ONLY("the stand-in's message box and running the unit until it is idle");
  HWND mine = Make(2, WS_VISIBLE);
  ASSERT_EQ(GetForegroundWindow(), mine);
  g_release = CreateEventW(NULL, TRUE, FALSE, NULL);
  g_boxResult = -1;
  HANDLE thread = CreateThread(NULL, 0, OwnedBoxThread, NULL, 0, NULL);
  ASSERT_TRUE(RunUntilIdle());
  HWND box = FindWindowW(NULL, TEXT("Owned"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(GetForegroundWindow(), box);
  EXPECT_FALSE(IsWindowEnabled(g_boxOwner));
  keybd_event(VK_ESCAPE, 0, 0, 0);
  keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(g_boxResult, IDCANCEL);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_TRUE(IsWindowEnabled(g_boxOwner));
  EXPECT_EQ(GetForegroundWindow(), g_boxOwner);
  SetEvent(g_release);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  CloseHandle(thread);
  CloseHandle(g_release);
  g_release = NULL;
}
