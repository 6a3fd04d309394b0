// Conformance of the EDIT class and the clipboard: typing, the selection by pen and by message,
// the EM_ messages, the EN_ notifications the parent hears, the styles that shape what is typed,
// cutting, copying and pasting through the clipboard, the clipboard's own calls, and the look.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "msgseq.h"
#include "shown_pixel.h"

using msgseq::Matches;
using msgseq::sent;
using msgseq::wparam;

namespace {

const WCHAR kParentClass[] = TEXT("EditParent");

HBRUSH g_answer = NULL;          // what the parent answers to WM_CTLCOLOR messages
std::vector<UINT> g_colourAsks;  // the WM_CTLCOLOR messages the parent has had

LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  if (message == WM_COMMAND) msgseq::Record(hwnd, message, wParam, lParam);
  if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
    g_colourAsks.push_back(message);
    if (g_answer) return reinterpret_cast<LRESULT>(g_answer);
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The text of a clipboard block: the block itself on the handheld platform, whose memory is
// fixed; a handle to lock on the desktop.
WString ClipboardText(HANDLE data) {
#ifdef GMEM_MOVEABLE
  const WCHAR* text = static_cast<const WCHAR*>(GlobalLock(data));
  WString copy = text ? WString(text) : WString();
  GlobalUnlock(data);
  return copy;
#else
  return WString(static_cast<const WCHAR*>(data));
#endif
}

// Puts `text` on the clipboard as CF_UNICODETEXT, in a block of local memory.
void PutOnClipboard(HWND owner, const WCHAR* text) {
  ASSERT_TRUE(OpenClipboard(owner));
  ASSERT_TRUE(EmptyClipboard());
  const size_t bytes = (wcslen(text) + 1) * sizeof(WCHAR);
  HLOCAL block = LocalAlloc(LMEM_FIXED, bytes);
  ASSERT_NE(block, nullptr);
  std::memcpy(block, text, bytes);
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), block);
  EXPECT_TRUE(CloseClipboard());
}

WString OnClipboard() {
  if (!OpenClipboard(NULL)) return TEXT("(not opened)");
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  WString text = data ? ClipboardText(data) : WString(TEXT("(none)"));
  CloseClipboard();
  return text;
}

class EditTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    msgseq::g_log.clear();
    g_answer = NULL;
    g_colourAsks.clear();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = kParentClass;
    ASSERT_NE(RegisterClassW(&wc), 0);
    parent_ = CreateWindowExW(0, kParentClass, TEXT(""), WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, NULL, NULL, NULL,
                              reinterpret_cast<LPVOID>(1));
    ASSERT_NE(parent_, nullptr);
    SetForegroundWindow(parent_);
    // The clipboard is the whole desktop's: each check starts from an empty one.
    if (OpenClipboard(parent_)) {
      EmptyClipboard();
      CloseClipboard();
    }
  }
  void TearDown() override {
    DestroyWindow(parent_);
    PlatformTest::TearDown();
  }
  HWND Edit(DWORD style, LPCWSTR text = TEXT(""), int id = 5, int w = 200, int h = 24) {
    return CreateWindowExW(0, TEXT("EDIT"), text, WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, parent_,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), NULL, NULL);
  }
  static void Type(HWND edit, const WCHAR* text) {
    for (const WCHAR* c = text; *c; ++c) SendMessageW(edit, WM_CHAR, *c, 1);
  }
  static WString Text(HWND edit) {
    WCHAR text[256] = {};
    GetWindowTextW(edit, text, 256);
    return text;
  }
  static std::pair<DWORD, DWORD> Selection(HWND edit) {
    DWORD start = 99, end = 99;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
  // The pixel at (x, y) of the parent's client area, as shown.
  COLORREF PixelAt(int x, int y) { return ShownPixelAt(parent_, x, y); }
  HWND parent_ = NULL;
};

std::pair<DWORD, DWORD> Sel(DWORD start, DWORD end) { return {start, end}; }

// A pixel of the screen holds a colour in RGB565 on the unit; both platforms give back what it holds.
COLORREF Shown(COLORREF c) {
  if (!OnTheUnit()) return c;
  const int r = GetRValue(c) >> 3, g = GetGValue(c) >> 2, b = GetBValue(c) >> 3;
  return RGB((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
}

}  // namespace

// Characters go in at the caret, Backspace takes the one before it, and typing over a selection
// replaces it; the parent hears EN_UPDATE and EN_CHANGE for each change, and of the focus.
TEST_F(EditTest, TypingGoesInAtTheCaretAndTellsTheParent) {
  HWND edit = Edit(ES_AUTOHSCROLL, TEXT("start"));
  ASSERT_NE(edit, nullptr) << GetLastError();
  EXPECT_EQ(Text(edit), WString(TEXT("start")));
  EXPECT_EQ(Selection(edit), Sel(0, 0)) << "a new control's caret is at the start";
  msgseq::Pump();
  msgseq::g_log.clear();

  SetFocus(edit);
  EXPECT_TRUE(Matches({{1, WM_COMMAND, sent | wparam, MAKEWPARAM(5, EN_SETFOCUS)}}));
  SendMessageW(edit, EM_SETSEL, 5, 5);
  Type(edit, TEXT("ed"));
  EXPECT_EQ(Text(edit), WString(TEXT("started")));
  EXPECT_EQ(Selection(edit), Sel(7, 7));
  EXPECT_TRUE(Matches({{1, WM_COMMAND, sent | wparam, MAKEWPARAM(5, EN_UPDATE)},
                       {1, WM_COMMAND, sent | wparam, MAKEWPARAM(5, EN_CHANGE)},
                       {1, WM_COMMAND, sent | wparam, MAKEWPARAM(5, EN_UPDATE)},
                       {1, WM_COMMAND, sent | wparam, MAKEWPARAM(5, EN_CHANGE)}}));

  SendMessageW(edit, WM_CHAR, 0x08, 1);
  EXPECT_EQ(Text(edit), WString(TEXT("starte")));
  SendMessageW(edit, EM_SETSEL, 1, 4);
  Type(edit, TEXT("X"));
  EXPECT_EQ(Text(edit), WString(TEXT("sXte")));
  SendMessageW(edit, EM_SETSEL, 0, -1);
  EXPECT_EQ(Selection(edit), Sel(0, 4)) << "0 to -1 selects everything";
  EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELONG(0, 4));
  SendMessageW(edit, EM_SETSEL, 3, 1);
  EXPECT_EQ(Selection(edit), Sel(1, 3)) << "the selection is given from its start";
  SendMessageW(edit, WM_KEYDOWN, VK_DELETE, 1);
  EXPECT_EQ(Text(edit), WString(TEXT("se")));
  SendMessageW(edit, WM_KEYDOWN, VK_END, 1);
  SendMessageW(edit, WM_KEYDOWN, VK_LEFT, 1);
  EXPECT_EQ(Selection(edit), Sel(1, 1));
  SendMessageW(edit, WM_KEYDOWN, VK_HOME, 1);
  EXPECT_EQ(Selection(edit), Sel(0, 0));
  msgseq::g_log.clear();

  SetFocus(parent_);
  EXPECT_TRUE(Matches({{1, WM_COMMAND, sent | wparam, MAKEWPARAM(5, EN_KILLFOCUS)}}));
  // A text given whole: a single line tells of it, a page does not.
  SetWindowTextW(edit, TEXT("new"));
  EXPECT_TRUE(Matches({{1, WM_COMMAND, sent | wparam, MAKEWPARAM(5, EN_UPDATE)},
                       {1, WM_COMMAND, sent | wparam, MAKEWPARAM(5, EN_CHANGE)}}));
  EXPECT_EQ(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0), 3);
  HWND page = Edit(ES_MULTILINE, TEXT(""), 6, 200, 80);
  msgseq::g_log.clear();
  SetWindowTextW(page, TEXT("one\r\ntwo"));
  EXPECT_TRUE(Matches({}));
}

// The lines of a multi-line control, which break at "\r\n", and what the line messages answer
// for them and for a single line.
TEST_F(EditTest, LineMessagesAnswerForEachLine) {
  HWND page = Edit(ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL, TEXT("one\r\ntwo words\r\n\r\nfour"), 5, 200, 80);
  HWND line = Edit(ES_AUTOHSCROLL, TEXT("single"), 6);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(SendMessageW(page, EM_GETLINECOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessageW(line, EM_GETLINECOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageW(Edit(ES_MULTILINE, TEXT(""), 7, 200, 80), EM_GETLINECOUNT, 0, 0), 1) << "an empty page has a line";

  struct LineCase {
    int line;
    LRESULT index;
    LRESULT length;
    const WCHAR* text;
  };
  const LineCase lines[] = {{0, 0, 3, TEXT("one")}, {1, 5, 9, TEXT("two words")}, {2, 16, 0, TEXT("")}, {3, 18, 4, TEXT("four")}};
  for (const LineCase& c : lines) {
    EXPECT_EQ(SendMessageW(page, EM_LINEINDEX, c.line, 0), c.index) << c.line;
    EXPECT_EQ(SendMessageW(page, EM_LINELENGTH, c.index, 0), c.length) << c.line;
    EXPECT_EQ(SendMessageW(page, EM_LINEFROMCHAR, c.index, 0), c.line) << c.line;
    WCHAR buffer[32] = {};
    buffer[0] = 31;
    const LRESULT copied = SendMessageW(page, EM_GETLINE, c.line, reinterpret_cast<LPARAM>(buffer));
    EXPECT_EQ(copied, c.length) << c.line;
    EXPECT_EQ(WString(buffer, static_cast<size_t>(copied)), WString(c.text)) << c.line;
  }
  EXPECT_EQ(SendMessageW(page, EM_LINEINDEX, 4, 0), -1) << "no fifth line";
  EXPECT_EQ(SendMessageW(page, EM_LINEFROMCHAR, 8, 0), 1);
  SendMessageW(page, EM_SETSEL, 7, 7);
  EXPECT_EQ(SendMessageW(page, EM_LINEINDEX, (WPARAM)-1, 0), 5) << "-1: the caret's line";
  EXPECT_EQ(SendMessageW(page, EM_LINEFROMCHAR, (WPARAM)-1, 0), 1);
  WCHAR small[8] = {};
  small[0] = 2;
  EXPECT_EQ(SendMessageW(page, EM_GETLINE, 1, reinterpret_cast<LPARAM>(small)), 2) << "no more than the buffer holds";
  EXPECT_EQ(small[0], 't');

  // The caret keys move over the lines; across a line break in one step.
  SendMessageW(page, EM_SETSEL, 5, 5);
  SendMessageW(page, WM_KEYDOWN, VK_LEFT, 1);
  EXPECT_EQ(Selection(page), Sel(3, 3));
  SendMessageW(page, WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ(SendMessageW(page, EM_LINEFROMCHAR, (WPARAM)-1, 0), 1);
  SendMessageW(page, WM_KEYDOWN, VK_END, 1);
  EXPECT_EQ(Selection(page), Sel(14, 14));
  SetFocus(page);
  SendMessageW(page, WM_CHAR, '\r', 1);
  EXPECT_EQ(SendMessageW(page, EM_GETLINECOUNT, 0, 0), 5) << "Enter starts a line";
  EXPECT_EQ(Selection(page), Sel(16, 16));

  EXPECT_EQ(SendMessageW(line, EM_LINELENGTH, 0, 0), 6);
  WCHAR buffer[16] = {};
  buffer[0] = 15;
  EXPECT_EQ(SendMessageW(line, EM_GETLINE, 0, reinterpret_cast<LPARAM>(buffer)), 6);
  EXPECT_EQ(WString(buffer, 6), WString(TEXT("single")));
  SetFocus(line);
  SendMessageW(line, WM_CHAR, '\r', 1);
  EXPECT_EQ(Text(line), WString(TEXT("single"))) << "a single line takes no Enter";
}

// A page that does not scroll across wraps a long line after the last word that fits, and again
// when it is made wider or narrower.
TEST_F(EditTest, APageWithoutAutoHScrollWrapsItsLines) {
  const WCHAR text[] = TEXT("alpha beta gamma delta epsilon zeta eta theta");
  HWND page = Edit(ES_MULTILINE | ES_AUTOVSCROLL, text, 5, 100, 120);
  ASSERT_NE(page, nullptr);
  const LRESULT lines = SendMessageW(page, EM_GETLINECOUNT, 0, 0);
  EXPECT_GT(lines, 2);
  RECT client;
  GetClientRect(page, &client);
  HDC dc = GetDC(page);
  for (LRESULT line = 1; line < lines; ++line) {
    const LRESULT start = SendMessageW(page, EM_LINEINDEX, line, 0);
    ASSERT_GT(start, 0) << line;
    EXPECT_EQ(text[start - 1], ' ') << "line " << line << " begins a word";
    EXPECT_NE(text[start], ' ') << line;
    const LRESULT before = SendMessageW(page, EM_LINEINDEX, line - 1, 0);
    WString shown(text + before, static_cast<size_t>(start - before));
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    SIZE extent{};
    GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
    EXPECT_LE(extent.cx, client.right) << "line " << line - 1 << " fits";
  }
  ReleaseDC(page, dc);
  EXPECT_EQ(SendMessageW(page, EM_LINEFROMCHAR, wcslen(text), 0), lines - 1);
  EXPECT_EQ(Text(page), WString(text)) << "a wrap adds nothing to the text";

  MoveWindow(page, 10, 10, 290, 120, TRUE);
  EXPECT_LT(SendMessageW(page, EM_GETLINECOUNT, 0, 0), lines) << "wider, fewer lines";
}

// EM_REPLACESEL, the one change that can be undone (twice undone, it is done again), the
// modification flag, and the limit on what the user types.
TEST_F(EditTest, ReplaceUndoModifyAndLimit) {
  HWND edit = Edit(ES_AUTOHSCROLL, TEXT("abc"));
  ASSERT_NE(edit, nullptr);
  SetFocus(edit);
  EXPECT_EQ(SendMessageW(edit, EM_GETMODIFY, 0, 0) != 0, PerPlatform(false, true)) << "a new control's own text";
  EXPECT_FALSE(SendMessageW(edit, EM_CANUNDO, 0, 0));
  SendMessageW(edit, EM_SETSEL, 1, 2);
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(TEXT("XYZ")));
  EXPECT_EQ(Text(edit), WString(TEXT("aXYZc")));
  EXPECT_EQ(Selection(edit), Sel(4, 4));
  EXPECT_TRUE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
  EXPECT_TRUE(SendMessageW(edit, EM_CANUNDO, 0, 0));
  EXPECT_TRUE(SendMessageW(edit, EM_UNDO, 0, 0));
  EXPECT_EQ(Text(edit), WString(TEXT("abc")));
  SendMessageW(edit, WM_UNDO, 0, 0);
  EXPECT_EQ(Text(edit), WString(TEXT("aXYZc"))) << "undone twice is done again";
  SendMessageW(edit, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_FALSE(SendMessageW(edit, EM_CANUNDO, 0, 0));
  SendMessageW(edit, EM_SETMODIFY, FALSE, 0);
  EXPECT_FALSE(SendMessageW(edit, EM_GETMODIFY, 0, 0));

  // A run of typing is one change.
  SendMessageW(edit, EM_SETSEL, 5, 5);
  Type(edit, TEXT("123"));
  SendMessageW(edit, WM_CHAR, 0x1A, 1);
  EXPECT_EQ(Text(edit), WString(TEXT("aXYZc"))) << "Ctrl+Z";
  SetWindowTextW(edit, TEXT("fresh"));
  EXPECT_FALSE(SendMessageW(edit, EM_CANUNDO, 0, 0)) << "a new text has nothing to undo";
  EXPECT_FALSE(SendMessageW(edit, EM_GETMODIFY, 0, 0));

  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 30000);
  SendMessageW(edit, EM_LIMITTEXT, 7, 0);
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 7);
  SendMessageW(edit, EM_SETSEL, 5, 5);
  msgseq::g_log.clear();
  Type(edit, TEXT("abc"));
  EXPECT_EQ(Text(edit), WString(TEXT("freshab"))) << "the limit stops the user";
  std::vector<msgseq::Entry> told = {{1, WM_COMMAND, sent | wparam, MAKEWPARAM(5, EN_UPDATE)},
                                     {1, WM_COMMAND, sent | wparam, MAKEWPARAM(5, EN_CHANGE)},
                                     {1, WM_COMMAND, sent | wparam, MAKEWPARAM(5, EN_UPDATE)},
                                     {1, WM_COMMAND, sent | wparam, MAKEWPARAM(5, EN_CHANGE)},
                                     {1, WM_COMMAND, sent | wparam, MAKEWPARAM(5, EN_MAXTEXT)}};
  // The desktop tells of a change for the character it refused, though nothing changed.
  if (!OnTheUnit()) {
    told.push_back({1, WM_COMMAND, sent | wparam, MAKEWPARAM(5, EN_UPDATE)});
    told.push_back({1, WM_COMMAND, sent | wparam, MAKEWPARAM(5, EN_CHANGE)});
  }
  EXPECT_TRUE(Matches(told));
  SetWindowTextW(edit, TEXT("longer than seven"));
  EXPECT_EQ(Text(edit), WString(TEXT("longer than seven"))) << "but not a text given whole";

  HWND page = Edit(ES_MULTILINE, TEXT(""), 6, 200, 80);
  SendMessageW(edit, EM_LIMITTEXT, 0, 0);
  SendMessageW(page, EM_LIMITTEXT, 0, 0);
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), PerPlatform<LRESULT>(0x7FFE, 0x7FFFFFFE));
  EXPECT_EQ(static_cast<DWORD>(SendMessageW(page, EM_GETLIMITTEXT, 0, 0)), PerPlatform<DWORD>(0xFFFF, 0xFFFFFFFF));
}

// The styles that shape what the user types, and the password and read-only messages.
TEST_F(EditTest, StylesShapeWhatIsTyped) {
  struct StyleCase {
    DWORD style;
    const WCHAR* typed;
    const WCHAR* kept;
  };
  const StyleCase cases[] = {
      {ES_NUMBER, TEXT("a1b2"), TEXT("12")},
      {ES_UPPERCASE, TEXT("abc\x0439"), TEXT("ABC\x0419")},
      {ES_LOWERCASE, TEXT("ABC\x0419"), TEXT("abc\x0439")},
      {ES_READONLY, TEXT("abc"), TEXT("")},
      {ES_PASSWORD, TEXT("secret"), TEXT("secret")},
  };
  int id = 10;
  for (const StyleCase& c : cases) {
    HWND edit = Edit(ES_AUTOHSCROLL | c.style, TEXT(""), id++);
    ASSERT_NE(edit, nullptr);
    SetFocus(edit);
    Type(edit, c.typed);
    EXPECT_EQ(Text(edit), WString(c.kept)) << std::hex << c.style;
  }

  HWND password = GetDlgItem(parent_, id - 1);
  EXPECT_EQ(SendMessageW(password, EM_GETPASSWORDCHAR, 0, 0), '*');
  SendMessageW(password, EM_SETPASSWORDCHAR, '#', 0);
  EXPECT_EQ(SendMessageW(password, EM_GETPASSWORDCHAR, 0, 0), '#');
  SendMessageW(password, EM_SETPASSWORDCHAR, 0, 0);
  EXPECT_EQ(GetWindowLongW(password, GWL_STYLE) & ES_PASSWORD, 0) << "no password character, no password style";
  EXPECT_EQ(SendMessageW(Edit(ES_AUTOHSCROLL, TEXT(""), 30), EM_GETPASSWORDCHAR, 0, 0), 0);

  HWND readOnly = GetDlgItem(parent_, id - 2);
  EXPECT_TRUE(SendMessageW(readOnly, EM_SETREADONLY, FALSE, 0));
  EXPECT_EQ(GetWindowLongW(readOnly, GWL_STYLE) & ES_READONLY, 0);
  Type(readOnly, TEXT("ok"));
  EXPECT_EQ(Text(readOnly), WString(TEXT("ok")));
  SendMessageW(readOnly, EM_SETREADONLY, TRUE, 0);
  EXPECT_NE(GetWindowLongW(readOnly, GWL_STYLE) & ES_READONLY, 0);

  // A single line that does not scroll takes no more than it can show.
  HWND narrow = Edit(0, TEXT(""), 31, 40, 24);
  SetFocus(narrow);
  msgseq::g_log.clear();
  Type(narrow, TEXT("WWWWWWWWWWWWWWWWWWWW"));
  const size_t kept = Text(narrow).size();
  EXPECT_GT(kept, 0u);
  EXPECT_LT(kept, 20u);
  bool toldFull = false;
  for (const msgseq::Entry& e : msgseq::g_log) toldFull = toldFull || HIWORD(e.wParam) == EN_MAXTEXT;
  EXPECT_TRUE(toldFull) << "the parent hears EN_MAXTEXT";
  HWND wide = Edit(ES_AUTOHSCROLL, TEXT(""), 32, 40, 24);
  SetFocus(wide);
  Type(wide, TEXT("WWWWWWWWWWWWWWWWWWWW"));
  EXPECT_EQ(Text(wide).size(), 20u) << "ES_AUTOHSCROLL scrolls instead";
}

// WM_CUT, WM_COPY, WM_PASTE and WM_CLEAR, and the Ctrl keys that send them, through the clipboard.
TEST_F(EditTest, CutCopyAndPasteGoThroughTheClipboard) {
  HWND edit = Edit(ES_AUTOHSCROLL, TEXT("Hello world"));
  ASSERT_NE(edit, nullptr);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, 5);
  SendMessageW(edit, WM_COPY, 0, 0);
  EXPECT_EQ(OnClipboard(), WString(TEXT("Hello")));
  EXPECT_EQ(Text(edit), WString(TEXT("Hello world")));

  SendMessageW(edit, EM_SETSEL, 5, 11);
  SendMessageW(edit, WM_CUT, 0, 0);
  EXPECT_EQ(Text(edit), WString(TEXT("Hello")));
  EXPECT_EQ(OnClipboard(), WString(TEXT(" world")));
  SendMessageW(edit, EM_SETSEL, 0, 0);
  SendMessageW(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(edit), WString(TEXT(" worldHello")));
  EXPECT_EQ(Selection(edit), Sel(6, 6));
  EXPECT_TRUE(SendMessageW(edit, EM_CANUNDO, 0, 0));
  SendMessageW(edit, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(edit), WString(TEXT("Hello"))) << "a paste is undone";

  // The control characters of Ctrl+X, Ctrl+V and Ctrl+C.
  SendMessageW(edit, EM_SETSEL, 0, 2);
  SendMessageW(edit, WM_CHAR, 0x18, 1);
  EXPECT_EQ(Text(edit), WString(TEXT("llo")));
  SendMessageW(edit, EM_SETSEL, 3, 3);
  SendMessageW(edit, WM_CHAR, 0x16, 1);
  EXPECT_EQ(Text(edit), WString(TEXT("lloHe")));
  SendMessageW(edit, EM_SETSEL, 0, 3);
  SendMessageW(edit, WM_CHAR, 0x03, 1);
  EXPECT_EQ(OnClipboard(), WString(TEXT("llo")));
  SendMessageW(edit, WM_CLEAR, 0, 0);
  EXPECT_EQ(Text(edit), WString(TEXT("He")));
  EXPECT_EQ(OnClipboard(), WString(TEXT("llo"))) << "clearing leaves the clipboard alone";

  // A single line takes a pasted text up to its first line break; a page takes it all.
  PutOnClipboard(parent_, TEXT("one\r\ntwo"));
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SendMessageW(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(edit), WString(TEXT("one")));
  HWND page = Edit(ES_MULTILINE | ES_AUTOVSCROLL, TEXT(""), 6, 200, 80);
  SendMessageW(page, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(page), WString(TEXT("one\r\ntwo")));
  EXPECT_EQ(SendMessageW(page, EM_GETLINECOUNT, 0, 0), 2);

  // A read-only control copies but neither cuts nor takes a paste.
  HWND fixed = Edit(ES_AUTOHSCROLL | ES_READONLY, TEXT("fixed"), 7);
  SendMessageW(fixed, EM_SETSEL, 0, 3);
  SendMessageW(fixed, WM_CUT, 0, 0);
  SendMessageW(fixed, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(fixed), WString(TEXT("fixed")));
  SendMessageW(fixed, WM_COPY, 0, 0);
  EXPECT_EQ(OnClipboard(), WString(TEXT("fix")));
}

// A line that goes past the control's right edge scrolls to keep the caret in sight (ES_AUTOHSCROLL),
// and a page scrolls its lines up as Enter takes the caret below its last (ES_AUTOVSCROLL).
TEST_F(EditTest, TheTextScrollsToKeepTheCaretInSight) {
  HWND line = Edit(ES_AUTOHSCROLL, TEXT(""), 5, 100, 24);
  ASSERT_NE(line, nullptr);
  SetFocus(line);
  Type(line, TEXT("The quick brown fox jumps over the lazy dog"));
  RECT client;
  GetClientRect(line, &client);
  const LRESULT last = SendMessageW(line, EM_POSFROMCHAR, 42, 0);
  EXPECT_GE(static_cast<short>(LOWORD(last)), 0);
  EXPECT_LT(static_cast<short>(LOWORD(last)), client.right) << "the caret's end of the line is in sight";
  EXPECT_LT(static_cast<short>(LOWORD(SendMessageW(line, EM_POSFROMCHAR, 0, 0))), 0) << "its start is scrolled away";
  SendMessageW(line, WM_KEYDOWN, VK_HOME, 1);
  EXPECT_GE(static_cast<short>(LOWORD(SendMessageW(line, EM_POSFROMCHAR, 0, 0))), 0) << "and comes back with the caret";

  HDC dc = GetDC(parent_);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  ReleaseDC(parent_, dc);
  HWND page = Edit(ES_MULTILINE | ES_AUTOVSCROLL, TEXT(""), 6, 100, 3 * metrics.tmHeight + 2);
  SetFocus(page);
  Type(page, TEXT("1\r2\r3\r4\r5"));
  EXPECT_EQ(SendMessageW(page, EM_GETLINECOUNT, 0, 0), 5);
  EXPECT_EQ(SendMessageW(page, EM_GETFIRSTVISIBLELINE, 0, 0), 2) << "the last three lines show";
  SendMessageW(page, EM_SETSEL, 0, 0);
  SendMessageW(page, EM_SCROLLCARET, 0, 0);
  EXPECT_EQ(SendMessageW(page, EM_GETFIRSTVISIBLELINE, 0, 0), 0);

  // Without ES_AUTOVSCROLL a page takes no line it cannot show.
  HWND fixed = Edit(ES_MULTILINE, TEXT(""), 7, 100, 3 * metrics.tmHeight + 2);
  SetFocus(fixed);
  Type(fixed, TEXT("1\r2\r3\r4\r5"));
  EXPECT_EQ(SendMessageW(fixed, EM_GETLINECOUNT, 0, 0), 3);
}

// A tap puts the caret between the characters nearest to it; a drag selects from there.
TEST_F(EditTest, ThePenPlacesTheCaretAndDragsASelection) {
  HWND edit = Edit(ES_AUTOHSCROLL, TEXT("abcdefgh"));
  ASSERT_NE(edit, nullptr);
  const LRESULT third = SendMessageW(edit, EM_POSFROMCHAR, 3, 0);
  const LRESULT sixth = SendMessageW(edit, EM_POSFROMCHAR, 6, 0);
  ASSERT_NE(third, -1);
  const int y = 5;
  SendMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(LOWORD(third) + 1, y));
  EXPECT_EQ(GetFocus(), edit) << "a tap takes the focus";
  EXPECT_EQ(GetCapture(), edit);
  EXPECT_EQ(Selection(edit), Sel(3, 3));
  SendMessageW(edit, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(LOWORD(sixth) + 1, y));
  EXPECT_EQ(Selection(edit), Sel(3, 6));
  SendMessageW(edit, WM_LBUTTONUP, 0, MAKELPARAM(LOWORD(sixth) + 1, y));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Selection(edit), Sel(3, 6));
  SendMessageW(edit, WM_MOUSEMOVE, 0, MAKELPARAM(1, y));
  EXPECT_EQ(Selection(edit), Sel(3, 6)) << "with the pen up nothing more is selected";
  const LRESULT at = SendMessageW(edit, EM_CHARFROMPOS, 0, MAKELPARAM(LOWORD(sixth) + 1, y));
  EXPECT_EQ(LOWORD(at), 6);
  EXPECT_EQ(HIWORD(at), 0);
}

// The background is the system's window colour, or the brush the parent gives with
// WM_CTLCOLOREDIT; a read-only control asks with WM_CTLCOLORSTATIC; the selection is drawn in
// the highlight colours while the control has the focus.
TEST_F(EditTest, TheParentColoursTheControlAndTheSelectionShows) {
  HWND edit = Edit(ES_AUTOHSCROLL, TEXT("MMMMMMMM"), 5, 200, 24);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(PixelAt(150, 20), Shown(GetSysColor(COLOR_WINDOW)));
  EXPECT_FALSE(g_colourAsks.empty());
  for (UINT asked : g_colourAsks) EXPECT_EQ(asked, static_cast<UINT>(WM_CTLCOLOREDIT));

  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  InvalidateRect(edit, NULL, TRUE);
  const LRESULT first = SendMessageW(edit, EM_POSFROMCHAR, 0, 0);
  const LRESULT second = SendMessageW(edit, EM_POSFROMCHAR, 1, 0);
  // A place on the first letter's band but between its strokes is the highlight's colour or its text's.
  bool highlighted = false;
  for (int x = 10 + LOWORD(first); x < 10 + LOWORD(second); ++x)
    highlighted = highlighted || PixelAt(x, 10 + HIWORD(first) + 1) == Shown(GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_TRUE(highlighted) << "the selection is drawn highlighted";

  g_answer = CreateSolidBrush(RGB(0, 128, 0));
  g_colourAsks.clear();
  HWND fixed = Edit(ES_AUTOHSCROLL | ES_READONLY, TEXT(""), 6, 200, 24);
  MoveWindow(fixed, 10, 50, 200, 24, TRUE);
  EXPECT_EQ(PixelAt(150, 60), Shown(RGB(0, 128, 0)));
  bool askedStatic = false;
  for (UINT asked : g_colourAsks) askedStatic = askedStatic || asked == WM_CTLCOLORSTATIC;
  EXPECT_TRUE(askedStatic);
  DestroyWindow(fixed);
  DeleteObject(g_answer);
  g_answer = NULL;
}

// The caret is drawn a pixel wide and a line high where the typing goes on.
TEST_F(EditTest, TheCaretStandsAfterTheLastCharacterTyped) {
  UNIT_ONLY("the desktop's caret blinks, so a picture of it depends on the moment");
  HWND edit = Edit(ES_AUTOHSCROLL, TEXT(""), 5, 200, 24);
  SetFocus(edit);
  Type(edit, TEXT("ab"));
  const LRESULT end = SendMessageW(edit, EM_POSFROMCHAR, 1, 0);
  HDC dc = GetDC(edit);
  SIZE b{};
  GetTextExtentPoint32W(dc, TEXT("b"), 1, &b);
  ReleaseDC(edit, dc);
  const int caretX = 10 + LOWORD(end) + b.cx;
  EXPECT_EQ(PixelAt(caretX, 14), Shown(GetSysColor(COLOR_WINDOWTEXT)));
  EXPECT_EQ(PixelAt(caretX + 1, 14), Shown(GetSysColor(COLOR_WINDOW)));
  SetFocus(parent_);
  EXPECT_EQ(PixelAt(caretX, 14), Shown(GetSysColor(COLOR_WINDOW))) << "no caret without the focus";
}

// The clipboard's own calls: opened by one thread at a time, emptied to be owned, given a block
// of memory that it then owns, and asked for what it holds.
TEST_F(EditTest, TheClipboardHoldsWhatIsSetUntilEmptied) {
  SetLastError(0);
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, NULL), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));

  PutOnClipboard(parent_, TEXT("kept"));
  EXPECT_EQ(GetClipboardOwner(), parent_) << "the window that emptied it owns it";
  EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  // The handheld platform makes no format out of another.
  EXPECT_EQ(IsClipboardFormatAvailable(CF_TEXT), PerPlatform(FALSE, TRUE));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  SetLastError(0);
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr) << "not while it is closed";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));

  ASSERT_TRUE(OpenClipboard(parent_));
  EXPECT_EQ(GetOpenClipboardWindow(), parent_);
  EXPECT_TRUE(OpenClipboard(parent_)) << "the thread that has it open may open it again";
  EXPECT_EQ(EnumClipboardFormats(0), static_cast<UINT>(CF_UNICODETEXT));
  if (OnTheUnit()) {
    EXPECT_EQ(CountClipboardFormats(), 1);
    EXPECT_EQ(EnumClipboardFormats(CF_UNICODETEXT), 0u);
  }
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(ClipboardText(data), WString(TEXT("kept")));

  // Another thread finds it taken until it is closed.
  struct Probe {
    static DWORD WINAPI Open(LPVOID result) {
      *static_cast<BOOL*>(result) = OpenClipboard(NULL);
      *(static_cast<BOOL*>(result) + 1) = static_cast<BOOL>(GetLastError());
      if (*static_cast<BOOL*>(result)) CloseClipboard();
      return 0;
    }
  };
  BOOL answer[2] = {2, 0};
  HANDLE thread = CreateThread(NULL, 0, Probe::Open, answer, 0, NULL);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  CloseHandle(thread);
  EXPECT_EQ(answer[0], FALSE);
  EXPECT_EQ(static_cast<DWORD>(answer[1]), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(CountClipboardFormats(), 0);
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
}
