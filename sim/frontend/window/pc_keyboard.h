// The PC keyboard in the typing mode of `unitsim interactive`: which virtual key of the unit a PC
// key is (by its place on the keyboard, whatever the PC's own layout) and the characters of the
// unit's Cyrillic layer.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

namespace unitsim {

// The unit's virtual key for a PC key; none for keys the unit has no key for.
std::optional<uint8_t> UnitKeyOf(SDL_Scancode scancode);

// The character a key gives on the keyboard's Cyrillic layer (the letters of the Russian layout on
// the places of the Latin letters), or 0 where the key types as on the Latin layer.
char16_t CyrillicOf(uint8_t vk, bool shifted);

}  // namespace unitsim
