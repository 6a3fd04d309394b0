// A text picture: a palette of up to 16 colours, each named by one character, and one or more
// images drawn with those characters, one text row per pixel row.
//
//   # comment
//   colour K 000000 black        one line per palette entry, in palette order
//   transparent .                the character of see-through pixels
//   image 32 32                  followed by 32 rows of 32 characters
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace iconpack {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
};

// One pixel of an image: an index into the palette, or see-through.
struct Pixel {
  uint8_t index = 0;
  bool transparent = false;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;  // row by row, top row first

  const Pixel& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct Picture {
  std::vector<Rgb> palette;
  std::vector<Image> images;
};

struct ParseError {
  int line = 0;  // 1-based; 0 when the error concerns the whole text
  std::string message;
};

inline constexpr size_t kMaxColours = 16;
inline constexpr int kMaxImageSize = 256;

std::variant<Picture, ParseError> ParsePicture(std::string_view text);

}  // namespace iconpack
