// The on-screen keyboard's keys by their script names and the keys that type each character, built
// from the keyboard's layout table.
#include "script/keyboard_keys.h"

#include <cctype>

#include "keytable.h"

namespace unitsim {

namespace {

struct Named {
  std::string_view name;
  std::string_view alias;
};

// Row by row as the layout table has them.
constexpr Named kNames[KEY_ROWS][KEY_SLOTS] = {
    {{"key-grave", ""},
     {"key-1", ""},
     {"key-2", ""},
     {"key-3", ""},
     {"key-4", ""},
     {"key-5", ""},
     {"key-6", ""},
     {"key-7", ""},
     {"key-8", ""},
     {"key-9", ""},
     {"key-0", ""},
     {"key-minus", ""},
     {"key-equals", ""},
     {"key-backspace", "backspace"}},
    {{"key-tab", "tab"},
     {"key-q", ""},
     {"key-w", ""},
     {"key-e", ""},
     {"key-r", ""},
     {"key-t", ""},
     {"key-y", ""},
     {"key-u", ""},
     {"key-i", ""},
     {"key-o", ""},
     {"key-p", ""},
     {"key-lbracket", ""},
     {"key-rbracket", ""},
     {"key-backslash", ""}},
    {{"key-caps", "caps"},
     {"key-a", ""},
     {"key-s", ""},
     {"key-d", ""},
     {"key-f", ""},
     {"key-g", ""},
     {"key-h", ""},
     {"key-j", ""},
     {"key-k", ""},
     {"key-l", ""},
     {"key-semicolon", ""},
     {"key-quote", ""},
     {"key-enter", "enter"}},
    {{"key-shift", "shift"},
     {"key-z", ""},
     {"key-x", ""},
     {"key-c", ""},
     {"key-v", ""},
     {"key-b", ""},
     {"key-n", ""},
     {"key-m", ""},
     {"key-comma", ""},
     {"key-period", ""},
     {"key-slash", ""},
     {"key-up", "up"},
     {"key-blank", "blank"},
     {"key-pgup", "pgup"}},
    {{"key-ctrl", "ctrl"},
     {"key-lang", "lang"},
     {"key-alt", "alt"},
     {"key-space", "space"},
     {"key-ins", "ins"},
     {"key-del", "del"},
     {"key-left", "left"},
     {"key-down", "down"},
     {"key-right", "right"},
     {"key-pgdn", "pgdn"}},
};

std::vector<KeyInfo> MakeKeys() {
  std::vector<KeyInfo> keys;
  for (int row = 0; row < KEY_ROWS; ++row) {
    for (int slot = 0; g_KeyTable[row][slot].vk != KEY_TERMINATOR; ++slot) {
      KeyInfo key;
      key.name = kNames[row][slot].name;
      key.alias = kNames[row][slot].alias;
      key.row = row;
      key.slot = slot;
      // A key reaches from its left edge to the next key's.
      key.offset = Point{(g_KeyTable[row][slot].xLeft + g_KeyTable[row][slot + 1].xLeft) / 2,
                         (g_RowEdges[row] + g_RowEdges[row + 1]) / 2};
      keys.push_back(key);
    }
  }
  return keys;
}

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

const KeyInfo& ByName(std::string_view name) { return *KeyByName(name); }

// Keys whose shifted character goes out as a character on the Cyrillic layer as well.
bool CyrillicExempt(const KeyRecord& key) { return key.vk == 32 || key.vk == 8 || key.vk == 13 || key.vk == 9; }

// The Cyrillic character of a key, or 0. Row 0 starts at slot 0; rows 1 to 3 begin with Tab,
// Caps Lock or Shift.
char16_t CyrillicChar(const KeyInfo& key, bool upper) {
  if (key.row > 3) return 0;
  const int index = key.row == 0 ? key.slot : key.slot - 1;
  if (index < 0) return 0;
  const WCHAR* text = g_CyrillicRows[upper ? key.row + 4 : key.row];
  for (int i = 0; text[i]; ++i)
    if (i == index) return text[i];
  return 0;
}

}  // namespace

std::span<const KeyInfo> Keys() {
  static const std::vector<KeyInfo> kKeys = MakeKeys();
  return kKeys;
}

const KeyInfo* KeyByName(std::string_view name) {
  for (const KeyInfo& key : Keys())
    if (SameNoCase(key.name, name) || (!key.alias.empty() && SameNoCase(key.alias, name))) return &key;
  return nullptr;
}

const KeyInfo& ShiftKey() { return ByName("key-shift"); }
const KeyInfo& CapsLockKey() { return ByName("key-caps"); }
const KeyInfo& LanguageKey() { return ByName("key-lang"); }
const KeyInfo& CtrlKey() { return ByName("key-ctrl"); }
const KeyInfo& AltKey() { return ByName("key-alt"); }

std::optional<Keystroke> KeystrokeFor(char16_t c, bool cyrillic) {
  for (const KeyInfo& key : Keys()) {
    const KeyRecord& record = g_KeyTable[key.row][key.slot];
    if (record.flags & KF_SENDVK) continue;
    const bool cyrillicKey = cyrillic && !CyrillicExempt(record) && record.chShifted != 0;
    for (bool upper : {false, true}) {
      const char16_t made =
          cyrillicKey ? CyrillicChar(key, upper) : static_cast<char16_t>(upper ? record.chShifted : record.chNormal);
      if (made == 0 || made != c) continue;
      const char16_t other =
          cyrillicKey ? CyrillicChar(key, !upper) : static_cast<char16_t>(upper ? record.chNormal : record.chShifted);
      return Keystroke{&key, upper, other == c};
    }
  }
  return std::nullopt;
}

bool KeyboardMakes(char16_t c) { return KeystrokeFor(c, false) || KeystrokeFor(c, true); }

}  // namespace unitsim
