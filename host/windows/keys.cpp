// The key state and the characters that TranslateMessage makes of key-downs (a US layout).
#include "windows/core.h"

namespace unit::windows {
namespace {

struct KeyChars {
  BYTE vk;
  WCHAR normal;
  WCHAR shifted;
};

// Keys whose character does not follow from the key's own code.
constexpr KeyChars kKeyChars[] = {
    {VK_BACK, 0x08, 0x08},      {VK_TAB, 0x09, 0x09},        {VK_RETURN, 0x0D, 0x0D},   {VK_ESCAPE, 0x1B, 0x1B},
    {VK_SPACE, u' ', u' '},     {VK_OEM_1, u';', u':'},      {VK_OEM_PLUS, u'=', u'+'}, {VK_OEM_COMMA, u',', u'<'},
    {VK_OEM_MINUS, u'-', u'_'}, {VK_OEM_PERIOD, u'.', u'>'}, {VK_OEM_2, u'/', u'?'},    {VK_OEM_3, u'`', u'~'},
    {VK_OEM_4, u'[', u'{'},     {VK_OEM_5, u'\\', u'|'},     {VK_OEM_6, u']', u'}'},    {VK_OEM_7, u'\'', u'"'},
};

constexpr char16_t kShiftedDigits[] = u")!@#$%^&*(";

}  // namespace

Window* KeyTarget() {
  WindowManager& wm = Manager();
  Window* foreground = wm.foreground;
  if (!foreground || foreground->destroying || !foreground->thread) return nullptr;
  ThreadState& state = wm.StateOf(*foreground->thread);
  if (state.focus && !state.focus->destroying) return state.focus;
  return foreground;
}

void SetKeyDown(KeyState& keys, BYTE vk, bool down) {
  auto set = [&](BYTE key) {
    const bool was = (keys[key] & 0x80) != 0;
    if (down && !was) keys[key] ^= 0x01;  // each press toggles (Caps Lock's light)
    keys[key] = static_cast<uint8_t>((keys[key] & 0x01) | (down ? 0x80 : 0));
  };
  set(vk);
  // The left and right keys also move the key that stands for both.
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) set(VK_SHIFT);
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) set(VK_CONTROL);
  if (vk == VK_LMENU || vk == VK_RMENU) set(VK_MENU);
}

WCHAR CharacterOf(const KeyState& keys, BYTE vk) {
  const bool shift = (keys[VK_SHIFT] & 0x80) != 0;
  const bool control = (keys[VK_CONTROL] & 0x80) != 0;
  const bool caps = (keys[VK_CAPITAL] & 0x01) != 0;
  if (vk >= 'A' && vk <= 'Z') {
    if (control) return static_cast<WCHAR>(vk - 'A' + 1);
    return static_cast<WCHAR>(shift != caps ? vk : vk - 'A' + 'a');
  }
  if (control) return 0;
  if (vk >= '0' && vk <= '9') return shift ? kShiftedDigits[vk - '0'] : static_cast<WCHAR>(vk);
  for (const KeyChars& key : kKeyChars)
    if (key.vk == vk) return shift ? key.shifted : key.normal;
  return 0;
}

}  // namespace unit::windows
