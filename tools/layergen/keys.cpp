#include "keys.h"

#include <stdexcept>
#include <string_view>

#include "keytable.h"

namespace layergen {
namespace {

constexpr DWORD kTerminatorVk = 0xFFFFFFFF;
constexpr int kKeyboardWidth = 462;

// Keys whose face names them instead of showing a character. The labels are the same in both cases
// and on both layers.
struct NamedKey {
  DWORD vk;
  Legend::Kind kind;
  std::u16string_view text;
};
constexpr NamedKey kNamedKeys[] = {
    {8, Legend::Kind::kLabel, u"BS"},      {9, Legend::Kind::kLabel, u"Tab"},
    {13, Legend::Kind::kLabel, u"Enter"},  {16, Legend::Kind::kLabel, u"Shift"},
    {17, Legend::Kind::kLabel, u"ctrl"},   {20, Legend::Kind::kLabel, u"Caps\nLock"},
    {32, Legend::Kind::kBlank, u""},  // the space bar
    {33, Legend::Kind::kLabel, u"pgup"},   {34, Legend::Kind::kLabel, u"pgdn"},
    {37, Legend::Kind::kArrow, u"\u2190"}, {38, Legend::Kind::kArrow, u"\u2191"},
    {39, Legend::Kind::kArrow, u"\u2192"}, {40, Legend::Kind::kArrow, u"\u2193"},
    {45, Legend::Kind::kLabel, u"ins"},    {46, Legend::Kind::kLabel, u"del"},
    {164, Legend::Kind::kLabel, u"Alt"},
};

// The Cyrillic strings skip slot 0 of rows 1 to 3 (Tab, Caps Lock, Shift).
constexpr int kCyrillicFirstSlot[4] = {0, 1, 1, 1};

bool Printable(DWORD ch) { return ch >= 0x21 && ch <= 0x7E; }

// The keyboard recognises its language key by its place: left edge 33 in the row that starts at 128.
bool IsLanguageKey(const KeyCell& key) { return key.left == 33 && key.top == 128; }

const KeyRecord& Record(const KeyCell& key) { return g_KeyTable[key.row][key.slot]; }

std::u16string_view CyrillicRow(int index) {
  const WCHAR* row = g_CyrillicRows[index];
  return row ? std::u16string_view(row) : std::u16string_view();
}

std::string Where(const KeyCell& key) { return "row " + std::to_string(key.row) + " slot " + std::to_string(key.slot); }

}  // namespace

std::vector<KeyCell> ReadKeyTable() {
  std::vector<KeyCell> keys;
  for (int row = 0; row < KEY_ROWS; ++row) {
    const int top = g_RowEdges[row], bottom = g_RowEdges[row + 1];
    if (bottom <= top) throw std::runtime_error("key table: row edges do not increase at row " + std::to_string(row));
    int slot = 0;
    while (slot < KEY_SLOTS && g_KeyTable[row][slot].vk != kTerminatorVk) ++slot;
    if (slot == KEY_SLOTS) throw std::runtime_error("key table: row " + std::to_string(row) + " has no terminator");
    if (g_KeyTable[row][slot].xLeft != kKeyboardWidth)
      throw std::runtime_error("key table: row " + std::to_string(row) + " does not end at x 462");
    for (int s = 0; s < slot; ++s) {
      KeyCell key{row, s, g_KeyTable[row][s].xLeft, top, g_KeyTable[row][s + 1].xLeft, bottom};
      if (key.left < 0 || key.right <= key.left) throw std::runtime_error("key table: " + Where(key) + " has no width");
      keys.push_back(key);
    }
  }
  return keys;
}

Legend LegendFor(const KeyCell& key, Layer layer, Case which, std::vector<std::string>* warnings) {
  const bool upper = which == Case::kUpper;
  if (IsLanguageKey(key)) return {Legend::Kind::kLabel, layer == Layer::kLatin ? u"Rus" : u"Eng"};

  if (layer == Layer::kCyrillic && key.row < 4) {
    const int index = key.slot - kCyrillicFirstSlot[key.row];
    const std::u16string_view chars = CyrillicRow(key.row + (upper ? 4 : 0));
    if (index >= 0 && static_cast<size_t>(index) < chars.size())
      return {Legend::Kind::kCharacter, std::u16string(1, chars[index])};
  }

  const KeyRecord& record = Record(key);
  if (Printable(record.chNormal)) {
    const DWORD ch = upper && Printable(record.chShifted) ? record.chShifted : record.chNormal;
    return {Legend::Kind::kCharacter, std::u16string(1, static_cast<char16_t>(ch))};
  }

  // A key that repeats the virtual key of its left neighbour is a second face of that key (the blank
  // one beside the up arrow); its face stays empty.
  if (key.slot > 0 && g_KeyTable[key.row][key.slot - 1].vk == record.vk) return {};

  for (const NamedKey& named : kNamedKeys)
    if (named.vk == record.vk) return {named.kind, std::u16string(named.text)};

  if (warnings) warnings->push_back("no legend for virtual key " + std::to_string(record.vk) + " at " + Where(key));
  return {};
}

}  // namespace layergen
