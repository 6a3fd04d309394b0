// Text through FreeType: a font file at a pixel size, rendered into an antialiased coverage mask.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace layergen {

// The ink of a run of text: coverage 0..255 per pixel, cropped to the pixels that carry ink, and
// where that box lies relative to the run's pen origin on the baseline (y grows downwards, so a
// glyph that rises above the baseline has a negative top).
struct TextMask {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;

  bool empty() const { return width == 0 || height == 0; }
  int right() const { return left + width - 1; }
  int bottom() const { return top + height - 1; }
  uint8_t At(int x, int y) const { return coverage[static_cast<size_t>(y) * width + x]; }
};

class FontLibrary {
 public:
  FontLibrary();
  FT_Library get() const { return library_.get(); }

 private:
  struct Done {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
  };
  std::unique_ptr<FT_LibraryRec_, Done> library_;
};

class Font {
 public:
  Font(const FontLibrary& library, const std::filesystem::path& file);

  // Renders `text` (UTF-16, a single line) at `pixel_size`. Glyphs are hinted for sharp stems and
  // placed on whole pixels, so the same text always gives the same mask.
  TextMask Render(std::u16string_view text, int pixel_size) const;

  // Height of a capital H above the baseline at that size, the measure legends are centred by.
  int CapHeight(int pixel_size) const;

  const std::filesystem::path& file() const { return file_; }

 private:
  struct Done {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
  };
  std::filesystem::path file_;
  std::unique_ptr<FT_FaceRec_, Done> face_;
};

}  // namespace layergen
