// Conformance of dialog boxes: a dialog made from a template in memory, WM_INITDIALOG with the
// program's parameter, the Tab order of the WS_TABSTOP controls, Enter and Esc, the default push
// button, the modal loop with its owner disabled, and a dialog from a DIALOG resource.
#include <type_traits>
#include <vector>

#include "harness.h"
#include "msgseq.h"

using msgseq::Entry;
using msgseq::Matches;
using msgseq::sent;
using msgseq::wparam;

namespace {

constexpr int kCheck = 101;

// A dialog template built in memory: DLGTEMPLATE, then each DLGITEMTEMPLATE on a 4-byte boundary.
class Template {
 public:
  Template(DWORD style, short cx, short cy, const WCHAR* caption) {
    Dword(style);
    Dword(0);
    count_ = words_.size();
    Word(0);
    for (short v : {short(10), short(10), cx, cy}) Word(static_cast<WORD>(v));
    Word(0);  // no menu
    Word(0);  // the dialog class
    Text(caption);
  }
  Template& Control(WORD cls, const WCHAR* text, WORD id, DWORD style, short x, short y, short cx, short cy) {
    if (words_.size() % 2) Word(0);
    Dword(style | WS_CHILD | WS_VISIBLE);
    Dword(0);
    for (short v : {x, y, cx, cy}) Word(static_cast<WORD>(v));
    Word(id);
    Word(0xFFFF);
    Word(cls);
    Text(text);
    Word(0);
    ++words_[count_];
    return *this;
  }
  LPCDLGTEMPLATEW get() const { return reinterpret_cast<LPCDLGTEMPLATEW>(words_.data()); }

 private:
  void Word(WORD w) { words_.push_back(w); }
  void Dword(DWORD d) {
    Word(static_cast<WORD>(d & 0xFFFF));
    Word(static_cast<WORD>(d >> 16));
  }
  void Text(const WCHAR* text) {
    for (; *text; ++text) Word(*text);
    Word(0);
  }
  std::vector<WORD> words_;
  size_t count_ = 0;
};

// Text, a check box, Cancel and the default OK: the last three in the Tab order.
Template Form(DWORD style = 0) {
  Template t(WS_POPUP | WS_CAPTION | DS_MODALFRAME | style, 160, 60, TEXT("Form"));
  t.Control(0x82, TEXT("Name"), 0xFFFF, 0, 4, 4, 60, 8)
      .Control(0x80, TEXT("&Remember"), kCheck, BS_AUTOCHECKBOX | WS_TABSTOP, 4, 16, 80, 10)
      .Control(0x80, TEXT("Cancel"), IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 4, 40, 50, 14)
      .Control(0x80, TEXT("OK"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 60, 40, 50, 14);
  return t;
}

struct DialogRun {
  std::vector<WPARAM> keys;  // posted once the dialog is up
  HWND owner = NULL;
  LPARAM param = 0;
  bool ownerDisabled = false;
};
DialogRun* g_run = nullptr;

// A dialog procedure answers BOOL on the handheld platform and INT_PTR on the desktop.
using DialogAnswer = std::invoke_result_t<DLGPROC, HWND, UINT, WPARAM, LPARAM>;

DialogAnswer CALLBACK FormProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, GWLP_USERDATA, 2);
    msgseq::Record(dialog, message, wParam, lParam);
    HWND focus = reinterpret_cast<HWND>(wParam);
    for (WPARAM key : g_run->keys) PostMessageW(focus, WM_KEYDOWN, key, 1);
    return TRUE;
  }
  if (message == WM_COMMAND) {
    msgseq::Record(dialog, message, wParam, 0);
    g_run->ownerDisabled = g_run->owner && !IsWindowEnabled(g_run->owner);
    if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam) + 100);
    return TRUE;
  }
  return FALSE;
}

class DialogTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    msgseq::g_log.clear();
    msgseq::g_ignored.clear();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = TEXT("DialogOwner");
    ASSERT_NE(RegisterClassW(&wc), 0);
    owner_ = CreateWindowExW(0, wc.lpszClassName, TEXT(""), WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, NULL, NULL, NULL,
                             NULL);
    ASSERT_NE(owner_, nullptr);
    SetForegroundWindow(owner_);
  }
  HWND owner_ = NULL;
};

}  // namespace

// The keys of a modal dialog: Tab moves along the WS_TABSTOP controls from the first, Enter
// presses the focused push button or the default one, Esc presses IDCANCEL. DialogBox gives what
// EndDialog was given; the owner takes no input meanwhile.
TEST_F(DialogTest, TheKeysOfAModalDialog) {
  const struct {
    std::vector<WPARAM> keys;
    int command;
  } cases[] = {
      {{VK_RETURN}, IDOK},                  // the check box has the focus: the default button
      {{VK_ESCAPE}, IDCANCEL},
      {{VK_TAB, VK_RETURN}, IDCANCEL},      // Cancel has the focus
      {{VK_TAB, VK_TAB, VK_RETURN}, IDOK},  // and then OK
  };
  const Template form = Form();
  for (const auto& c : cases) {
    msgseq::g_log.clear();
    DialogRun run{c.keys, owner_, 1234};
    g_run = &run;
    EXPECT_EQ(DialogBoxIndirectParamW(NULL, form.get(), owner_, FormProc, 1234), c.command + 100);
    EXPECT_TRUE(run.ownerDisabled) << "while the dialog runs";
    EXPECT_TRUE(IsWindowEnabled(owner_)) << "and again after";
    ASSERT_GE(msgseq::g_log.size(), 2u);
    EXPECT_EQ(msgseq::g_log.front().message, static_cast<UINT>(WM_INITDIALOG));
    EXPECT_EQ(msgseq::g_log.front().lParam, 1234);
    EXPECT_EQ(msgseq::g_log.back().message, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(msgseq::g_log.back().wParam, static_cast<WPARAM>(MAKEWPARAM(c.command, BN_CLICKED)));
  }
  g_run = nullptr;
}

// A modeless dialog: its controls by identifier, the Tab order, the default button.
TEST_F(DialogTest, AModelessDialogAndItsControls) {
  DialogRun run{{}, owner_, 0};
  g_run = &run;
  const Template form = Form(WS_VISIBLE);
  HWND dialog = CreateDialogIndirectParamW(NULL, form.get(), owner_, FormProc, 7);
  ASSERT_NE(dialog, nullptr);
  msgseq::Pump();
  EXPECT_TRUE(IsWindowVisible(dialog));
  HWND check = GetDlgItem(dialog, kCheck), cancel = GetDlgItem(dialog, IDCANCEL), ok = GetDlgItem(dialog, IDOK);
  ASSERT_TRUE(check && cancel && ok);
  EXPECT_EQ(GetFocus(), check) << "WM_INITDIALOG answered TRUE: the first WS_TABSTOP control";
  WCHAR text[32];
  GetDlgItemTextW(dialog, kCheck, text, 32);
  EXPECT_EQ(WString(text), WString(TEXT("&Remember")));

  EXPECT_EQ(GetNextDlgTabItem(dialog, check, FALSE), cancel);
  EXPECT_EQ(GetNextDlgTabItem(dialog, ok, FALSE), check) << "round to the first";
  EXPECT_EQ(GetNextDlgTabItem(dialog, check, TRUE), ok);
  EXPECT_EQ(GetNextDlgTabItem(dialog, NULL, FALSE), check);

  EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
  SendMessageW(dialog, DM_SETDEFID, IDCANCEL, 0);
  EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDCANCEL, DC_HASDEFID));
  EXPECT_EQ(GetWindowLongW(cancel, GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLongW(ok, GWL_STYLE) & 0x0F, BS_PUSHBUTTON);

  // Enter through IsDialogMessageW, as the program's loop hands it over; a message of another
  // window is not the dialog's.
  MSG msg = {check, WM_KEYDOWN, VK_RETURN, 1};
  msgseq::g_log.clear();
  EXPECT_TRUE(IsDialogMessageW(dialog, &msg));
  msg.hwnd = owner_;
  EXPECT_FALSE(IsDialogMessageW(dialog, &msg));
  const std::vector<Entry> expected = {{2, WM_COMMAND, sent | wparam, MAKEWPARAM(IDCANCEL, BN_CLICKED)}};
  EXPECT_TRUE(Matches(expected));
  EXPECT_TRUE(DestroyWindow(dialog));
  EXPECT_FALSE(EndDialog(owner_, 1)) << "not a dialog";
  g_run = nullptr;
}

// A DIALOG resource: its controls, text and styles as the script gave them.
TEST_F(DialogTest, ADialogResource) {
  UNIT_ONLY("the loader's probe module is the unit's");
  HMODULE probe = LoadLibraryW(TEXT("probe.dll"));
  ASSERT_NE(probe, nullptr);
  DialogRun run{{VK_ESCAPE}, owner_, 0};
  g_run = &run;
  EXPECT_EQ(DialogBoxParamW(probe, MAKEINTRESOURCEW(401), owner_, FormProc, 0), IDCANCEL + 100);
  EXPECT_EQ(DialogBoxParamW(probe, MAKEINTRESOURCEW(999), owner_, FormProc, 0), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  g_run = nullptr;
  FreeLibrary(probe);
}
