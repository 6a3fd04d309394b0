// The pop-up menu on the screen: TrackPopupMenuEx and the command bar's menus open a menu here and
// follow the pen and the keys in a loop of their own on the calling thread until an item is
// chosen or the menu is closed.
#pragma once

#include <memory>

#include "windows/menus/menu.h"

namespace unit::windows {

struct TrackRequest {
  std::shared_ptr<Menu> menu;
  UINT flags = 0;      // TPM_ alignment and TPM_NONOTIFY
  POINT at{};          // screen coordinates
  HWND owner = nullptr;
  RECT exclude{};      // an area the menu should not cover (empty: none)
  int index = 0;       // the menu's place in a menu bar, for WM_INITMENUPOPUP
};

// Shows the menu and runs its loop; the identifier of the item chosen, or 0 when the menu was
// closed without a choice (a tap outside it, Esc, the thread asked to end).
UINT TrackMenu(const TrackRequest& request);

// The menu being tracked on the calling thread, for a test or the front end: the item rectangles
// of its uppermost level on the screen. Empty when none is open.
struct OpenMenu {
  HWND window = nullptr;
  std::vector<RECT> items;
};
OpenMenu CurrentMenu();

}  // namespace unit::windows
