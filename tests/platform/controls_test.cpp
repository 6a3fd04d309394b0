// Conformance of the system's controls: the STATIC and BUTTON classes every process has, their
// messages, the notifications they send their parent, their look, and the calls that reach a
// control by its identifier.
#include <utility>
#include <vector>

#include "harness.h"
#include "msgseq.h"
#include "shown_pixel.h"

using msgseq::Entry;
using msgseq::lparam;
using msgseq::Matches;
using msgseq::sent;
using msgseq::wparam;

namespace {

const WCHAR kParentClass[] = TEXT("ControlsParent");

HBRUSH g_answer = NULL;  // what the parent answers to WM_CTLCOLOR messages
// The WM_CTLCOLOR messages the parent has had, with the control that sent each.
std::vector<std::pair<HWND, UINT>> g_asked;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  if (message == WM_COMMAND) msgseq::Record(hwnd, message, wParam, lParam);
  if (message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN) {
    g_asked.push_back({reinterpret_cast<HWND>(lParam), message});
    if (g_answer) return reinterpret_cast<LRESULT>(g_answer);
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class ControlTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    msgseq::g_log.clear();
    g_answer = NULL;
    g_asked.clear();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = kParentClass;
    ASSERT_NE(RegisterClassW(&wc), 0);
    parent_ = CreateWindowExW(0, kParentClass, TEXT(""), WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, NULL, NULL, NULL,
                              reinterpret_cast<LPVOID>(1));
    ASSERT_NE(parent_, nullptr);
  }
  HWND Control(LPCWSTR cls, LPCWSTR text, DWORD style, int id, int x = 10, int y = 10, int w = 100, int h = 24) {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent_,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), NULL, NULL);
  }
  // The pixel at (x, y) of the parent's client area, as shown.
  COLORREF PixelAt(int x, int y) { return ShownPixelAt(parent_, x, y); }
  HWND parent_ = NULL;
};

// The documented bits of BM_GETSTATE: the check, BST_PUSHED and BST_FOCUS (the desktop keeps
// bits of its own beside them).
LRESULT StateOf(HWND button) { return SendMessageW(button, BM_GETSTATE, 0, 0) & 0x0F; }

// A pixel of the screen holds a colour in RGB565 on the unit; both platforms give back what it holds.
COLORREF Shown(COLORREF c) {
  if (!OnTheUnit()) return c;
  const int r = GetRValue(c) >> 3, g = GetGValue(c) >> 2, b = GetBValue(c) >> 3;
  return RGB((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
}

}  // namespace

// The classes come with every process, and a control is found by its identifier.
TEST_F(ControlTest, DialogItemsAreFoundByTheirIdentifiers) {
  HWND label = Control(TEXT("static"), TEXT("Speed"), SS_LEFT, 100);
  HWND button = Control(TEXT("Button"), TEXT("OK"), BS_PUSHBUTTON, IDOK, 10, 40);
  ASSERT_NE(label, nullptr) << GetLastError();
  ASSERT_NE(button, nullptr) << GetLastError();
  EXPECT_EQ(GetDlgItem(parent_, 100), label);
  EXPECT_EQ(GetDlgItem(parent_, IDOK), button);
  EXPECT_EQ(GetDlgCtrlID(button), IDOK);
  EXPECT_EQ(GetDlgCtrlID(parent_), 0) << "a top-level window has no identifier";

  SetLastError(0);
  EXPECT_EQ(GetDlgItem(parent_, 555), nullptr);
  EXPECT_EQ(GetLastError(), PerPlatform<DWORD>(ERROR_CONTROL_ID_NOT_FOUND, 0));
  EXPECT_EQ(GetDlgItem(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7777)), 100), nullptr);
  EXPECT_EQ(GetLastError(), PerPlatform<DWORD>(ERROR_INVALID_WINDOW_HANDLE, 0));

  WCHAR text[16] = {'x'};
  EXPECT_EQ(GetDlgItemTextW(parent_, 100, text, 16), 5u);
  EXPECT_EQ(WString(text), WString(TEXT("Speed")));
  EXPECT_EQ(GetDlgItemTextW(parent_, 555, text, 16), 0u);
  EXPECT_EQ(text[0], 0) << "a missing item leaves an empty string";
  EXPECT_TRUE(SetDlgItemTextW(parent_, 100, TEXT("Limit")));
  EXPECT_EQ(SendDlgItemMessageW(parent_, 100, WM_GETTEXTLENGTH, 0, 0), 5);

  struct IntCase {
    const WCHAR* text;
    BOOL isSigned;
    UINT value;
    BOOL translated;
  };
  const IntCase cases[] = {
      {TEXT("42"), FALSE, 42, TRUE},         {TEXT("  17"), TRUE, 17, TRUE},
      {TEXT("-5"), TRUE, (UINT)-5, TRUE},    {TEXT("-5"), FALSE, PerPlatform<UINT>(0, (UINT)-5), PerPlatform(FALSE, TRUE)},
      {TEXT("12ab"), FALSE, 12, TRUE},       {TEXT("ab"), FALSE, 0, FALSE},       {TEXT(""), FALSE, 0, FALSE},
      {TEXT("4294967295"), FALSE, 0xFFFFFFFFu, TRUE}, {TEXT("4294967296"), FALSE, 0, FALSE},
      {TEXT("2147483648"), TRUE, 0, FALSE},
  };
  for (const IntCase& c : cases) {
    SetDlgItemTextW(parent_, 100, c.text);
    BOOL translated = 2;
    EXPECT_EQ(GetDlgItemInt(parent_, 100, &translated, c.isSigned), c.value) << (const void*)c.text;
    EXPECT_EQ(translated, c.translated) << c.value;
  }
  EXPECT_TRUE(SetDlgItemInt(parent_, 100, (UINT)-12, TRUE));
  EXPECT_EQ(GetDlgItemTextW(parent_, 100, text, 16), 3u);
  EXPECT_EQ(WString(text), WString(TEXT("-12")));
  EXPECT_TRUE(SetDlgItemInt(parent_, 100, (UINT)-12, FALSE));
  EXPECT_EQ(WString(text, GetDlgItemTextW(parent_, 100, text, 16)), WString(TEXT("4294967284")));
}

// A pen tap presses a button and clicks it when lifted on it; the parent hears BN_CLICKED.
// A tap that slides off before it is lifted clicks nothing.
TEST_F(ControlTest, ATapOnAButtonClicksItAndTellsTheParent) {
  HWND button = Control(TEXT("BUTTON"), TEXT("Go"), BS_PUSHBUTTON, 7);
  ASSERT_NE(button, nullptr);
  msgseq::Pump();
  msgseq::g_log.clear();
  SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(StateOf(button), BST_PUSHED | BST_FOCUS) << "the pen takes the focus too";
  EXPECT_EQ(GetCapture(), button);
  EXPECT_EQ(GetFocus(), button);
  SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(StateOf(button), BST_FOCUS);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(Matches({{1, WM_COMMAND, sent | wparam | lparam, MAKEWPARAM(7, BN_CLICKED), (LPARAM)button}}));

  SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(button, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 5));
  EXPECT_EQ(StateOf(button) & BST_PUSHED, 0) << "off the button it is no longer pressed";
  SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(300, 5));
  EXPECT_TRUE(Matches({}));

  SendMessageW(button, BM_CLICK, 0, 0);
  EXPECT_TRUE(Matches({{1, WM_COMMAND, sent | wparam | lparam, MAKEWPARAM(7, BN_CLICKED), (LPARAM)button}}));
  SendMessageW(button, BM_SETSTATE, TRUE, 0);
  EXPECT_EQ(StateOf(button), BST_PUSHED | BST_FOCUS);
  SendMessageW(button, BM_SETSTATE, FALSE, 0);
  EXPECT_EQ(StateOf(button), BST_FOCUS);
  SetFocus(parent_);
  EXPECT_EQ(StateOf(button), 0);
}

// Check boxes and radio buttons: BM_SETCHECK and BM_GETCHECK, the AUTO styles checking
// themselves on a click, and auto radio buttons unchecking the others of their group.
TEST_F(ControlTest, CheckBoxesAndRadioButtonsKeepTheirCheck) {
  HWND manual = Control(TEXT("BUTTON"), TEXT("Manual"), BS_CHECKBOX, 1, 10, 10);
  HWND automatic = Control(TEXT("BUTTON"), TEXT("Auto"), BS_AUTOCHECKBOX, 2, 10, 40);
  HWND push = Control(TEXT("BUTTON"), TEXT("Push"), BS_PUSHBUTTON, 3, 10, 70);
  HWND first = Control(TEXT("BUTTON"), TEXT("A"), BS_AUTORADIOBUTTON | WS_GROUP, 4, 150, 10);
  HWND second = Control(TEXT("BUTTON"), TEXT("B"), BS_AUTORADIOBUTTON, 5, 150, 40);
  HWND other = Control(TEXT("BUTTON"), TEXT("C"), BS_AUTORADIOBUTTON | WS_GROUP, 6, 150, 70);
  msgseq::Pump();

  SendMessageW(manual, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(manual, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "a plain check box leaves it to the parent";
  SendMessageW(manual, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessageW(manual, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(StateOf(manual) & 3, BST_CHECKED);

  SendMessageW(automatic, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(automatic, BM_GETCHECK, 0, 0), BST_CHECKED);
  SendMessageW(automatic, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(automatic, BM_GETCHECK, 0, 0), BST_UNCHECKED);

  SendMessageW(push, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessageW(push, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "a push button has no check";

  SendMessageW(other, BM_CLICK, 0, 0);
  SendMessageW(first, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(first, BM_GETCHECK, 0, 0), BST_CHECKED);
  SendMessageW(second, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(first, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(second, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(other, BM_GETCHECK, 0, 0), BST_CHECKED) << "another group keeps its own";
  EXPECT_TRUE(Matches({{1, WM_COMMAND, sent | wparam, MAKEWPARAM(1, BN_CLICKED)},
                       {1, WM_COMMAND, sent | wparam, MAKEWPARAM(2, BN_CLICKED)},
                       {1, WM_COMMAND, sent | wparam, MAKEWPARAM(2, BN_CLICKED)},
                       {1, WM_COMMAND, sent | wparam, MAKEWPARAM(6, BN_CLICKED)},
                       {1, WM_COMMAND, sent | wparam, MAKEWPARAM(4, BN_CLICKED)},
                       {1, WM_COMMAND, sent | wparam, MAKEWPARAM(5, BN_CLICKED)}}));
}

// A static control and a check box paint their background with the brush their parent answers
// to WM_CTLCOLORSTATIC or WM_CTLCOLORBTN; a push button keeps the system's colours.
TEST_F(ControlTest, TheParentChoosesAControlsColours) {
  HWND label = Control(TEXT("STATIC"), TEXT(""), SS_LEFT, 1, 10, 10, 60, 20);
  HWND button = Control(TEXT("BUTTON"), TEXT(""), BS_PUSHBUTTON, 2, 10, 40, 60, 24);
  HWND check = Control(TEXT("BUTTON"), TEXT(""), BS_AUTOCHECKBOX, 3, 10, 80, 80, 20);
  ASSERT_NE(label, nullptr);
  ASSERT_NE(button, nullptr);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(PixelAt(40, 52), Shown(face)) << "the face of a button";
  EXPECT_EQ(PixelAt(10, 40), Shown(GetSysColor(COLOR_BTNHIGHLIGHT))) << "its raised edge";
  EXPECT_EQ(PixelAt(69, 63), Shown(GetSysColor(COLOR_3DDKSHADOW)));

  g_answer = CreateSolidBrush(RGB(0, 128, 0));
  InvalidateRect(label, NULL, TRUE);
  InvalidateRect(button, NULL, TRUE);
  InvalidateRect(check, NULL, TRUE);
  EXPECT_EQ(PixelAt(40, 20), Shown(RGB(0, 128, 0)));
  EXPECT_EQ(PixelAt(40, 52), Shown(face));
  EXPECT_EQ(PixelAt(85, 90), Shown(RGB(0, 128, 0)));
  // Each control asked with its own message.
  const UINT checkAsks = PerPlatform<UINT>(WM_CTLCOLORBTN, WM_CTLCOLORSTATIC);
  for (const auto& [control, asked] : g_asked) {
    const UINT expected = control == label ? WM_CTLCOLORSTATIC : control == button ? WM_CTLCOLORBTN : checkAsks;
    EXPECT_EQ(asked, expected) << GetDlgCtrlID(control);
  }
  EXPECT_FALSE(g_asked.empty());
  DestroyWindow(label);
  DestroyWindow(button);
  DestroyWindow(check);
  DeleteObject(g_answer);
}

// The look of each kind of button with the system's colours: a pressed push button sinks, a
// default one has a frame, a checked box holds a tick.
TEST_F(ControlTest, ButtonsLookAsTheirKindAndStateSay) {
  UNIT_ONLY("the desktop draws buttons with its own theme");
  HWND normal = Control(TEXT("BUTTON"), TEXT(""), BS_PUSHBUTTON, 1, 10, 10, 60, 24);
  HWND deflt = Control(TEXT("BUTTON"), TEXT(""), BS_DEFPUSHBUTTON, 2, 80, 10, 60, 24);
  HWND check = Control(TEXT("BUTTON"), TEXT(""), BS_CHECKBOX, 3, 10, 50, 60, 20);
  HWND label = Control(TEXT("STATIC"), TEXT(""), SS_LEFT, 4, 80, 50, 60, 20);
  SendMessageW(normal, BM_SETSTATE, TRUE, 0);
  SendMessageW(check, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(PixelAt(10, 10), Shown(GetSysColor(COLOR_BTNSHADOW))) << "pressed: a flat shadow";
  EXPECT_EQ(PixelAt(80, 10), Shown(GetSysColor(COLOR_WINDOWFRAME))) << "default: a frame";
  EXPECT_EQ(PixelAt(81, 11), Shown(GetSysColor(COLOR_BTNHIGHLIGHT)));
  // The box lies at the left, in the middle of the height: (10, 53) to (23, 66).
  EXPECT_EQ(PixelAt(10, 53), Shown(GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(PixelAt(20, 63), Shown(GetSysColor(COLOR_WINDOW)));
  EXPECT_EQ(PixelAt(15, 61), Shown(GetSysColor(COLOR_WINDOWTEXT))) << "the tick";
#ifdef COLOR_STATIC  // the handheld platform's element for static controls, which the desktop lacks
  EXPECT_EQ(PixelAt(100, 60), Shown(GetSysColor(COLOR_STATIC))) << "a static control's own colour";
#endif
}
