// The keys of the on-screen keyboard as a script names them (`tap key-a`, `tap shift`) and the
// keys that make a character (`type "text"`), from the keyboard's own layout table.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "script/script.h"

namespace unitsim {

struct KeyInfo {
  std::string_view name;   // "key-q"
  std::string_view alias;  // "shift" for the keys that make no character; empty for the others
  int row = 0, slot = 0;   // in the keyboard's layout
  Point offset;            // the key's middle from the keyboard's top-left
};

// The keyboard docked at the bottom of the 800 x 480 screen has its top-left here.
inline constexpr Point kDockedKeyboard = {0, 319};

std::span<const KeyInfo> Keys();
// By "key-q" or an alias ("shift", "lang"), without case; null when there is no such key.
const KeyInfo* KeyByName(std::string_view name);
const KeyInfo& ShiftKey();
const KeyInfo& CapsLockKey();
const KeyInfo& LanguageKey();
const KeyInfo& CtrlKey();
const KeyInfo& AltKey();

// The key that makes `c` on a layer, and whether it needs the shifted case (Shift or Caps Lock).
struct Keystroke {
  const KeyInfo* key = nullptr;
  bool shifted = false;
  bool eitherCase = false;  // the key makes `c` in both cases (space, Enter, Backspace, Tab)
};
std::optional<Keystroke> KeystrokeFor(char16_t c, bool cyrillic);
// Whether some layer of the keyboard makes `c`.
bool KeyboardMakes(char16_t c);

}  // namespace unitsim
