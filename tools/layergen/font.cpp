/*
 * Renders text by laying glyphs along a pen position and merging them into one cropped mask. A run
 * passes through three stages: UTF-16 becomes code points, each code point becomes a private copy
 * of its glyph bitmap, and the copies are added into the mask once the ink's bounds are known. The
 * FreeType face is shared state that rendering changes even though the method is const, so one
 * font must not render on two threads at once. A font must also be destroyed before its library,
 * which frees the faces still open when it goes.
 */
#include "font.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "utf.h"

namespace layergen {
namespace {

std::runtime_error FreeTypeError(const std::string& what, FT_Error error) {
  return std::runtime_error(what + " (FreeType error " + std::to_string(error) + ")");
}

// Decodes UTF-16 into code points; an unpaired surrogate becomes U+FFFD.
std::vector<char32_t> CodePoints(std::u16string_view text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    const codec::Decoded d = codec::DecodeUtf16(text, i);
    out.push_back(d.code);
    i += d.length;
  }
  return out;
}

}  // namespace

FontLibrary::FontLibrary() {
  FT_Library library = nullptr;
  if (FT_Error error = FT_Init_FreeType(&library)) throw FreeTypeError("cannot start FreeType", error);
  library_.reset(library);
}

Font::Font(const FontLibrary& library, const std::filesystem::path& file) : file_(file) {
  FT_Face face = nullptr;
  if (FT_Error error = FT_New_Face(library.get(), file.c_str(), 0, &face))
    throw FreeTypeError("cannot open font " + file.string(), error);
  // Ownership passes to the member before the next check, so the face is released if that check
  // throws.
  face_.reset(face);
  if (FT_Error error = FT_Select_Charmap(face, FT_ENCODING_UNICODE))
    throw FreeTypeError("font has no Unicode map: " + file.string(), error);
}

TextMask Font::Render(std::u16string_view text, int pixel_size) const {
  FT_Face face = face_.get();
  // Set on every call because the face keeps the size of the previous one. A width of 0 means the
  // same as the height.
  if (FT_Error error = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size)))
    throw FreeTypeError("cannot set size " + std::to_string(pixel_size) + " on " + file_.string(), error);

  struct Placed {
    int x, y;  // top-left of the glyph bitmap relative to the pen origin
    int width, rows;
    std::vector<uint8_t> bits;
  };
  std::vector<Placed> glyphs;
  int pen = 0;
  for (char32_t c : CodePoints(text)) {
    FT_UInt index = FT_Get_Char_Index(face, c);
    // Index 0 is the font's missing-glyph box; throwing here keeps that box out of the artwork.
    if (index == 0) {
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
      throw std::runtime_error("font " + file_.string() + " has no glyph for " + name);
    }
    // Light hinting snaps horizontal stems to the pixel grid without distorting the shapes.
    if (FT_Error error = FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT))
      throw FreeTypeError("cannot render a glyph", error);
    // The face has a single glyph slot that the next load overwrites, so the bitmap is copied out
    // before the loop moves on.
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    Placed placed{
        pen + slot->bitmap_left, -slot->bitmap_top, static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), {}};
    placed.bits.resize(static_cast<size_t>(placed.width) * placed.rows);
    for (int row = 0; row < placed.rows; ++row) {
      // Source rows are pitch bytes apart, which can exceed the width; the copy is packed without
      // gaps.
      const uint8_t* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
      std::copy(src, src + placed.width, placed.bits.begin() + static_cast<ptrdiff_t>(row) * placed.width);
    }
    glyphs.push_back(std::move(placed));
    // The advance is in 1/64 pixel, and adding 32 rounds it to whole pixels: 620 (9.69 pixels)
    // gives 652 >> 6 = 10.
    pen += static_cast<int>((slot->advance.x + 32) >> 6);
  }

  // Crop to the pixels that carry ink, so that centring works on what the eye sees.
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
  for (const Placed& g : glyphs)
    for (int row = 0; row < g.rows; ++row)
      for (int col = 0; col < g.width; ++col)
        if (g.bits[static_cast<size_t>(row) * g.width + col]) {
          x0 = std::min(x0, g.x + col), x1 = std::max(x1, g.x + col);
          y0 = std::min(y0, g.y + row), y1 = std::max(y1, g.y + row);
        }
  TextMask mask;
  // With no ink, as for empty text or spaces alone, the bounds keep their starting values and the
  // mask stays empty.
  if (x0 > x1) return mask;
  mask.left = x0, mask.top = y0, mask.width = x1 - x0 + 1, mask.height = y1 - y0 + 1;
  mask.coverage.assign(static_cast<size_t>(mask.width) * mask.height, 0);
  for (const Placed& g : glyphs)
    for (int row = 0; row < g.rows; ++row)
      for (int col = 0; col < g.width; ++col) {
        uint8_t value = g.bits[static_cast<size_t>(row) * g.width + col];
        if (!value) continue;
        uint8_t& dst = mask.coverage[static_cast<size_t>(g.y + row - y0) * mask.width + (g.x + col - x0)];
        dst = static_cast<uint8_t>(std::min(255, dst + value));  // touching glyphs add up
      }
  return mask;
}

// The mask's top is negative above the baseline, so a top of -9 means a height of 9.
int Font::CapHeight(int pixel_size) const { return -Render(u"H", pixel_size).top; }

}  // namespace layergen
