// Exported calls: menus and their items.
#include "kernel/text.h"
#include "windows/menus/menu.h"
#include "windows/menus/tracking.h"

using namespace unit;
using namespace unit::windows;

namespace {

// The new item an AppendMenuW or InsertMenuW describes; false with ERROR_INVALID_PARAMETER when
// it names a pop-up menu that is not one, or one that is already an item.
bool MakeItem(UINT flags, UINT_PTR idNewItem, LPCWSTR newItem, MenuItem& item) {
  item.flags = flags & (MF_SEPARATOR | MF_POPUP | MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK |
                        MF_MENUBREAK | MF_OWNERDRAW);
  if (flags & MF_POPUP) {
    item.popup = ResolveMenu(reinterpret_cast<HMENU>(idNewItem));
    if (!item.popup) return false;
    item.popupHandle = reinterpret_cast<HMENU>(idNewItem);
  } else {
    item.id = static_cast<UINT>(idNewItem);
  }
  if (!(flags & MF_SEPARATOR) && !(flags & MF_OWNERDRAW)) {
    if (!newItem) {
      SetError(ERROR_INVALID_PARAMETER);
      return false;
    }
    item.text = std::u16string(View(newItem));
  }
  return true;
}

ItemPlace Find(HMENU hMenu, UINT position, UINT flags, std::shared_ptr<Menu>& menu) {
  menu = ResolveMenu(hMenu);
  if (!menu) return {};
  ItemPlace place = FindItem(*menu, position, flags);
  if (!place.menu) SetError(ERROR_MENU_ITEM_NOT_FOUND);
  return place;
}

BOOL Take(HMENU hMenu, UINT position, UINT flags, bool destroy) {
  std::shared_ptr<Menu> menu;
  ItemPlace place = Find(hMenu, position, flags, menu);
  if (!place.menu) return FALSE;
  std::shared_ptr<Menu> popup = place.item()->popup;
  place.menu->items.erase(place.menu->items.begin() + static_cast<ptrdiff_t>(place.index));
  if (destroy && popup) DestroyMenuTree(*popup);
  return TRUE;
}

}  // namespace

extern "C" {

HMENU WINAPI CreateMenu(void) {
  UNIT_CALL("CreateMenu");
  return MakeMenu(false);
}

HMENU WINAPI CreatePopupMenu(void) {
  UNIT_CALL("CreatePopupMenu");
  return MakeMenu(true);
}

BOOL WINAPI DestroyMenu(HMENU hMenu) {
  UNIT_CALL("DestroyMenu");
  auto menu = ResolveMenu(hMenu);
  if (!menu) return FALSE;
  DestroyMenuTree(*menu);
  return TRUE;
}

BOOL WINAPI InsertMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  UNIT_CALL("InsertMenuW");
  auto menu = ResolveMenu(hMenu);
  if (!menu) return FALSE;
  MenuItem item;
  if (!MakeItem(uFlags, uIDNewItem, lpNewItem, item)) return FALSE;
  if (item.popup == menu) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Before the item named, or at the end when there is none (position -1 among them).
  Menu* into = menu.get();
  size_t at = menu->items.size();
  if (ItemPlace place = FindItem(*menu, uPosition, uFlags); place.menu) {
    into = place.menu;
    at = place.index;
  } else if (!(uFlags & MF_BYPOSITION)) {
    SetError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  into->items.insert(into->items.begin() + static_cast<ptrdiff_t>(at), std::move(item));
  return TRUE;
}

BOOL WINAPI AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  UNIT_CALL("AppendMenuW");
  return InsertMenuW(hMenu, 0xFFFFFFFF, (uFlags | MF_BYPOSITION), uIDNewItem, lpNewItem);
}

BOOL WINAPI DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
  UNIT_CALL("DeleteMenu");
  return Take(hMenu, uPosition, uFlags, true);
}

BOOL WINAPI RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
  UNIT_CALL("RemoveMenu");
  return Take(hMenu, uPosition, uFlags, false);
}

UINT WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
  UNIT_CALL("EnableMenuItem");
  std::shared_ptr<Menu> menu;
  ItemPlace place = Find(hMenu, uIDEnableItem, uEnable, menu);
  if (!place.menu) return 0xFFFFFFFF;
  MenuItem& item = *place.item();
  const UINT previous = item.flags & (MF_GRAYED | MF_DISABLED);
  item.flags = (item.flags & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
  return previous;
}

DWORD WINAPI CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
  UNIT_CALL("CheckMenuItem");
  std::shared_ptr<Menu> menu;
  ItemPlace place = Find(hMenu, uIDCheckItem, uCheck, menu);
  if (!place.menu) return 0xFFFFFFFF;
  MenuItem& item = *place.item();
  const DWORD previous = item.flags & MF_CHECKED;
  item.flags = (item.flags & ~(MF_CHECKED | kRadioCheck)) | (uCheck & MF_CHECKED);
  return previous;
}

BOOL WINAPI CheckMenuRadioItem(HMENU hMenu, UINT idFirst, UINT idLast, UINT idCheck, UINT uFlags) {
  UNIT_CALL("CheckMenuRadioItem");
  std::shared_ptr<Menu> menu;
  ItemPlace first = Find(hMenu, idFirst, uFlags, menu);
  if (!first.menu) return FALSE;
  ItemPlace last = FindItem(*menu, idLast, uFlags);
  ItemPlace check = FindItem(*menu, idCheck, uFlags);
  // The range is a run of items of one menu, and the item to check lies in it.
  if (!last.menu || last.menu != first.menu || check.menu != first.menu || last.index < first.index ||
      check.index < first.index || check.index > last.index || check.item()->separator()) {
    SetError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  for (size_t i = first.index; i <= last.index; ++i) {
    MenuItem& item = first.menu->items[i];
    item.flags &= ~(MF_CHECKED | kRadioCheck);
    if (i == check.index) item.flags |= MF_CHECKED | kRadioCheck;
  }
  return TRUE;
}

HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos) {
  UNIT_CALL("GetSubMenu");
  auto menu = ResolveMenu(hMenu);
  if (!menu) return nullptr;
  if (nPos < 0 || static_cast<size_t>(nPos) >= menu->items.size()) return nullptr;
  const MenuItem& item = menu->items[static_cast<size_t>(nPos)];
  return item.popup ? item.popupHandle : nullptr;
}

HMENU WINAPI LoadMenuW(HINSTANCE hInstance, LPCWSTR lpMenuName) {
  UNIT_CALL("LoadMenuW");
  HRSRC found = FindResourceW(hInstance, lpMenuName, RT_MENU);
  if (!found) return nullptr;
  auto* data = static_cast<const uint8_t*>(LoadResource(hInstance, found));
  const DWORD size = SizeofResource(hInstance, found);
  HMENU menu = data ? MenuFromTemplate(std::span<const uint8_t>(data, size)) : nullptr;
  if (!menu) SetError(ERROR_RESOURCE_DATA_NOT_FOUND);
  return menu;
}

BOOL WINAPI TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hWnd, LPTPMPARAMS lptpm) {
  UNIT_CALL("TrackPopupMenuEx");
  auto menu = ResolveMenu(hMenu);
  if (!menu) return FALSE;
  if (!IsWindow(hWnd)) {
    SetError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (lptpm && lptpm->cbSize != sizeof(TPMPARAMS)) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  TrackRequest request;
  request.menu = menu;
  request.flags = uFlags;
  request.at = POINT{x, y};
  request.owner = hWnd;
  if (lptpm) request.exclude = lptpm->rcExclude;
  const UINT chosen = TrackMenu(request);
  if (uFlags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (chosen && !(uFlags & TPM_NONOTIFY)) PostMessageW(hWnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return TRUE;
}

}  // extern "C"
