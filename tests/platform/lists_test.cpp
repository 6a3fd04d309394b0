// Conformance of the list controls and the scroll bars: the LISTBOX class (its items, its single
// and multiple selection, the pen and the keys, the notifications, owner drawing, its scroll
// bar), the scroll bars of a window (SetScrollInfo and the rest, the client area they take) and
// the SCROLLBAR class.
#include <string>
#include <vector>

#include "harness.h"
#include "msgseq.h"

using msgseq::Entry;
using msgseq::lparam;
using msgseq::Matches;
using msgseq::sent;
using msgseq::wparam;

namespace {

const WCHAR kParentClass[] = TEXT("ListsParent");

UINT g_itemHeight = 0;  // what the parent answers to WM_MEASUREITEM (0: leaves the record alone)
std::vector<MEASUREITEMSTRUCT> g_measured;
std::vector<DRAWITEMSTRUCT> g_drawn;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
      break;
    case WM_COMMAND:
    case WM_VSCROLL:
    case WM_HSCROLL:
      msgseq::Record(hwnd, message, wParam, lParam);
      return 0;
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      g_measured.push_back(*measure);
      if (g_itemHeight) measure->itemHeight = g_itemHeight;
      return TRUE;
    }
    case WM_DRAWITEM:
      g_drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class ListControlTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    msgseq::g_log.clear();
    g_itemHeight = 0;
    g_measured.clear();
    g_drawn.clear();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = kParentClass;
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    ASSERT_NE(RegisterClassW(&wc), 0);
    parent_ = CreateWindowExW(0, kParentClass, TEXT(""), WS_POPUP | WS_VISIBLE, 0, 0, 300, 240, NULL, NULL, NULL,
                              reinterpret_cast<LPVOID>(1));
    ASSERT_NE(parent_, nullptr);
    SetForegroundWindow(parent_);
  }
  HWND Control(LPCWSTR cls, DWORD style, int id, int x = 10, int y = 10, int w = 120, int h = 100) {
    return CreateWindowExW(0, cls, TEXT(""), WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent_,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), NULL, NULL);
  }
  HWND List(DWORD style, const std::vector<const WCHAR*>& items, int h = 100) {
    HWND list = Control(TEXT("LISTBOX"), style, 5, 10, 10, 120, h);
    for (const WCHAR* item : items) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    return list;
  }
  HWND parent_ = NULL;
};

WString TextOf(HWND list, int index) {
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, index, 0);
  if (length == LB_ERR) return WString(TEXT("<LB_ERR>"));
  WString text(static_cast<size_t>(length) + 1, 0);
  SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<size_t>(length));
  return text;
}

LPARAM Text(const WCHAR* s) { return reinterpret_cast<LPARAM>(s); }

// A point in the middle of the list's item `index` as it is shown.
LPARAM OnItem(HWND list, int index) {
  RECT r{};
  SendMessageW(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
  return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void TapItem(HWND list, int index, bool twice = false) {
  SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, OnItem(list, index));
  SendMessageW(list, WM_LBUTTONUP, 0, OnItem(list, index));
  if (!twice) return;
  SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, OnItem(list, index));
  SendMessageW(list, WM_LBUTTONUP, 0, OnItem(list, index));
}

SCROLLINFO InfoOf(HWND hwnd, int bar) {
  SCROLLINFO info{sizeof(info), SIF_ALL};
  EXPECT_TRUE(GetScrollInfo(hwnd, bar, &info)) << bar;
  return info;
}

}  // namespace

// Items keep their strings and values; a sorted list puts each string in its place, without
// regard to case; LB_FINDSTRING matches a prefix from after the item it is given, going round;
// every index out of range is LB_ERR.
TEST_F(ListControlTest, AListBoxKeepsItsItems) {
  HWND sorted = List(LBS_SORT, {TEXT("delta"), TEXT("Alpha"), TEXT("charlie"), TEXT("bravo")});
  ASSERT_NE(sorted, nullptr) << GetLastError();
  EXPECT_EQ(SendMessageW(sorted, LB_GETCOUNT, 0, 0), 4);
  const WCHAR* order[] = {TEXT("Alpha"), TEXT("bravo"), TEXT("charlie"), TEXT("delta")};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(TextOf(sorted, i), WString(order[i])) << i;
  EXPECT_EQ(SendMessageW(sorted, LB_ADDSTRING, 0, Text(TEXT("BRAVO2"))), 2) << "the index it went to";

  HWND plain = List(0, {TEXT("one"), TEXT("two")});
  EXPECT_EQ(SendMessageW(plain, LB_ADDSTRING, 0, Text(TEXT("a"))), 2) << "unsorted: at the end";
  EXPECT_EQ(SendMessageW(plain, LB_INSERTSTRING, 0, Text(TEXT("zero"))), 0);
  EXPECT_EQ(SendMessageW(plain, LB_INSERTSTRING, static_cast<WPARAM>(-1), Text(TEXT("last"))), 4);
  EXPECT_EQ(SendMessageW(plain, LB_INSERTSTRING, 9, Text(TEXT("x"))), LB_ERR);
  EXPECT_EQ(TextOf(plain, 3), WString(TEXT("a")));
  EXPECT_EQ(SendMessageW(plain, LB_SETITEMDATA, 1, 0x1234), TRUE);
  EXPECT_EQ(SendMessageW(plain, LB_GETITEMDATA, 1, 0), 0x1234);
  EXPECT_EQ(SendMessageW(plain, LB_DELETESTRING, 0, 0), 4) << "the count that is left";
  EXPECT_EQ(SendMessageW(plain, LB_GETITEMDATA, 0, 0), 0x1234) << "the value went with its item";

  struct Find {
    UINT message;
    int start;
    const WCHAR* text;
    LRESULT found;
  };
  // plain: one, two, a, last
  const Find finds[] = {
      {LB_FINDSTRING, -1, TEXT("T"), 1},          {LB_FINDSTRING, 1, TEXT("t"), 1},
      {LB_FINDSTRING, 1, TEXT("o"), 0},           {LB_FINDSTRING, -1, TEXT("la"), 3},
      {LB_FINDSTRING, -1, TEXT("q"), LB_ERR},     {LB_FINDSTRINGEXACT, -1, TEXT("ONE"), 0},
      {LB_FINDSTRINGEXACT, -1, TEXT("on"), LB_ERR}, {LB_SELECTSTRING, -1, TEXT("LA"), 3},
  };
  for (const Find& f : finds)
    EXPECT_EQ(SendMessageW(plain, f.message, static_cast<WPARAM>(f.start), Text(f.text)), f.found)
        << std::hex << f.message << " from " << std::dec << f.start;
  EXPECT_EQ(SendMessageW(plain, LB_GETCURSEL, 0, 0), 3) << "LB_SELECTSTRING selects what it finds";

  const UINT byIndex[] = {LB_GETTEXTLEN, LB_GETITEMDATA, LB_DELETESTRING, LB_GETSEL, LB_SETITEMDATA};
  for (UINT message : byIndex) {
    EXPECT_EQ(SendMessageW(plain, message, 4, 0), LB_ERR) << std::hex << message;
    EXPECT_EQ(SendMessageW(plain, message, static_cast<WPARAM>(-1), 0), LB_ERR) << std::hex << message;
  }
  SendMessageW(plain, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageW(plain, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageW(plain, LB_GETCURSEL, 0, 0), LB_ERR);
}

// A single-selection list has one current item, set with LB_SETCURSEL (-1 clears it, and is
// answered LB_ERR); the multiple-selection messages are refused. A multiple-selection list is the
// other way round.
TEST_F(ListControlTest, SingleAndMultipleSelection) {
  const std::vector<const WCHAR*> items = {TEXT("a"), TEXT("b"), TEXT("c"), TEXT("d"), TEXT("e")};
  HWND single = List(0, items);
  EXPECT_EQ(SendMessageW(single, LB_GETCURSEL, 0, 0), LB_ERR) << "nothing selected at first";
  EXPECT_EQ(SendMessageW(single, LB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(SendMessageW(single, LB_GETCURSEL, 0, 0), 2);
  EXPECT_GT(SendMessageW(single, LB_GETSEL, 2, 0), 0);
  EXPECT_EQ(SendMessageW(single, LB_GETSEL, 1, 0), 0);
  EXPECT_EQ(SendMessageW(single, LB_SETCURSEL, 7, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(single, LB_GETCURSEL, 0, 0), 2) << "a refused index changes nothing";
  EXPECT_EQ(SendMessageW(single, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
  EXPECT_EQ(SendMessageW(single, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(single, LB_SETSEL, TRUE, 1), 0) << "taken as LB_SETCURSEL";
  EXPECT_EQ(SendMessageW(single, LB_GETCURSEL, 0, 0), 1);
  SendMessageW(single, LB_SETSEL, FALSE, -1);
  EXPECT_EQ(SendMessageW(single, LB_GETCURSEL, 0, 0), LB_ERR) << "-1 clears it";
  EXPECT_EQ(SendMessageW(single, LB_GETSELCOUNT, 0, 0), LB_ERR);
  int got[5] = {};
  EXPECT_EQ(SendMessageW(single, LB_GETSELITEMS, 5, reinterpret_cast<LPARAM>(got)), LB_ERR);
  SendMessageW(single, LB_SETCURSEL, 3, 0);
  SendMessageW(single, LB_DELETESTRING, 1, 0);
  EXPECT_EQ(SendMessageW(single, LB_GETCURSEL, 0, 0), 2) << "the selection moves with its item";

  for (DWORD style : {LBS_MULTIPLESEL, LBS_EXTENDEDSEL}) {
    HWND multi = List(style, items);
    EXPECT_EQ(SendMessageW(multi, LB_SETCURSEL, 1, 0), LB_ERR) << style;
    EXPECT_EQ(SendMessageW(multi, LB_SETSEL, TRUE, 1), 0);
    EXPECT_EQ(SendMessageW(multi, LB_SETSEL, TRUE, 3), 0);
    EXPECT_EQ(SendMessageW(multi, LB_SETSEL, TRUE, 9), LB_ERR);
    EXPECT_EQ(SendMessageW(multi, LB_GETSELCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(multi, LB_GETSELITEMS, 5, reinterpret_cast<LPARAM>(got)), 2);
    EXPECT_EQ(got[0], 1);
    EXPECT_EQ(got[1], 3);
    EXPECT_EQ(SendMessageW(multi, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(got)), 1) << "as many as fit";
    SendMessageW(multi, LB_SELITEMRANGE, TRUE, MAKELPARAM(2, 4));
    EXPECT_EQ(SendMessageW(multi, LB_GETSELCOUNT, 0, 0), 4);
    SendMessageW(multi, LB_SETSEL, FALSE, -1);
    EXPECT_EQ(SendMessageW(multi, LB_GETSELCOUNT, 0, 0), 0) << "-1 is every item";
    SendMessageW(multi, LB_SETSEL, TRUE, -1);
    EXPECT_EQ(SendMessageW(multi, LB_GETSELCOUNT, 0, 0), 5);
    DestroyWindow(multi);
  }
}

// The pen and the keys: a tap selects the item and takes the focus (LBN_SETFOCUS), the parent
// hears LBN_SELCHANGE when the pen is lifted and LBN_DBLCLK for the second tap of a double tap
// (the first one selected), and each arrow key
// moves the selection with an LBN_SELCHANGE; without LBS_NOTIFY only the focus is told. A
// multiple-selection list toggles the item tapped; an extended one selects it alone.
TEST_F(ListControlTest, TheUserSelectsWithThePenAndTheKeys) {
  const std::vector<const WCHAR*> items = {TEXT("a"), TEXT("b"), TEXT("c"), TEXT("d")};
  HWND list = List(LBS_NOTIFY, items);
  msgseq::Pump();
  msgseq::g_log.clear();
  const LPARAM handle = reinterpret_cast<LPARAM>(list);
  TapItem(list, 2);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(GetFocus(), list);
  EXPECT_TRUE(Matches({{1, WM_COMMAND, sent | wparam | lparam, MAKEWPARAM(5, LBN_SETFOCUS), handle},
                       {1, WM_COMMAND, sent | wparam | lparam, MAKEWPARAM(5, LBN_SELCHANGE), handle}}));
  TapItem(list, 1, true);
  EXPECT_TRUE(Matches({{1, WM_COMMAND, sent | wparam, MAKEWPARAM(5, LBN_SELCHANGE)},
                       {1, WM_COMMAND, sent | wparam, MAKEWPARAM(5, LBN_DBLCLK)}}));
  SendMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(list, WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 3);
  SendMessageW(list, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
  EXPECT_TRUE(Matches({{1, WM_COMMAND, sent | wparam, MAKEWPARAM(5, LBN_SELCHANGE)},
                       {1, WM_COMMAND, sent | wparam, MAKEWPARAM(5, LBN_SELCHANGE)},
                       {1, WM_COMMAND, sent | wparam, MAKEWPARAM(5, LBN_SELCHANGE)}}));
  SendMessageW(list, LB_SETCURSEL, 2, 0);
  EXPECT_TRUE(Matches({})) << "a program's own change is not told";
  SetFocus(parent_);
  EXPECT_TRUE(Matches({{1, WM_COMMAND, sent | wparam, MAKEWPARAM(5, LBN_KILLFOCUS)}}));

  HWND quiet = List(0, items);
  msgseq::g_log.clear();
  TapItem(quiet, 3);
  EXPECT_EQ(SendMessageW(quiet, LB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(SendMessageW(quiet, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS) << "a dialog leaves it the keys";
  EXPECT_TRUE(Matches({{1, WM_COMMAND, sent | wparam, MAKEWPARAM(5, LBN_SETFOCUS)}}));

  HWND multi = List(LBS_MULTIPLESEL, items);
  TapItem(multi, 1);
  TapItem(multi, 3);
  TapItem(multi, 1);
  EXPECT_EQ(SendMessageW(multi, LB_GETSELCOUNT, 0, 0), 1);
  EXPECT_GT(SendMessageW(multi, LB_GETSEL, 3, 0), 0);
  HWND extended = List(LBS_EXTENDEDSEL, items);
  SendMessageW(extended, LB_SETSEL, TRUE, 0);
  TapItem(extended, 2);
  EXPECT_EQ(SendMessageW(extended, LB_GETSELCOUNT, 0, 0), 1) << "a plain tap selects the item alone";
  EXPECT_GT(SendMessageW(extended, LB_GETSEL, 2, 0), 0);
}

// LB_GETITEMRECT and LB_ITEMFROMPOINT agree on where items lie, counted from the first shown.
TEST_F(ListControlTest, ItemsLieOneBelowTheOther) {
  HWND list = List(LBS_NOINTEGRALHEIGHT, {TEXT("a"), TEXT("b"), TEXT("c")});
  const int h = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(h, 0);
  RECT client{}, r{};
  GetClientRect(list, &client);
  EXPECT_NE(SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r)), LB_ERR);
  EXPECT_EQ(r.top, h);
  EXPECT_EQ(r.bottom, 2 * h);
  EXPECT_EQ(r.right, client.right);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&r)), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 2 * h + 1)), MAKELONG(2, 0));
  EXPECT_EQ(SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 5 * h)), MAKELONG(2, 1)) << "below the last item";
  EXPECT_EQ(SendMessageW(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(30, 0)), LB_OKAY);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 30);
  // The platform's list boxes have no limit of 255 pixels on an item's height any more, and
  // refuse a height of 0; the desktop's do the other way round.
  EXPECT_EQ(SendMessageW(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(300, 0)), PerPlatform<LRESULT>(LB_OKAY, LB_ERR));
  EXPECT_EQ(SendMessageW(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(0, 0)), PerPlatform<LRESULT>(LB_ERR, LB_OKAY));
}

// WS_VSCROLL: the bar appears once the items do not fit (the client area loses its width) and
// goes when they fit again unless LBS_DISABLENOSCROLL keeps it; its range is the items, its page
// those shown, its position the first shown. A list box without LBS_NOINTEGRALHEIGHT shows whole
// items only.
TEST_F(ListControlTest, AListScrollsWhenItsItemsDoNotFit) {
  HWND list = List(WS_VSCROLL, {TEXT("a"), TEXT("b")}, 100);
  const int h = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  RECT client{};
  GetClientRect(list, &client);
  EXPECT_EQ(client.right, 120) << "two items fit: no bar";
  EXPECT_EQ(client.bottom % h, 0) << "whole items: " << client.bottom << " for items of " << h;
  const int shown = client.bottom / h;
  for (int i = 0; i < 20; ++i) SendMessageW(list, LB_ADDSTRING, 0, Text(TEXT("more")));
  GetClientRect(list, &client);
  EXPECT_EQ(client.right, 120 - GetSystemMetrics(SM_CXVSCROLL));
  SCROLLINFO info = InfoOf(list, SB_VERT);
  EXPECT_EQ(info.nMin, 0);
  EXPECT_EQ(info.nMax, 21);
  EXPECT_EQ(info.nPage, static_cast<UINT>(shown));
  EXPECT_EQ(SendMessageW(list, LB_SETTOPINDEX, 5, 0), LB_OKAY);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 5);
  EXPECT_EQ(InfoOf(list, SB_VERT).nPos, 5);
  SendMessageW(list, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 6);
  SendMessageW(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 2), 0);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 2);
  SendMessageW(list, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 22 - shown) << "the last page is full";
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0) << "the selected item is scrolled into view";
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  GetClientRect(list, &client);
  EXPECT_EQ(client.right, 120) << "the bar went with the items";

  HWND kept = Control(TEXT("LISTBOX"), WS_VSCROLL | LBS_DISABLENOSCROLL, 6, 150, 10, 120, 100);
  GetClientRect(kept, &client);
  EXPECT_EQ(client.right, 120 - GetSystemMetrics(SM_CXVSCROLL)) << "LBS_DISABLENOSCROLL keeps the bar";
}

// LBS_OWNERDRAWFIXED: the owner gives the items' height when the list is made and draws each
// item shown, told its index, place and state.
TEST_F(ListControlTest, TheOwnerDrawsAnOwnerDrawnList) {
  g_itemHeight = 20;
  HWND list = List(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT, {TEXT("a"), TEXT("b"), TEXT("c")});
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(g_measured.size(), 1u);
  EXPECT_EQ(g_measured[0].CtlType, static_cast<UINT>(ODT_LISTBOX));
  EXPECT_EQ(g_measured[0].CtlID, 5u);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 20);
  EXPECT_EQ(TextOf(list, 1), WString(TEXT("b"))) << "LBS_HASSTRINGS keeps the strings";
  SendMessageW(list, LB_SETCURSEL, 1, 0);
  g_drawn.clear();
  InvalidateRect(list, NULL, TRUE);
  UpdateWindow(list);
  std::vector<UINT> drawn;
  for (const DRAWITEMSTRUCT& d : g_drawn) {
    if (d.itemAction != ODA_DRAWENTIRE) continue;
    drawn.push_back(d.itemID);
    EXPECT_EQ(d.CtlType, static_cast<UINT>(ODT_LISTBOX));
    EXPECT_EQ(d.hwndItem, list);
    EXPECT_EQ(d.rcItem.top, static_cast<LONG>(20 * d.itemID));
    EXPECT_EQ(d.rcItem.bottom - d.rcItem.top, 20);
    EXPECT_EQ((d.itemState & ODS_SELECTED) != 0, d.itemID == 1) << d.itemID;
  }
  EXPECT_EQ(drawn, (std::vector<UINT>{0, 1, 2}));
}

// The look of a list: the window colour, the selected item in the highlight colour.
TEST_F(ListControlTest, TheSelectedItemIsHighlighted) {
  UNIT_ONLY("the desktop draws its list boxes with its own theme");
  HWND list = List(LBS_NOINTEGRALHEIGHT, {TEXT("a"), TEXT("b")});
  SendMessageW(list, LB_SETCURSEL, 1, 0);
  const int h = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  UpdateWindow(parent_);
  msgseq::Pump();
  HDC dc = GetDC(list);
  const COLORREF plain = GetPixel(dc, 100, h / 2), below = GetPixel(dc, 100, 3 * h);
  const COLORREF selected = GetPixel(dc, 100, h + h / 2);
  ReleaseDC(list, dc);
  auto shown = [](COLORREF c) { return RGB(GetRValue(c) & 0xF8, GetGValue(c) & 0xFC, GetBValue(c) & 0xF8); };
  EXPECT_EQ(shown(plain), shown(GetSysColor(COLOR_WINDOW)));
  EXPECT_EQ(shown(below), shown(GetSysColor(COLOR_WINDOW)));
  EXPECT_EQ(shown(selected), shown(GetSysColor(COLOR_HIGHLIGHT)));
}

// A window's own bars: SetScrollInfo clips the page to the range and the position to what the
// page leaves, and gives the position; SetScrollPos gives the one before. A bar with nothing to
// scroll leaves the window and gives back its width, unless SIF_DISABLENOSCROLL keeps it.
TEST_F(ListControlTest, AWindowsScrollBarsKeepTheirRangePageAndPosition) {
  HWND hwnd = CreateWindowExW(0, kParentClass, TEXT(""), WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 20, 20, 200,
                              150, NULL, NULL, NULL, reinterpret_cast<LPVOID>(2));
  ASSERT_NE(hwnd, nullptr);
  RECT client{};
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, 200 - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(client.bottom, 150 - GetSystemMetrics(SM_CYHSCROLL));
  SCROLLINFO info = InfoOf(hwnd, SB_VERT);
  EXPECT_EQ(info.nMin, 0);
  EXPECT_EQ(info.nMax, 100) << "the default range";
  EXPECT_EQ(info.nPos, 0);

  struct Case {
    UINT mask;
    int min, max;
    UINT page;
    int pos;
    UINT wantPage;
    int wantPos;
  };
  const Case cases[] = {
      {SIF_ALL, 0, 99, 10, 50, 10, 50},  {SIF_POS, 0, 0, 0, 95, 10, 90},   {SIF_POS, 0, 0, 0, -4, 10, 0},
      {SIF_PAGE, 0, 0, 200, 0, 100, 0},  {SIF_ALL, 10, 20, 0, 25, 0, 20},  {SIF_ALL, 10, 20, 3, 5, 3, 10},
  };
  for (const Case& c : cases) {
    SCROLLINFO set{sizeof(set), c.mask, c.min, c.max, c.page, c.pos};
    EXPECT_EQ(SetScrollInfo(hwnd, SB_VERT, &set, TRUE), c.wantPos) << c.mask << " " << c.pos;
    const SCROLLINFO got = InfoOf(hwnd, SB_VERT);
    EXPECT_EQ(got.nPage, c.wantPage) << c.mask << " " << c.page;
    EXPECT_EQ(got.nPos, c.wantPos);
  }
  EXPECT_EQ(SetScrollPos(hwnd, SB_VERT, 15, TRUE), 10) << "the position before";
  EXPECT_EQ(InfoOf(hwnd, SB_VERT).nPos, 15);
  EXPECT_TRUE(SetScrollRange(hwnd, SB_HORZ, 0, 500, TRUE));
  EXPECT_EQ(InfoOf(hwnd, SB_HORZ).nMax, 500);

  SCROLLINFO none{sizeof(none), SIF_RANGE, 0, 0};
  SetScrollInfo(hwnd, SB_VERT, &none, TRUE);
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, 200) << "nothing to scroll: the bar is gone";
  EXPECT_EQ(GetWindowLongW(hwnd, GWL_STYLE) & WS_VSCROLL, 0);
  SCROLLINFO again{sizeof(again), SIF_RANGE, 0, 10};
  SetScrollInfo(hwnd, SB_VERT, &again, TRUE);
  EXPECT_NE(GetWindowLongW(hwnd, GWL_STYLE) & WS_VSCROLL, 0) << "something to scroll: it is back";
  SCROLLINFO keep{sizeof(keep), SIF_RANGE | SIF_DISABLENOSCROLL, 0, 0};
  SetScrollInfo(hwnd, SB_VERT, &keep, TRUE);
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, 200 - GetSystemMetrics(SM_CXVSCROLL)) << "SIF_DISABLENOSCROLL keeps it";

  SCROLLINFO bad{0, SIF_ALL};
  EXPECT_EQ(SetScrollInfo(hwnd, SB_VERT, &bad, TRUE), 0) << "a record without its size";
  EXPECT_FALSE(GetScrollInfo(hwnd, SB_VERT, &bad));
  SCROLLINFO nothing{sizeof(nothing), 0};
  EXPECT_FALSE(GetScrollInfo(hwnd, SB_VERT, &nothing)) << "asked for nothing";
  SetLastError(0);
  EXPECT_EQ(SetScrollPos(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7777)), SB_VERT, 1, TRUE), 0);
  EXPECT_EQ(GetLastError(), PerPlatform<DWORD>(ERROR_INVALID_WINDOW_HANDLE, 0));
  DestroyWindow(hwnd);
}

// The SCROLLBAR class keeps its own range and position; the scroll bar calls reach it with
// SB_CTL.
TEST_F(ListControlTest, AScrollBarControlKeepsItsOwnRangeAndPosition) {
  HWND bar = Control(TEXT("SCROLLBAR"), SBS_VERT, 7, 10, 10, 20, 150);
  ASSERT_NE(bar, nullptr) << GetLastError();
  SendMessageW(bar, SBM_SETRANGE, 0, 50);
  EXPECT_EQ(SendMessageW(bar, SBM_SETPOS, 20, TRUE), 0) << "the position before";
  EXPECT_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), 20);
  SendMessageW(bar, SBM_SETPOS, 80, TRUE);
  EXPECT_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), 50) << "within the range";
  int low = -1, high = -1;
  SendMessageW(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 50);
  SCROLLINFO set{sizeof(set), SIF_PAGE | SIF_POS, 0, 0, 11, 45};
  EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &set, TRUE), 40);
  const SCROLLINFO got = InfoOf(bar, SB_CTL);
  EXPECT_EQ(got.nPage, 11u);
  EXPECT_EQ(got.nMax, 50);
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 5, TRUE), 40);
  EXPECT_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), 5);
  EXPECT_TRUE(SetScrollRange(bar, SB_CTL, 0, 10, TRUE));
  EXPECT_EQ(InfoOf(bar, SB_CTL).nMax, 10);
}

// Taps on a scroll bar control: an arrow tells the parent at once and SB_ENDSCROLL when lifted;
// the track pages; the thumb dragged tells each position and where it was left.
TEST_F(ListControlTest, ThePenOnAScrollBarTellsTheParent) {
  UNIT_ONLY("the desktop's scroll bar runs a loop of its own while the pen is down");
  HWND bar = Control(TEXT("SCROLLBAR"), SBS_VERT, 7, 10, 10, 13, 113);
  SetScrollRange(bar, SB_CTL, 0, 10, TRUE);
  const LPARAM handle = reinterpret_cast<LPARAM>(bar);
  msgseq::Pump();
  msgseq::g_log.clear();
  SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, 110));
  SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(6, 110));
  SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, 80));
  SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(6, 80));
  EXPECT_TRUE(Matches({{1, WM_VSCROLL, sent | wparam | lparam, MAKEWPARAM(SB_LINEDOWN, 0), handle},
                       {1, WM_VSCROLL, sent | wparam | lparam, MAKEWPARAM(SB_ENDSCROLL, 0), handle},
                       {1, WM_VSCROLL, sent | wparam, MAKEWPARAM(SB_PAGEDOWN, 0)},
                       {1, WM_VSCROLL, sent | wparam, MAKEWPARAM(SB_ENDSCROLL, 0)}}));
  // The track is 87 pixels (113 less two arrows of 13); the square thumb at 0 lies at its top and
  // has 74 pixels to travel over ten positions.
  SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, 15));
  SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(6, 15 + 37));
  SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(6, 15 + 200));
  SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(6, 15 + 200));
  EXPECT_TRUE(Matches({{1, WM_VSCROLL, sent | wparam, MAKEWPARAM(SB_THUMBTRACK, 5)},
                       {1, WM_VSCROLL, sent | wparam, MAKEWPARAM(SB_THUMBTRACK, 10)},
                       {1, WM_VSCROLL, sent | wparam, MAKEWPARAM(SB_THUMBPOSITION, 10)},
                       {1, WM_VSCROLL, sent | wparam, MAKEWPARAM(SB_ENDSCROLL, 0)}}));
  EXPECT_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), 0) << "the parent moves the bar itself";
}

// CBS_DROPDOWNLIST: the items are the list's, reached with the CB_ messages; the combo box's
// window is as high as its field, and CB_GETDROPPEDCONTROLRECT gives where the list drops down,
// to the height the combo box was created with.
TEST_F(ListControlTest, AComboBoxKeepsItsItemsInItsList) {
  HWND combo = Control(TEXT("COMBOBOX"), CBS_DROPDOWNLIST | CBS_SORT, 8, 10, 10, 120, 150);
  ASSERT_NE(combo, nullptr) << GetLastError();
  for (const WCHAR* item : {TEXT("red"), TEXT("Green"), TEXT("blue")})
    SendMessageW(combo, CB_ADDSTRING, 0, Text(item));
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
  WCHAR text[16] = {};
  EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text)), 5);
  EXPECT_EQ(WString(text), WString(TEXT("Green"))) << "sorted without regard to case";
  EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXTLEN, 2, 0), 3);
  EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXTLEN, 3, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), Text(TEXT("R"))), 2);
  EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), Text(TEXT("gree"))), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 5, 0), CB_ERR);
  EXPECT_EQ(GetWindowTextW(combo, text, 16), 5);
  EXPECT_EQ(WString(text), WString(TEXT("Green"))) << "the window's text is the chosen item's";
  EXPECT_EQ(SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), Text(TEXT("bl"))), 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(GetWindowTextLengthW(combo), 4);
  EXPECT_EQ(SendMessageW(combo, WM_SETTEXT, 0, Text(TEXT("red"))), CB_ERR) << "no text but an item's";
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_NE(SendMessageW(combo, CB_SETITEMDATA, 2, 77), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 2, 0), 77);
  EXPECT_EQ(SendMessageW(combo, CB_DELETESTRING, 0, 0), 2);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 1, 0), 77);

  RECT window{}, dropped{};
  GetWindowRect(combo, &window);
  EXPECT_LT(window.bottom - window.top, 50) << "the field alone";
  EXPECT_GT(window.bottom - window.top, SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped)),
            PerPlatform<LRESULT>(TRUE, CB_OKAY));
  if (OnTheUnit()) {
    EXPECT_EQ(dropped.top, window.bottom) << "the list below the field";
    EXPECT_EQ(dropped.bottom, window.top + 150);
  }
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
}

// The keys: the arrows move the choice, told with CBN_SELCHANGE (a move of the closed combo box
// ends its choice first, CBN_SELENDOK); CB_SHOWDROPDOWN opens the list (CBN_DROPDOWN), Enter
// closes it with the choice (CBN_SELENDOK, CBN_CLOSEUP), Escape without one (CBN_SELENDCANCEL),
// and so does losing the focus.
TEST_F(ListControlTest, TheKeysMoveAComboBoxsChoice) {
  HWND combo = Control(TEXT("COMBOBOX"), CBS_DROPDOWNLIST, 8, 10, 10, 120, 150);
  for (const WCHAR* item : {TEXT("one"), TEXT("two"), TEXT("three")}) SendMessageW(combo, CB_ADDSTRING, 0, Text(item));
  SetFocus(combo);
  msgseq::Pump();
  msgseq::g_log.clear();
  SendMessageW(combo, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  SendMessageW(combo, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(combo, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  const LPARAM handle = reinterpret_cast<LPARAM>(combo);
  EXPECT_TRUE(Matches({{1, WM_COMMAND, sent | wparam | lparam, MAKEWPARAM(8, CBN_SELENDOK), handle},
                       {1, WM_COMMAND, sent | wparam | lparam, MAKEWPARAM(8, CBN_SELCHANGE), handle},
                       {1, WM_COMMAND, sent | wparam | lparam, MAKEWPARAM(8, CBN_DROPDOWN), handle},
                       {1, WM_COMMAND, sent | wparam, MAKEWPARAM(8, CBN_SELCHANGE)},
                       {1, WM_COMMAND, sent | wparam, MAKEWPARAM(8, CBN_SELENDOK)},
                       {1, WM_COMMAND, sent | wparam, MAKEWPARAM(8, CBN_CLOSEUP)}}));
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  SendMessageW(combo, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_TRUE(Matches({{1, WM_COMMAND, sent | wparam, MAKEWPARAM(8, CBN_DROPDOWN)},
                       {1, WM_COMMAND, sent | wparam, MAKEWPARAM(8, CBN_SELENDCANCEL)},
                       {1, WM_COMMAND, sent | wparam, MAKEWPARAM(8, CBN_CLOSEUP)}}));
  // In a dialog, Enter and Escape are the open list's, and the arrows always the combo box's.
  MSG enter{combo, WM_KEYDOWN, VK_RETURN, 0};
  EXPECT_EQ(SendMessageW(combo, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTMESSAGE, 0);
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_NE(SendMessageW(combo, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTMESSAGE, 0);
  EXPECT_NE(SendMessageW(combo, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, 0);
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
  msgseq::g_log.clear();
  SendMessageW(combo, CB_SETCURSEL, 2, 0);
  EXPECT_TRUE(Matches({})) << "a program's own choice is not told";
  SetFocus(parent_);
  EXPECT_TRUE(Matches({{1, WM_COMMAND, sent | wparam, MAKEWPARAM(8, CBN_SELENDCANCEL)},
                       {1, WM_COMMAND, sent | wparam, MAKEWPARAM(8, CBN_KILLFOCUS)}}));
}

// CBS_DROPDOWN: the field is an edit control (identifier 1001) whose text is the combo box's;
// what the user types is told with CBN_EDITUPDATE and CBN_EDITCHANGE and chooses nothing; a
// choice puts its item's text in the field, without those codes; the list opens at the first item
// that begins with what was typed, whose text the field takes; the CB_ messages of the edit field
// reach it.
TEST_F(ListControlTest, ADropDownComboBoxHasAnEditField) {
  HWND combo = Control(TEXT("COMBOBOX"), CBS_DROPDOWN | CBS_AUTOHSCROLL, 8, 10, 10, 120, 150);
  ASSERT_NE(combo, nullptr) << GetLastError();
  for (const WCHAR* item : {TEXT("alpha"), TEXT("beta"), TEXT("gamma")}) SendMessageW(combo, CB_ADDSTRING, 0, Text(item));
  HWND edit = GetDlgItem(combo, 1001);
  ASSERT_NE(edit, nullptr);
  WCHAR text[32] = {};
  GetClassNameW(edit, text, 32);
  EXPECT_EQ(_wcsicmp(text, TEXT("edit")), 0);
  SetFocus(combo);
  EXPECT_EQ(GetFocus(), edit) << "the field takes the combo box's focus";
  msgseq::Pump();
  msgseq::g_log.clear();

  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(GetWindowTextW(combo, text, 32), 4);
  EXPECT_EQ(WString(text), WString(TEXT("beta")));
  EXPECT_EQ(GetWindowTextW(edit, text, 32), 4);
  EXPECT_TRUE(Matches({})) << "the combo box's own change of the field is not told";
  SendMessageW(edit, WM_CHAR, 'x', 0);
  EXPECT_TRUE(Matches({{1, WM_COMMAND, sent | wparam, MAKEWPARAM(8, CBN_EDITUPDATE)},
                       {1, WM_COMMAND, sent | wparam, MAKEWPARAM(8, CBN_EDITCHANGE)}}));
  EXPECT_EQ(GetWindowTextLengthW(combo), 1) << "the whole text was selected, and the key replaced it";
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR) << "no item begins with what was typed";
  SendMessageW(edit, WM_CHAR, VK_BACK, 0);
  SendMessageW(edit, WM_CHAR, 'g', 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR) << "the list is closed";
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2) << "the list opens at the item that begins with it";
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_EQ(GetWindowTextLengthW(combo), 5) << "and the field takes its text";

  EXPECT_TRUE(SendMessageW(combo, WM_SETTEXT, 0, Text(TEXT("delta"))));
  EXPECT_EQ(GetWindowTextW(edit, text, 32), 5);
  EXPECT_TRUE(SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(1, 3)));
  EXPECT_EQ(SendMessageW(combo, CB_GETEDITSEL, 0, 0), MAKELONG(1, 3));
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  msgseq::g_log.clear();

  SendMessageW(edit, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1) << "the arrows in the field move the choice";
  EXPECT_EQ(GetWindowTextW(combo, text, 32), 4);
  EXPECT_EQ(WString(text), WString(TEXT("beta")));
  EXPECT_TRUE(Matches({{1, WM_COMMAND, sent | wparam, MAKEWPARAM(8, CBN_SELENDOK)},
                       {1, WM_COMMAND, sent | wparam, MAKEWPARAM(8, CBN_SELCHANGE)}}));
  SetFocus(parent_);
  EXPECT_TRUE(Matches({{1, WM_COMMAND, sent | wparam, MAKEWPARAM(8, CBN_SELENDCANCEL)},
                       {1, WM_COMMAND, sent | wparam, MAKEWPARAM(8, CBN_KILLFOCUS)}}));
}
