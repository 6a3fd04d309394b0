// The window manager seen from outside the unit's programs, as the simulator and the component
// tests use it: pen input, what the screen shows, and message boxes answered from outside. These
// tests use the stand-in's host interface besides the platform calls.
#include <vector>

#include "gdi/screen.h"
#include "harness.h"
#include "kernel/kernel.h"
#include "msgseq.h"
#include "windows/accelerators.h"
#include "windows/input.h"
#include "windows/inspect.h"

namespace uw = unit::windows;
using msgseq::dispatched;
using msgseq::lparam;
using msgseq::Matches;
using msgseq::Pump;
using msgseq::sent;
using msgseq::wparam;

namespace {

ATOM Register(LPCWSTR name, UINT style, HBRUSH background = NULL, WNDPROC proc = msgseq::RecordingProc) {
  WNDCLASSW wc = {};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  return RegisterClassW(&wc);
}

HWND Make(LPCWSTR cls, int number, RECT r, DWORD style = WS_VISIBLE, HWND parent = NULL, DWORD exStyle = 0) {
  return CreateWindowExW(exStyle, cls, TEXT(""), style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent, NULL,
                         NULL, reinterpret_cast<LPVOID>(static_cast<intptr_t>(number)));
}

class HostTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    msgseq::g_log.clear();
    msgseq::g_ignored = {WM_PAINT,      WM_ERASEBKGND, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS,
                         WM_SHOWWINDOW, WM_CREATE,     WM_SIZE,     WM_MOVE,     WM_DESTROY};
  }
};

}  // namespace

// A second button-down becomes WM_LBUTTONDBLCLK only for a class with CS_DBLCLKS, within the
// double-click time (500 ms) and within 4 x 4 pixels centred on the first.
TEST_F(HostTest, DoubleClicksDependOnTheClassTheTimeAndTheDistance) {
  ASSERT_NE(Register(TEXT("Double"), CS_DBLCLKS), 0);
  ASSERT_NE(Register(TEXT("Single"), 0), 0);
  struct Case {
    const char* what;
    LPCWSTR cls;
    DWORD gap;
    int dx, dy;
    UINT second;
  };
  const Case cases[] = {
      {"at once", TEXT("Double"), 0, 0, 0, WM_LBUTTONDBLCLK},
      {"just within the time", TEXT("Double"), 499, 0, 0, WM_LBUTTONDBLCLK},
      {"at the double-click time", TEXT("Double"), 500, 0, 0, WM_LBUTTONDOWN},
      {"at the corner of the rectangle", TEXT("Double"), 100, 2, -2, WM_LBUTTONDBLCLK},
      {"beyond it across", TEXT("Double"), 100, 3, 0, WM_LBUTTONDOWN},
      {"beyond it down", TEXT("Double"), 100, 0, -3, WM_LBUTTONDOWN},
      {"a class without CS_DBLCLKS", TEXT("Single"), 0, 0, 0, WM_LBUTTONDOWN},
  };
  for (const Case& c : cases) {
    HWND window = Make(c.cls, 1, RECT{100, 100, 300, 200});
    Pump();
    msgseq::g_log.clear();
    uw::Tap(150, 120);
    RunFor(c.gap);
    uw::Tap(150 + c.dx, 120 + c.dy);
    Pump();
    EXPECT_TRUE(Matches({{1, WM_LBUTTONDOWN, dispatched | wparam | lparam, MK_LBUTTON, MAKELPARAM(50, 20)},
                         {1, WM_LBUTTONUP, dispatched | lparam, 0, MAKELPARAM(50, 20)},
                         {1, c.second, dispatched | lparam, 0, MAKELPARAM(50 + c.dx, 20 + c.dy)},
                         {1, WM_LBUTTONUP, dispatched}}))
        << c.what;
    DestroyWindow(window);
  }

  // The tap after a double-click starts afresh; a tap on another window does too.
  HWND window = Make(TEXT("Double"), 1, RECT{100, 100, 300, 200});
  HWND other = Make(TEXT("Double"), 2, RECT{300, 100, 400, 200});
  Pump();
  msgseq::g_log.clear();
  uw::DoubleTap(150, 120);
  uw::Tap(150, 120);
  uw::Tap(350, 120);
  uw::Tap(150, 120);
  Pump();
  EXPECT_TRUE(Matches({{1, WM_LBUTTONDOWN, dispatched},
                       {1, WM_LBUTTONUP, dispatched},
                       {1, WM_LBUTTONDBLCLK, dispatched},
                       {1, WM_LBUTTONUP, dispatched},
                       {1, WM_LBUTTONDOWN, dispatched},
                       {1, WM_LBUTTONUP, dispatched},
                       {2, WM_LBUTTONDOWN, dispatched},
                       {2, WM_LBUTTONUP, dispatched},
                       {1, WM_LBUTTONDOWN, dispatched},
                       {1, WM_LBUTTONUP, dispatched}}));
  (void)other;
}

namespace {

LRESULT CALLBACK CapturingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) SetCapture(hwnd);
  LRESULT result = msgseq::RecordingProc(hwnd, message, wParam, lParam);
  if (message == WM_LBUTTONUP) ReleaseCapture();
  return result;
}

}  // namespace

TEST_F(HostTest, TheCapturingWindowGetsThePenWhereverItGoes) {
  ASSERT_NE(Register(TEXT("Capturing"), 0, NULL, CapturingProc), 0);
  HWND left = Make(TEXT("Capturing"), 1, RECT{0, 0, 100, 100});
  HWND right = Make(TEXT("Capturing"), 2, RECT{100, 0, 200, 100});
  Pump();
  msgseq::g_log.clear();

  uw::PenDown(50, 10);
  Pump();
  EXPECT_EQ(GetCapture(), left);
  uw::PenMove(120, 10);
  uw::PenMove(150, 20);  // merged with the one before: only where the pen is now counts
  uw::PenMove(-5, -7);   // beyond the window's corner: signed coordinates
  uw::PenUp(150, 30);
  Pump();
  EXPECT_TRUE(Matches({{1, WM_LBUTTONDOWN, dispatched | lparam, 0, MAKELPARAM(50, 10)},
                       {1, WM_MOUSEMOVE, dispatched | wparam | lparam, MK_LBUTTON, MAKELPARAM(-5, -7)},
                       {1, WM_LBUTTONUP, dispatched | lparam, 0, MAKELPARAM(150, 30)},
                       {1, WM_CAPTURECHANGED, sent | lparam, 0, 0}}));
  EXPECT_EQ(GetCapture(), nullptr);

  uw::Tap(150, 30);
  Pump();
  EXPECT_TRUE(Matches({{2, WM_LBUTTONDOWN, dispatched | lparam, 0, MAKELPARAM(50, 30)},
                       {2, WM_LBUTTONUP, dispatched},
                       {2, WM_CAPTURECHANGED, sent}}))
      << "released, the pen goes to the window under it";

  // A disabled window takes no pen input; a point where no window lies goes nowhere.
  EnableWindow(right, FALSE);
  EXPECT_TRUE(Matches({{2, WM_ENABLE, sent | wparam, FALSE}}));
  uw::Tap(150, 30);
  uw::Tap(500, 300);
  Pump();
  EXPECT_TRUE(Matches({}));
}

// The screen composed from a window with a child, a topmost window and a bar along the bottom,
// against an image built from the rectangles alone.
TEST_F(HostTest, TheScreenShowsTheWindowsInZOrder) {
  struct Layer {
    RECT rect;  // on the screen
    COLORREF color;
    uint16_t pixel;
  };
  const Layer bar{{0, 440, 800, 480}, RGB(128, 128, 128), 0x8410};
  const Layer main{{50, 300, 350, 500}, RGB(248, 0, 0), 0xF800};
  const Layer child{{30, 380, 130, 460}, RGB(0, 252, 0), 0x07E0};  // hangs out of its parent's left
  const Layer topmost{{300, 200, 500, 320}, RGB(0, 0, 248), 0x001F};
  ASSERT_NE(Register(TEXT("Bar"), 0, CreateSolidBrush(bar.color)), 0);
  ASSERT_NE(Register(TEXT("Main"), 0, CreateSolidBrush(main.color)), 0);
  ASSERT_NE(Register(TEXT("Child"), 0, CreateSolidBrush(child.color)), 0);
  ASSERT_NE(Register(TEXT("Topmost"), 0, CreateSolidBrush(topmost.color)), 0);

  HWND topWindow = Make(TEXT("Topmost"), 4, topmost.rect, WS_VISIBLE, NULL, WS_EX_TOPMOST);
  HWND mainWindow = Make(TEXT("Main"), 2, main.rect);
  const RECT childInMain{child.rect.left - main.rect.left, child.rect.top - main.rect.top,
                         child.rect.right - main.rect.left, child.rect.bottom - main.rect.top};
  Make(TEXT("Child"), 3, childInMain, WS_CHILD | WS_VISIBLE, mainWindow);
  Make(TEXT("Bar"), 1, bar.rect);
  SetWindowPos(FindWindowW(TEXT("Bar"), NULL), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Make(TEXT("Main"), 5, RECT{0, 0, 800, 480}, 0);  // hidden: not on the screen
  Pump();

  std::vector<uint16_t> expected(800 * 480, 0);
  auto paint = [&](const RECT& r, uint16_t pixel, const RECT& clip) {
    for (int y = std::max(r.top, clip.top); y < std::min(r.bottom, clip.bottom); ++y)
      for (int x = std::max(r.left, clip.left); x < std::min(r.right, clip.right); ++x) expected[y * 800 + x] = pixel;
  };
  const RECT screen{0, 0, 800, 480};
  paint(bar.rect, bar.pixel, screen);
  paint(main.rect, main.pixel, screen);
  paint(child.rect, child.pixel, main.rect);
  paint(topmost.rect, topmost.pixel, screen);

  unit::gdi::Surface shot = uw::Screenshot();
  ASSERT_EQ(shot.width(), 800);
  ASSERT_EQ(shot.height(), 480);
  int wrong = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 800; ++x)
      if (shot.At(x, y) != expected[y * 800 + x] && wrong++ < 5)
        ADD_FAILURE() << "pixel " << x << "," << y << " is 0x" << std::hex << shot.At(x, y) << ", not 0x"
                      << expected[y * 800 + x];
  EXPECT_EQ(wrong, 0);

  auto state = uw::DescribeWindow(topWindow);
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->topmost);
  EXPECT_TRUE(state->visible);
  auto list = uw::TopLevelWindows();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list.front().hwnd, topWindow);
  EXPECT_EQ(list.back().className, u"Bar");
  EXPECT_EQ(uw::FindWindows(u"main").size(), 2u);
}

// The video plane is an overlay: the windows under it keep their pixels, and taking it down shows
// them as they last drew themselves without asking any of them to repaint.
TEST_F(HostTest, TakingTheVideoPlaneDownShowsWhatTheWindowsLastDrew) {
  ASSERT_NE(Register(TEXT("Plain"), 0), 0);
  HWND window = Make(TEXT("Plain"), 1, RECT{100, 100, 400, 300});
  Pump();
  HDC dc = GetDC(window);
  RECT all{0, 0, 300, 200};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &all, red);
  DeleteObject(red);
  ReleaseDC(window, dc);

  auto& video = unit::TheKernel().Get<unit::gdi::Screen>().video();
  video.picture().Fill(0x001F);
  video.Show(RECT{0, 0, 200, 200});
  EXPECT_EQ(uw::Screenshot().At(150, 150), 0x001F);
  video.Hide();
  RECT update;
  EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
  EXPECT_EQ(uw::Screenshot().At(150, 150), 0xF800);
}

namespace {

int g_result;

struct BoxRequest {
  LPCWSTR text;
  UINT type;
};

DWORD WINAPI BoxThread(LPVOID param) {
  auto* request = static_cast<BoxRequest*>(param);
  g_result = MessageBoxW(NULL, request->text, NULL, request->type);
  return 0;
}

}  // namespace

TEST_F(HostTest, AMessageBoxIsDrawnAndAnsweredByATapOrFromOutside) {
  BoxRequest request{TEXT("Backeye.exe is already running!"), MB_OK};
  g_result = -1;
  HANDLE thread = CreateThread(NULL, 0, BoxThread, &request, 0, NULL);
  ASSERT_TRUE(RunUntilIdle());
  HWND box = uw::FindMessageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(uw::MessageBoxText(box), u"Backeye.exe is already running!");
  auto state = uw::DescribeWindow(box);
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->topmost && state->visible && state->foreground);
  EXPECT_EQ(state->title, u"Error");
  // The caption bar is drawn at the top of the box.
  unit::gdi::Surface shot = uw::Screenshot();
  EXPECT_EQ(shot.At(state->rect.left + 3, state->rect.top + 3), 0x0010) << "navy";
  EXPECT_FALSE(uw::DismissMessageBox(box, IDCANCEL)) << "no such button";

  // The OK button lies centred along the bottom of the box.
  const int x = (state->rect.left + state->rect.right) / 2, y = state->rect.bottom - 1 - 12 - 14;
  uw::Tap(x, y);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(g_result, IDOK);
  EXPECT_EQ(uw::FindMessageBox(), nullptr);

  request = BoxRequest{TEXT("Stop the camera?"), MB_YESNO};
  thread = CreateThread(NULL, 0, BoxThread, &request, 0, NULL);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_TRUE(uw::DismissMessageBox(nullptr, IDNO));
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(g_result, IDNO);
}

// The box's icon stands left of the text, Enter presses the MB_DEFBUTTON button, and the host
// answers a box by a button's label.
TEST_F(HostTest, AMessageBoxHasItsIconItsDefaultButtonAndItsLabels) {
  BoxRequest request{TEXT("Save the changes?"), MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2};
  g_result = -1;
  HANDLE thread = CreateThread(NULL, 0, BoxThread, &request, 0, NULL);
  ASSERT_TRUE(RunUntilIdle());
  HWND box = uw::FindMessageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(uw::MessageBoxButtons(box), (std::vector<std::u16string>{u"Yes", u"No", u"Cancel"}));
  auto state = uw::DescribeWindow(box);
  ASSERT_TRUE(state);
  // The icon: a blue disc 32 pixels across, below the caption at the left margin.
  unit::gdi::Surface shot = uw::Screenshot();
  EXPECT_EQ(shot.At(state->rect.left + 1 + 12 + 4, state->rect.top + 1 + 24 + 12 + 16), 0x001F) << "blue";
  keybd_event(VK_RETURN, 0, 0, 0);
  keybd_event(VK_RETURN, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(g_result, IDNO) << "the second button is the default";

  request = BoxRequest{TEXT("Stop the camera?"), MB_RETRYCANCEL | MB_ICONHAND};
  thread = CreateThread(NULL, 0, BoxThread, &request, 0, NULL);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_FALSE(uw::DismissMessageBox(nullptr, std::u16string_view(u"No")));
  EXPECT_TRUE(uw::DismissMessageBox(nullptr, std::u16string_view(u"Retry")));
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(g_result, IDRETRY);
  EXPECT_EQ(MessageBoxW(NULL, TEXT("x"), NULL, MB_OK | 0x50), 0) << "no such icon";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(HostTest, AcceleratorsTurnTheirKeysIntoCommands) {
  ASSERT_NE(Register(TEXT("Plain"), 0), 0);
  HWND window = Make(TEXT("Plain"), 1, RECT{0, 0, 10, 10});
  const ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'S', 40}, {0, 'q', 41}};
  HACCEL table = uw::CreateAcceleratorTable(entries);
  ASSERT_NE(table, nullptr);
  msgseq::g_log.clear();
  struct Case {
    UINT message;
    WPARAM key;
    bool control;
    int translated;
  };
  const Case cases[] = {
      {WM_KEYDOWN, 'S', true, 1}, {WM_KEYDOWN, 'S', false, 0}, {WM_KEYUP, 'S', true, 0},
      {WM_CHAR, 'q', false, 1},   {WM_CHAR, 'Q', false, 0},
  };
  for (const Case& c : cases) {
    // The modifiers count as the thread has taken them from its queue.
    keybd_event(VK_CONTROL, 0, c.control ? 0 : KEYEVENTF_KEYUP, 0);
    Pump();
    msgseq::g_log.clear();
    MSG msg = {window, c.message, c.key, 0, 0, {}};
    EXPECT_EQ(TranslateAcceleratorW(window, table, &msg), c.translated) << c.message << " " << c.key;
    if (c.translated) EXPECT_TRUE(Matches({{1, WM_COMMAND, sent | wparam, MAKEWPARAM(c.key == 'S' ? 40 : 41, 1)}}));
  }
  MSG msg = {window, WM_KEYDOWN, 'S', 0, 0, {}};
  EXPECT_EQ(TranslateAcceleratorW(window, NULL, &msg), 0) << "no table: no accelerator";
}

namespace {

HWND g_doomed;  // destroyed by the first window that hears WM_USER + 6
HANDLE g_peerReady;

LRESULT CALLBACK BroadcastProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 6 && g_doomed) {
    DestroyWindow(g_doomed);
    g_doomed = NULL;
  }
  return msgseq::RecordingProc(hwnd, message, wParam, lParam);
}

DWORD WINAPI BroadcastPeer(LPVOID) {
  Make(TEXT("Heard"), 11, RECT{0, 0, 10, 10}, 0);
  Make(TEXT("Heard"), 12, RECT{0, 0, 10, 10}, 0);
  SetEvent(g_peerReady);
  MSG msg;
  while (GetMessageW(&msg, NULL, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}

}  // namespace

// A sent broadcast gives each receiving thread one turn for all of its windows, in z-order, the
// threads in the z-order of their uppermost windows; a window that an earlier handler destroyed
// hears nothing.
TEST_F(HostTest, ASentBroadcastReachesEachThreadsWindowsInOneTurn) {
  ASSERT_NE(Register(TEXT("Heard"), 0, NULL, BroadcastProc), 0);
  HWND mine = Make(TEXT("Heard"), 1, RECT{0, 0, 10, 10}, 0);
  g_peerReady = CreateEventW(NULL, FALSE, FALSE, NULL);
  DWORD peerId = 0;
  HANDLE peer = CreateThread(NULL, 0, BroadcastPeer, NULL, 0, &peerId);
  WaitForSingleObject(g_peerReady, INFINITE);
  // Z-order, uppermost first: 12 (the peer's), 1 (ours), 11 (the peer's).
  HWND twelve = FindWindowW(TEXT("Heard"), NULL);
  ASSERT_TRUE(SetWindowPos(mine, twelve, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
  std::vector<int> order;
  for (const auto& w : uw::TopLevelWindows())
    if (w.className == u"Heard") order.push_back(static_cast<int>(GetWindowLongPtrW(w.hwnd, GWLP_USERDATA)));
  ASSERT_EQ(order, (std::vector<int>{12, 1, 11}));
  msgseq::g_log.clear();

  EXPECT_EQ(SendMessageW(HWND_BROADCAST, WM_USER + 5, 3, 0), 0);
  EXPECT_TRUE(Matches({{12, WM_USER + 5, sent | wparam, 3}, {11, WM_USER + 5, sent | wparam, 3},
                       {1, WM_USER + 5, sent | wparam, 3}}));

  // Window 12 destroys window 11 when it hears the broadcast: 11 is left out.
  for (const auto& w : uw::TopLevelWindows())
    if (GetWindowLongPtrW(w.hwnd, GWLP_USERDATA) == 11) g_doomed = w.hwnd;
  ASSERT_NE(g_doomed, nullptr);
  HWND eleven = g_doomed;
  SendMessageW(HWND_BROADCAST, WM_USER + 6, 0, 0);
  EXPECT_TRUE(Matches({{12, WM_USER + 6, sent}, {1, WM_USER + 6, sent}}));
  EXPECT_FALSE(IsWindow(eleven));

  PostThreadMessageW(peerId, WM_QUIT, 0, 0);
  EXPECT_EQ(WaitForSingleObject(peer, INFINITE), WAIT_OBJECT_0);
  CloseHandle(peer);
  CloseHandle(g_peerReady);
  DestroyWindow(mine);
}
