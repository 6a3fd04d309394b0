// Menus as kernel objects, and the MENU resource's template.
#include "windows/menus/menu.h"

namespace unit::windows {

std::shared_ptr<Menu> ResolveMenu(HMENU handle) {
  auto menu = Resolve<Menu>(handle, ObjectType::Menu);
  if (!menu) SetError(ERROR_INVALID_MENU_HANDLE);
  return menu;
}

HMENU MakeMenu(bool popup) {
  auto menu = std::make_shared<Menu>(popup);
  menu->handle = static_cast<HMENU>(MakeHandle(menu));
  return menu->handle;
}

void DestroyMenuTree(Menu& menu) {
  for (MenuItem& item : menu.items)
    if (item.popup) DestroyMenuTree(*item.popup);
  if (menu.handle) TheKernel().handles().Remove(ToValue(menu.handle));
  menu.handle = nullptr;
}

namespace {

// Menus nest no deeper than a person could follow, so a search never runs away.
constexpr int kMaxDepth = 16;

ItemPlace FindCommand(Menu& menu, UINT id, int depth) {
  if (depth > kMaxDepth) return {};
  for (size_t i = 0; i < menu.items.size(); ++i) {
    MenuItem& item = menu.items[i];
    if (item.popup) {
      if (ItemPlace inner = FindCommand(*item.popup, id, depth + 1); inner.menu) return inner;
    } else if (!item.separator() && item.id == id) {
      return {&menu, i};
    }
  }
  return {};
}

struct TemplateReader {
  std::span<const uint8_t> data;
  size_t at = 0;
  bool bad = false;

  uint16_t Word() {
    if (at + 2 > data.size()) {
      bad = true;
      return 0;
    }
    const uint16_t value = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
    at += 2;
    return value;
  }
  std::u16string Text() {
    std::u16string text;
    for (uint16_t unit = Word(); unit && !bad; unit = Word()) text.push_back(static_cast<char16_t>(unit));
    return text;
  }
  // Items up to and with the one marked MF_END (0x80).
  bool Items(Menu& menu, int depth) {
    if (depth > kMaxDepth) return false;
    for (;;) {
      const uint16_t flags = Word();
      MenuItem item;
      item.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_MENUBARBREAK | MF_MENUBREAK);
      if (!(flags & MF_POPUP)) item.id = Word();
      item.text = Text();
      if (bad) return false;
      if (!(flags & MF_POPUP) && item.id == 0 && item.text.empty() && !(flags & ~0x80)) item.flags |= MF_SEPARATOR;
      if (flags & MF_POPUP) {
        item.popupHandle = MakeMenu(true);
        item.popup = ResolveMenu(item.popupHandle);
        if (!Items(*item.popup, depth + 1)) {
          menu.items.push_back(std::move(item));
          return false;
        }
      }
      menu.items.push_back(std::move(item));
      if (flags & 0x80) return true;
    }
  }
};

}  // namespace

ItemPlace FindItem(Menu& menu, UINT position, UINT flags) {
  if (flags & MF_BYPOSITION) return position < menu.items.size() ? ItemPlace{&menu, position} : ItemPlace{};
  return FindCommand(menu, position, 0);
}

HMENU MenuFromTemplate(std::span<const uint8_t> data) {
  TemplateReader reader{data};
  const uint16_t version = reader.Word();
  const uint16_t headerSize = reader.Word();
  HMENU handle = MakeMenu(false);
  auto menu = ResolveMenu(handle);
  reader.at += headerSize;
  if (reader.bad || version != 0 || !reader.Items(*menu, 0)) {
    DestroyMenuTree(*menu);
    return nullptr;
  }
  return handle;
}

std::u16string ItemLabel(std::u16string_view text) {
  std::u16string label;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    label.push_back(text[i]);
  }
  return label;
}

}  // namespace unit::windows
