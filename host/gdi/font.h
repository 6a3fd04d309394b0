// Glyphs for the GDI's text: DejaVu Sans rendered by FreeType, antialiased, cached per font and
// character. The unit has one face; fonts differ in pixel size, and FreeType makes the bold and
// the italic forms from the face's outlines.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kernel/kernel.h"

namespace unit::gdi {

inline constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The default font's em in pixels: close to the platform's system font on a 96 dpi panel.
inline constexpr int kSystemFontPixels = 13;

// A font as the engine renders it. A plain size converts to one.
struct FontSpec {
  int pixels = kSystemFontPixels;  // the em
  bool bold = false;
  bool italic = false;
  FontSpec() = default;
  FontSpec(int em) : pixels(em) {}  // NOLINT: a size is a font
  FontSpec(int em, bool isBold, bool isItalic) : pixels(em), bold(isBold), italic(isItalic) {}
  auto operator<=>(const FontSpec&) const = default;
};

struct Glyph {
  int advance = 0;  // whole pixels to the next pen position
  int left = 0;     // from the pen position to the bitmap's left edge
  int top = 0;      // from the baseline up to the bitmap's top row
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;  // width * height, 0 (none) to 255 (full)
};

struct FontMetrics {
  int ascent = 0;
  int descent = 0;
  int height = 0;  // ascent + descent: the height of a line
  int internalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
};

class FontEngine final : public Service {
 public:
  explicit FontEngine(Kernel& kernel);
  ~FontEngine() override;

  // The face's file, in place of kDefaultFontFile: for a program installed with a font of its own.
  // Only before the first text is measured or drawn.
  void UseFile(std::string path) { file_ = std::move(path); }
  // False when the font file cannot be loaded (text then neither measures nor draws).
  bool Ready();
  const FontMetrics& Metrics(const FontSpec& font);
  // The glyph of a character (code point); characters the face lacks get its missing-glyph
  // box, control characters an empty glyph without advance.
  const Glyph& GlyphOf(const FontSpec& font, char32_t ch);

 private:
  struct Face;
  struct Size {
    FontMetrics metrics;
    std::map<char32_t, Glyph> glyphs;
  };
  Size& SizeOf(const FontSpec& font);

  std::unique_ptr<Face> face_;
  std::string file_ = kDefaultFontFile;
  bool tried_ = false;
  std::map<FontSpec, Size> sizes_;
};

}  // namespace unit::gdi
