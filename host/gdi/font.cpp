#include "gdi/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstring>

namespace unit::gdi {

struct FontEngine::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  int pixelSize = 0;  // the size the face is set to
  ~Face() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  bool SetSize(int pixels) {
    if (pixelSize == pixels) return true;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) return false;
    pixelSize = pixels;
    return true;
  }
};

FontEngine::FontEngine(Kernel&) {}
FontEngine::~FontEngine() = default;

bool FontEngine::Ready() {
  if (!tried_) {
    tried_ = true;
    auto face = std::make_unique<Face>();
    if (FT_Init_FreeType(&face->library) == 0 && FT_New_Face(face->library, file_.c_str(), 0, &face->face) == 0)
      face_ = std::move(face);
  }
  return face_ != nullptr;
}

FontEngine::Size& FontEngine::SizeOf(const FontSpec& font) {
  auto [it, inserted] = sizes_.try_emplace(font);
  Size& size = it->second;
  if (inserted && Ready() && face_->SetSize(font.pixels)) {
    const FT_Size_Metrics& m = face_->face->size->metrics;
    FontMetrics& fm = size.metrics;
    fm.ascent = static_cast<int>((m.ascender + 63) >> 6);
    fm.descent = static_cast<int>((-m.descender + 63) >> 6);
    fm.height = fm.ascent + fm.descent;
    fm.internalLeading = std::max(0, fm.height - font.pixels);
    fm.maxCharWidth = static_cast<int>((m.max_advance + 63) >> 6) + (font.bold ? 1 : 0);
    fm.aveCharWidth = GlyphOf(font, U'x').advance;
  }
  return size;
}

const FontMetrics& FontEngine::Metrics(const FontSpec& font) { return SizeOf(font).metrics; }

const Glyph& FontEngine::GlyphOf(const FontSpec& font, char32_t ch) {
  Size& size = SizeOf(font);
  auto [it, inserted] = size.glyphs.try_emplace(ch);
  Glyph& glyph = it->second;
  if (!inserted || ch < 0x20 || ch == 0x7F || !Ready() || !face_->SetSize(font.pixels)) return glyph;
  FT_Face face = face_->face;
  const FT_UInt index = FT_Get_Char_Index(face, ch);
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return glyph;
  if (font.italic) FT_GlyphSlot_Oblique(face->glyph);
  if (font.bold) FT_GlyphSlot_Embolden(face->glyph);
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return glyph;
  const FT_GlyphSlot slot = face->glyph;
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(slot->bitmap.width);
  glyph.height = static_cast<int>(slot->bitmap.rows);
  glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
  for (int y = 0; y < glyph.height; ++y)
    std::memcpy(glyph.coverage.data() + static_cast<size_t>(y) * glyph.width,
                slot->bitmap.buffer + static_cast<ptrdiff_t>(y) * slot->bitmap.pitch, static_cast<size_t>(glyph.width));
  return glyph;
}

}  // namespace unit::gdi
