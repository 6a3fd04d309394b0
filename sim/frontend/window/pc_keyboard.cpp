#include "window/pc_keyboard.h"

namespace unitsim {

namespace {

struct Place {
  SDL_Scancode scancode;
  uint8_t vk;
};

constexpr Place kPlaces[] = {
    {SDL_SCANCODE_BACKSPACE, 0x08}, {SDL_SCANCODE_TAB, 0x09},          {SDL_SCANCODE_RETURN, 0x0D},
    {SDL_SCANCODE_KP_ENTER, 0x0D},  {SDL_SCANCODE_LSHIFT, 0x10},       {SDL_SCANCODE_RSHIFT, 0x10},
    {SDL_SCANCODE_LCTRL, 0x11},     {SDL_SCANCODE_RCTRL, 0x11},        {SDL_SCANCODE_LALT, 0xA4},
    {SDL_SCANCODE_CAPSLOCK, 0x14},  {SDL_SCANCODE_ESCAPE, 0x1B},       {SDL_SCANCODE_SPACE, 0x20},
    {SDL_SCANCODE_PAGEUP, 0x21},    {SDL_SCANCODE_PAGEDOWN, 0x22},     {SDL_SCANCODE_END, 0x23},
    {SDL_SCANCODE_HOME, 0x24},      {SDL_SCANCODE_LEFT, 0x25},         {SDL_SCANCODE_UP, 0x26},
    {SDL_SCANCODE_RIGHT, 0x27},     {SDL_SCANCODE_DOWN, 0x28},         {SDL_SCANCODE_INSERT, 0x2D},
    {SDL_SCANCODE_DELETE, 0x2E},    {SDL_SCANCODE_SEMICOLON, 0xBA},    {SDL_SCANCODE_EQUALS, 0xBB},
    {SDL_SCANCODE_COMMA, 0xBC},     {SDL_SCANCODE_MINUS, 0xBD},        {SDL_SCANCODE_PERIOD, 0xBE},
    {SDL_SCANCODE_SLASH, 0xBF},     {SDL_SCANCODE_GRAVE, 0xC0},        {SDL_SCANCODE_LEFTBRACKET, 0xDB},
    {SDL_SCANCODE_BACKSLASH, 0xDC}, {SDL_SCANCODE_RIGHTBRACKET, 0xDD}, {SDL_SCANCODE_APOSTROPHE, 0xDE},
};

// The Russian layout on the Latin keys, lower and upper case.
struct Cyrillic {
  uint8_t vk;
  char16_t lower, upper;
};

constexpr Cyrillic kCyrillic[] = {
    {'Q', u'й', u'Й'},  {'W', u'ц', u'Ц'},  {'E', u'у', u'У'},  {'R', u'к', u'К'}, {'T', u'е', u'Е'},
    {'Y', u'н', u'Н'},  {'U', u'г', u'Г'},  {'I', u'ш', u'Ш'},  {'O', u'щ', u'Щ'}, {'P', u'з', u'З'},
    {0xDB, u'х', u'Х'}, {0xDD, u'ъ', u'Ъ'}, {'A', u'ф', u'Ф'},  {'S', u'ы', u'Ы'}, {'D', u'в', u'В'},
    {'F', u'а', u'А'},  {'G', u'п', u'П'},  {'H', u'р', u'Р'},  {'J', u'о', u'О'}, {'K', u'л', u'Л'},
    {'L', u'д', u'Д'},  {0xBA, u'ж', u'Ж'}, {0xDE, u'э', u'Э'}, {'Z', u'я', u'Я'}, {'X', u'ч', u'Ч'},
    {'C', u'с', u'С'},  {'V', u'м', u'М'},  {'B', u'и', u'И'},  {'N', u'т', u'Т'}, {'M', u'ь', u'Ь'},
    {0xBC, u'б', u'Б'}, {0xBE, u'ю', u'Ю'}, {0xC0, u'ё', u'Ё'},
};

}  // namespace

std::optional<uint8_t> UnitKeyOf(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return static_cast<uint8_t>('A' + (scancode - SDL_SCANCODE_A));
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    return static_cast<uint8_t>('1' + (scancode - SDL_SCANCODE_1));
  if (scancode == SDL_SCANCODE_0) return static_cast<uint8_t>('0');
  for (const Place& place : kPlaces)
    if (place.scancode == scancode) return place.vk;
  return std::nullopt;
}

char16_t CyrillicOf(uint8_t vk, bool shifted) {
  for (const Cyrillic& key : kCyrillic)
    if (key.vk == vk) return shifted ? key.upper : key.lower;
  return 0;
}

}  // namespace unitsim
