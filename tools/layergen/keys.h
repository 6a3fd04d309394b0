// The keyboard's own key table, read as the images need it: where every key lies and what its face
// shows on each layer and in each case.
#pragma once

#include <string>
#include <vector>

namespace layergen {

enum class Layer { kLatin, kCyrillic };
enum class Case { kLower, kUpper };

// One key rectangle as the keyboard's hit test computes it: right and bottom are the next key's
// left edge and the next row's top edge.
struct KeyCell {
  int row = 0;
  int slot = 0;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct Legend {
  enum class Kind {
    kBlank,
    kCharacter,  // the character the key types
    kLabel,      // a name such as "Enter"; a '\n' breaks it into lines
    kArrow,      // a cursor key, shown as an arrow glyph
  };
  Kind kind = Kind::kBlank;
  std::u16string text;
  bool operator==(const Legend&) const = default;
};

// The keys of the table in the keyboard's walking order (rows 0 to 4, slots from 0 to the one before
// the row's terminator). Throws when the table is not laid out as the keyboard expects, so that a
// broken table stops the build rather than yielding images that do not match it.
std::vector<KeyCell> ReadKeyTable();

// Warnings about keys that the legend rules do not know; they are drawn blank.
Legend LegendFor(const KeyCell& key, Layer layer, Case which, std::vector<std::string>* warnings = nullptr);

}  // namespace layergen
