#include "script/virtual_keys.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace unitsim {

namespace {

struct Named {
  uint8_t vk;
  const char* name;
};

// Keys other than letters and digits, by the names of the keyboard's keys.
constexpr Named kNames[] = {
    {0x00, "lang"},     {0x08, "backspace"}, {0x09, "tab"},    {0x0D, "enter"},    {0x10, "shift"},
    {0x11, "ctrl"},     {0x12, "alt"},       {0x14, "caps"},   {0x1B, "esc"},      {0x20, "space"},
    {0x21, "page-up"},  {0x22, "page-down"}, {0x23, "end"},    {0x24, "home"},     {0x25, "left"},
    {0x26, "up"},       {0x27, "right"},     {0x28, "down"},   {0x2D, "insert"},   {0x2E, "delete"},
    {0xA4, "left-alt"}, {0xBA, "semicolon"}, {0xBB, "equals"}, {0xBC, "comma"},    {0xBD, "minus"},
    {0xBE, "period"},   {0xBF, "slash"},     {0xC0, "grave"},  {0xDB, "lbracket"}, {0xDC, "backslash"},
    {0xDD, "rbracket"}, {0xDE, "quote"},
};

}  // namespace

std::string VirtualKeyName(uint8_t vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::string(1, static_cast<char>(std::tolower(vk)));
  for (const Named& named : kNames)
    if (named.vk == vk) return named.name;
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", vk);
  return text;
}

std::optional<uint8_t> VirtualKeyByName(const std::string& name) {
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
    return static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(name[0])));
  for (const Named& named : kNames)
    if (name == named.name) return named.vk;
  if (name.starts_with("0x") || name.starts_with("0X")) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(name.data() + 2, name.data() + name.size(), value, 16);
    if (error == std::errc() && end == name.data() + name.size() && name.size() > 2 && value > 0 && value < 256)
      return static_cast<uint8_t>(value);
  }
  return std::nullopt;
}

}  // namespace unitsim
