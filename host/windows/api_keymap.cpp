// Exported calls: MapVirtualKeyW, from the scan codes of the unit's keyboard (a US layout, the
// codes of the PC keyboard's first set) and the characters TranslateMessage makes of its keys.
#include "wince.h"
#include "windows/core.h"

using namespace unit;
using namespace unit::windows;

namespace {

struct KeyScan {
  BYTE vk;
  BYTE scan;
};

// Each key once; where two keys share a code (the left and right Shift of VK_SHIFT), the left one
// comes first, so that the code alone maps to it.
constexpr KeyScan kScans[] = {
    {VK_ESCAPE, 0x01}, {'1', 0x02}, {'2', 0x03}, {'3', 0x04}, {'4', 0x05}, {'5', 0x06}, {'6', 0x07},
    {'7', 0x08}, {'8', 0x09}, {'9', 0x0A}, {'0', 0x0B}, {VK_OEM_MINUS, 0x0C}, {VK_OEM_PLUS, 0x0D},
    {VK_BACK, 0x0E}, {VK_TAB, 0x0F}, {'Q', 0x10}, {'W', 0x11}, {'E', 0x12}, {'R', 0x13}, {'T', 0x14},
    {'Y', 0x15}, {'U', 0x16}, {'I', 0x17}, {'O', 0x18}, {'P', 0x19}, {VK_OEM_4, 0x1A}, {VK_OEM_6, 0x1B},
    {VK_RETURN, 0x1C}, {VK_LCONTROL, 0x1D}, {'A', 0x1E}, {'S', 0x1F}, {'D', 0x20}, {'F', 0x21}, {'G', 0x22},
    {'H', 0x23}, {'J', 0x24}, {'K', 0x25}, {'L', 0x26}, {VK_OEM_1, 0x27}, {VK_OEM_7, 0x28}, {VK_OEM_3, 0x29},
    {VK_LSHIFT, 0x2A}, {VK_OEM_5, 0x2B}, {'Z', 0x2C}, {'X', 0x2D}, {'C', 0x2E}, {'V', 0x2F}, {'B', 0x30},
    {'N', 0x31}, {'M', 0x32}, {VK_OEM_COMMA, 0x33}, {VK_OEM_PERIOD, 0x34}, {VK_OEM_2, 0x35}, {VK_RSHIFT, 0x36},
    {VK_LMENU, 0x38}, {VK_SPACE, 0x39}, {VK_CAPITAL, 0x3A}, {0x70, 0x3B}, {0x71, 0x3C}, {0x72, 0x3D},
    {0x73, 0x3E}, {0x74, 0x3F}, {0x75, 0x40}, {0x76, 0x41}, {0x77, 0x42}, {0x78, 0x43}, {0x79, 0x44},
    {VK_HOME, 0x47}, {VK_UP, 0x48}, {VK_PRIOR, 0x49}, {VK_LEFT, 0x4B}, {VK_RIGHT, 0x4D}, {VK_END, 0x4F},
    {VK_DOWN, 0x50}, {VK_NEXT, 0x51}, {VK_INSERT, 0x52}, {VK_DELETE, 0x53}, {0x7A, 0x57}, {0x7B, 0x58},
    // The right-hand Ctrl and Alt send the left-hand codes with the extended prefix.
    {VK_RCONTROL, 0x1D}, {VK_RMENU, 0x38},
};

// The key that stands for both of a left and right pair.
BYTE Unsided(BYTE vk) {
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
      return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
      return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
      return VK_MENU;
    default:
      return vk;
  }
}

UINT ScanOf(UINT vk) {
  // A key that does not tell left from right maps to the left-hand key's code.
  if (vk == VK_SHIFT) vk = VK_LSHIFT;
  if (vk == VK_CONTROL) vk = VK_LCONTROL;
  if (vk == VK_MENU) vk = VK_LMENU;
  for (const KeyScan& key : kScans)
    if (key.vk == vk) return key.scan;
  return 0;
}

UINT KeyOf(UINT scan, bool sided) {
  for (const KeyScan& key : kScans)
    if (key.scan == scan) return sided ? key.vk : Unsided(key.vk);
  return 0;
}

}  // namespace

extern "C" {

UINT WINAPI MapVirtualKeyW(UINT uCode, UINT uMapType) {
  UNIT_CALL("MapVirtualKeyW");
  switch (uMapType) {
    case MAPVK_VK_TO_VSC:
      return ScanOf(uCode);
    case MAPVK_VSC_TO_VK:
      return KeyOf(uCode, false);
    case MAPVK_VSC_TO_VK_EX:
      return KeyOf(uCode, true);
    case MAPVK_VK_TO_CHAR: {
      // The character of the key with no shift state; a letter as its capital, as the key is
      // labelled.
      if (uCode > 0xFF) return 0;
      if (uCode >= 'A' && uCode <= 'Z') return uCode;
      KeyState none{};
      return CharacterOf(none, static_cast<BYTE>(uCode));
    }
    default:
      return 0;
  }
}

}  // extern "C"
