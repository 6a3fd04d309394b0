// Conformance of menus: the items of a menu and their states, menus from a MENU resource, and the
// floating pop-up menu driven by the keys, with the messages its owner receives.
#include <vector>

#include "harness.h"
#include "msgseq.h"

using msgseq::Entry;
using msgseq::Matches;
using msgseq::posted;
using msgseq::sent;
using msgseq::wparam;

namespace {

const WCHAR kOwnerClass[] = TEXT("MenuOwner");

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  if (message == WM_INITMENUPOPUP || message == WM_COMMAND) msgseq::Record(hwnd, message, wParam, lParam);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class MenuTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    msgseq::g_log.clear();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = kOwnerClass;
    ASSERT_NE(RegisterClassW(&wc), 0);
    owner_ = CreateWindowExW(0, kOwnerClass, TEXT(""), WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, NULL, NULL, NULL,
                             reinterpret_cast<LPVOID>(1));
    ASSERT_NE(owner_, nullptr);
    SetForegroundWindow(owner_);
    msgseq::Pump();
  }
  HWND owner_ = NULL;
};

// The state bits an item has, read back through EnableMenuItem and CheckMenuItem, which answer
// with the state before the change (and are given the same state, so nothing changes).
UINT StateOf(HMENU menu, UINT item, UINT by) {
  const UINT enable = EnableMenuItem(menu, item, by | MF_ENABLED);
  if (enable == 0xFFFFFFFF) return enable;
  EnableMenuItem(menu, item, by | enable);
  const UINT check = CheckMenuItem(menu, item, by | MF_UNCHECKED);
  CheckMenuItem(menu, item, by | check);
  return enable | check;
}

}  // namespace

// Items are added, inserted before another, found by command (in pop-up menus too) or by
// position, and taken out; their states answer with what they were.
TEST_F(MenuTest, ItemsAndTheirStates) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(AppendMenuW(file, MF_STRING, 11, TEXT("&Open")));
  EXPECT_TRUE(AppendMenuW(file, MF_SEPARATOR, 0, NULL));
  EXPECT_TRUE(AppendMenuW(file, MF_STRING | MF_GRAYED, 13, TEXT("E&xit")));
  EXPECT_TRUE(AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), TEXT("&File")));
  EXPECT_TRUE(AppendMenuW(bar, MF_STRING, 20, TEXT("&Help")));
  EXPECT_EQ(GetSubMenu(bar, 0), file);
  EXPECT_EQ(GetSubMenu(bar, 1), nullptr) << "a command has no menu";
  EXPECT_EQ(GetSubMenu(bar, 5), nullptr);

  EXPECT_EQ(StateOf(bar, 13, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED)) << "found inside the pop-up";
  EXPECT_EQ(StateOf(file, 2, MF_BYPOSITION), static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(EnableMenuItem(bar, 13, MF_ENABLED), static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(EnableMenuItem(bar, 13, MF_BYCOMMAND | MF_ENABLED), 0u);
  EXPECT_EQ(CheckMenuItem(bar, 11, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(bar, 11, MF_CHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_EQ(EnableMenuItem(bar, 99, MF_GRAYED), 0xFFFFFFFF) << "no such item";
  EXPECT_EQ(CheckMenuItem(file, 7, MF_BYPOSITION | MF_CHECKED), 0xFFFFFFFF);

  // Inserted before the item named: the grayed item moves up a place.
  EnableMenuItem(file, 13, MF_GRAYED);
  EXPECT_TRUE(InsertMenuW(file, 13, MF_BYCOMMAND | MF_STRING, 12, TEXT("&Save")));
  EXPECT_EQ(StateOf(file, 3, MF_BYPOSITION), static_cast<UINT>(MF_GRAYED));
  EXPECT_TRUE(InsertMenuW(file, 0xFFFFFFFF, MF_BYPOSITION | MF_STRING, 14, TEXT("Last")));
  EXPECT_EQ(StateOf(file, 14, MF_BYCOMMAND), 0u);

  // One of a run of items checked as a radio group, the others cleared; a separator is no choice.
  EXPECT_TRUE(CheckMenuRadioItem(file, 12, 14, 13, MF_BYCOMMAND));
  EXPECT_TRUE(CheckMenuRadioItem(file, 2, 4, 4, MF_BYPOSITION));
  EXPECT_EQ(StateOf(file, 13, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(StateOf(file, 14, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));
  EXPECT_FALSE(CheckMenuRadioItem(file, 0, 2, 1, MF_BYPOSITION));

  EXPECT_TRUE(DeleteMenu(file, 12, MF_BYCOMMAND));
  EXPECT_EQ(StateOf(file, 12, MF_BYCOMMAND), 0xFFFFFFFF);
  EXPECT_FALSE(DeleteMenu(file, 12, MF_BYCOMMAND));
  // RemoveMenu keeps the pop-up menu alive; DeleteMenu would have destroyed it.
  EXPECT_TRUE(RemoveMenu(bar, 0, MF_BYPOSITION));
  EXPECT_NE(StateOf(file, 11, MF_BYCOMMAND), 0xFFFFFFFF);
  EXPECT_EQ(StateOf(bar, 11, MF_BYCOMMAND), 0xFFFFFFFF) << "no longer an item of the bar";
  EXPECT_TRUE(DestroyMenu(file));
  EXPECT_TRUE(DestroyMenu(bar));
}

TEST_F(MenuTest, BadHandlesAreRefused) {
  HMENU menu = CreatePopupMenu();
  ASSERT_TRUE(DestroyMenu(menu));
  const struct {
    const char* what;
    BOOL result;
  } cases[] = {
      {"DestroyMenu", DestroyMenu(menu)},
      {"AppendMenuW", AppendMenuW(menu, MF_STRING, 1, TEXT("x"))},
      {"InsertMenuW", InsertMenuW(menu, 0, MF_BYPOSITION, 1, TEXT("x"))},
      {"DeleteMenu", DeleteMenu(menu, 0, MF_BYPOSITION)},
      {"TrackPopupMenuEx", TrackPopupMenuEx(menu, 0, 0, 0, owner_, NULL)},
  };
  for (const auto& c : cases) EXPECT_FALSE(c.result) << c.what;
  SetLastError(0);
  EXPECT_FALSE(DestroyMenu(menu));
  EXPECT_EQ(GetLastError(), PerPlatform<DWORD>(ERROR_INVALID_MENU_HANDLE, 0));
  EXPECT_EQ(EnableMenuItem(menu, 1, MF_GRAYED), 0xFFFFFFFF);
  EXPECT_EQ(GetSubMenu(menu, 0), nullptr);

  HMENU other = CreatePopupMenu();
  EXPECT_EQ(AppendMenuW(other, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), TEXT("gone")), PerPlatform(FALSE, TRUE))
      << "a pop-up item names a live menu";
  EXPECT_FALSE(TrackPopupMenuEx(other, 0, 0, 0, NULL, NULL)) << "a menu has an owner";
  DestroyMenu(other);
}

// The template's options become the items' states.
TEST_F(MenuTest, AMenuResourceLoads) {
  UNIT_ONLY("the loader's probe module is the unit's");
  HMODULE probe = LoadLibraryW(TEXT("probe.dll"));
  ASSERT_NE(probe, nullptr);
  HMENU bar = LoadMenuW(probe, MAKEINTRESOURCEW(400));
  ASSERT_NE(bar, nullptr);
  HMENU file = GetSubMenu(bar, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(GetSubMenu(bar, 1), nullptr);
  EXPECT_EQ(StateOf(file, 2001, MF_BYCOMMAND), 0u);
  EXPECT_EQ(StateOf(file, 2002, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(StateOf(file, 2003, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(StateOf(bar, 2004, MF_BYCOMMAND), 0u);
  EXPECT_EQ(StateOf(file, 3, MF_BYPOSITION), static_cast<UINT>(MF_CHECKED)) << "the separator holds a place";
  EXPECT_EQ(LoadMenuW(probe, MAKEINTRESOURCEW(999)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_TRUE(DestroyMenu(bar));
  FreeLibrary(probe);
}

// The keys move through the open menu: the owner is told the menu is about to open; Enter chooses,
// Esc closes. The choice is the result with TPM_RETURNCMD, and otherwise a WM_COMMAND posted to
// the owner once the call has returned.
TEST_F(MenuTest, AFloatingMenuFollowsTheKeys) {
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 31, TEXT("One"));
  AppendMenuW(menu, MF_SEPARATOR, 0, NULL);
  AppendMenuW(menu, MF_STRING, 32, TEXT("Two"));
  auto keys = [&](std::vector<WPARAM> list) {
    for (WPARAM key : list) PostMessageW(owner_, WM_KEYDOWN, key, 1);
  };

  keys({VK_DOWN, VK_DOWN, VK_RETURN});
  EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 20, 20, owner_, NULL), 32) << "the separator is passed over";
  keys({VK_DOWN, VK_ESCAPE});
  EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 20, 20, owner_, NULL), 0);
  const std::vector<Entry> returned = {
      {1, WM_INITMENUPOPUP, sent | wparam, reinterpret_cast<WPARAM>(menu)},
      {1, WM_INITMENUPOPUP, sent | wparam, reinterpret_cast<WPARAM>(menu)},
  };
  EXPECT_TRUE(Matches(returned));

  msgseq::g_log.clear();
  keys({VK_DOWN, VK_RETURN});
  EXPECT_TRUE(TrackPopupMenuEx(menu, TPM_LEFTALIGN, 20, 20, owner_, NULL));
  msgseq::Pump();
  const std::vector<Entry> notified = {
      {1, WM_INITMENUPOPUP, sent | wparam, reinterpret_cast<WPARAM>(menu)},
      {1, WM_COMMAND, posted | wparam, MAKEWPARAM(31, 0)},
  };
  EXPECT_TRUE(Matches(notified));
  DestroyMenu(menu);
}

// An accelerator table made by the program turns its keys into commands: WM_COMMAND with 1 in the
// high word of wParam, sent to the window named.
TEST_F(MenuTest, AcceleratorsMadeByTheProgram) {
  ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'S', 41}, {FVIRTKEY, VK_F2, 42}};
  HACCEL table = CreateAcceleratorTableW(entries, 2);
  ASSERT_NE(table, nullptr);
  MSG msg = {owner_, WM_KEYDOWN, VK_F2, 1};
  EXPECT_EQ(TranslateAcceleratorW(owner_, table, &msg), 1);
  msg.wParam = 'S';
  EXPECT_EQ(TranslateAcceleratorW(owner_, table, &msg), 0) << "Ctrl is not down";
  const std::vector<Entry> expected = {{1, WM_COMMAND, sent | wparam, MAKEWPARAM(42, 1)}};
  EXPECT_TRUE(Matches(expected));
  EXPECT_TRUE(DestroyAcceleratorTable(table));
  EXPECT_EQ(CreateAcceleratorTableW(entries, 0), nullptr);
}
