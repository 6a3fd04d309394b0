// Menus as kernel objects: a list of items, each a command, a separator or a pop-up menu of its
// own. A menu is a handle of the process that made it; a pop-up menu that is an item of another
// goes when that one is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "wince.h"

namespace unit::windows {

class Menu;

// The item's state and type flags as the MF_ values name them; a radio check (CheckMenuRadioItem)
// is kept beside them.
constexpr UINT kRadioCheck = 0x00000200;
constexpr UINT kItemStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | kRadioCheck;

struct MenuItem {
  UINT flags = 0;  // MF_SEPARATOR, MF_POPUP, MF_GRAYED, MF_CHECKED, ...
  UINT id = 0;
  std::u16string text;
  std::shared_ptr<Menu> popup;
  HMENU popupHandle = nullptr;

  bool separator() const { return (flags & MF_SEPARATOR) != 0; }
  bool enabled() const { return (flags & (MF_GRAYED | MF_DISABLED)) == 0; }
};

class Menu final : public Object {
 public:
  explicit Menu(bool popup) : Object(ObjectType::Menu), popup_(popup) {}
  bool popup() const { return popup_; }
  std::vector<MenuItem> items;
  HMENU handle = nullptr;

 private:
  bool popup_;
};

// The menu behind a handle of the calling process; null with ERROR_INVALID_MENU_HANDLE.
std::shared_ptr<Menu> ResolveMenu(HMENU handle);
// A new menu and its handle.
HMENU MakeMenu(bool popup);
// Destroys the menu's handle and those of its pop-up menus.
void DestroyMenuTree(Menu& menu);

// Where an item lies: by position in `menu`, or by command anywhere in it and its pop-up menus.
struct ItemPlace {
  Menu* menu = nullptr;
  size_t index = 0;
  MenuItem* item() const { return &menu->items[index]; }
};
ItemPlace FindItem(Menu& menu, UINT position, UINT flags);

// A menu from the plain template of a MENU resource; null when the template is malformed.
HMENU MenuFromTemplate(std::span<const uint8_t> data);

// The text of an item without its '&' marks (a doubled one stands for itself), and the character
// after the first single one (0 when there is none).
std::u16string ItemLabel(std::u16string_view text);

}  // namespace unit::windows
