#include "gdi/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace unit::gdi {

namespace fs = std::filesystem;

namespace {

// A collection of more faces than this is taken as broken.
constexpr long kMostFacesInFile = 64;

std::u16string Latin1(const char* text) {
  std::u16string out;
  if (text)
    for (const char* p = text; *p; ++p) out.push_back(static_cast<unsigned char>(*p));
  return out;
}

// The family a face belongs to by its OS/2 table: its IBM family class, else its Panose serif style.
FaceKind KindOf(FT_Face face) {
  if (FT_IS_FIXED_WIDTH(face)) return FaceKind::Modern;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 == nullptr) return FaceKind::DontCare;
  switch (os2->sFamilyClass >> 8) {
    case 1: case 2: case 3: case 4: case 5: case 7: return FaceKind::Roman;
    case 8: return FaceKind::Swiss;
    case 10: return FaceKind::Script;
    case 12: return FaceKind::Decorative;
    default: break;
  }
  // Panose: family kind 2 (Latin text), serif style 2-10 serifs, 11-13 sans serif.
  if (os2->panose[0] == 2 && os2->panose[1] >= 2 && os2->panose[1] <= 10) return FaceKind::Roman;
  if (os2->panose[0] == 2 && os2->panose[1] >= 11 && os2->panose[1] <= 13) return FaceKind::Swiss;
  if (os2->panose[0] == 3) return FaceKind::Script;
  if (os2->panose[0] == 4 || os2->panose[0] == 5) return FaceKind::Decorative;
  return FaceKind::DontCare;
}

// The face's full name (name 4) from its Unicode names for Windows, US English first.
std::u16string FullNameOf(FT_Face face) {
  std::u16string best;
  bool english = false;
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != TT_NAME_ID_FULL_NAME ||
        name.platform_id != TT_PLATFORM_MICROSOFT || name.encoding_id != TT_MS_ID_UNICODE_CS)
      continue;
    if (!best.empty() && (english || name.language_id != TT_MS_LANGID_ENGLISH_UNITED_STATES)) continue;
    std::u16string text;
    for (FT_UInt j = 0; j + 1 < name.string_len; j += 2)
      text.push_back(static_cast<char16_t>((name.string[j] << 8) | name.string[j + 1]));
    if (text.empty()) continue;
    best = std::move(text);
    english = name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES;
  }
  return best;
}

std::string Canonical(const std::string& path) {
  std::error_code error;
  const fs::path real = fs::weakly_canonical(path, error);
  return error ? path : real.string();
}

}  // namespace

struct FontEngine::Library {
  FT_Library library = nullptr;
  ~Library() {
    if (library) FT_Done_FreeType(library);
  }
};

struct FontEngine::Face {
  FT_Face face = nullptr;
  int pixelSize = 0;  // the size the face is set to
  ~Face() {
    if (face) FT_Done_Face(face);
  }
  bool SetSize(int pixels) {
    if (pixelSize == pixels) return true;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) return false;
    pixelSize = pixels;
    return true;
  }
};

FontEngine::FontEngine(Kernel&) {}
FontEngine::~FontEngine() {
  // The faces go before the library that made them.
  sizes_.clear();
  faces_.clear();
  library_.reset();
}

bool FontEngine::Load() {
  auto library = std::make_unique<Library>();
  if (FT_Init_FreeType(&library->library) != 0) return false;
  library_ = std::move(library);
  if (AddFile(file_) == 0) return false;
  // The system font is the first face of its file.
  infos_.resize(1);
  faces_.resize(1);
  const fs::path folder = fs::path(file_).parent_path();
  for (const char* companion : kCompanionFontFiles) {
    std::error_code error;
    if (fs::is_regular_file(folder / companion, error)) AddFile((folder / companion).string());
  }
  return true;
}

bool FontEngine::Ready() {
  if (!tried_) {
    tried_ = true;
    if (!Load()) {
      infos_.clear();
      faces_.clear();
    }
  }
  return !infos_.empty();
}

const std::vector<FaceInfo>& FontEngine::Faces() {
  Ready();
  return infos_;
}

int FontEngine::AddFile(const std::string& path) {
  if (!library_) return 0;
  const std::string file = Canonical(path);
  for (const FaceInfo& info : infos_)
    if (info.file == file && !info.removed) return 0;
  long count = 1;
  int added = 0;
  for (long index = 0; index < count && index < kMostFacesInFile; ++index) {
    auto face = std::make_unique<Face>();
    if (FT_New_Face(library_->library, file.c_str(), index, &face->face) != 0) break;
    FT_Face f = face->face;
    if (index == 0) count = std::max<long>(f->num_faces, 1);
    // The unit draws TrueType outlines: bitmap fonts and faces without a name or a character map
    // are not taken.
    if (!FT_IS_SFNT(f) || !FT_IS_SCALABLE(f) || f->family_name == nullptr || f->family_name[0] == 0 ||
        f->charmap == nullptr || f->units_per_EM == 0)
      continue;
    FaceInfo info;
    info.file = file;
    info.index = index;
    info.family = Latin1(f->family_name).substr(0, 31);
    info.style = Latin1(f->style_name ? f->style_name : "Regular").substr(0, 31);
    info.fullName = FullNameOf(f).substr(0, 63);
    if (info.fullName.empty()) info.fullName = info.family + u" " + info.style;
    info.bold = (f->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    info.italic = (f->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    info.fixedPitch = FT_IS_FIXED_WIDTH(f);
    info.kind = KindOf(f);
    infos_.push_back(std::move(info));
    faces_.push_back(std::move(face));
    ++added;
  }
  return added;
}

void FontEngine::AddFolder(const std::string& path) {
  if (!Ready()) return;
  std::error_code error;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::error_code typeError;
    if ((ext == ".ttf" || ext == ".ttc" || ext == ".otf") && it->is_regular_file(typeError)) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) AddFile(file.string());
}

bool FontEngine::RemoveFile(const std::string& path) {
  const std::string file = Canonical(path);
  bool any = false;
  // The system font's faces stay.
  for (size_t i = 1; i < infos_.size(); ++i)
    if (infos_[i].file == file && !infos_[i].removed) any = infos_[i].removed = true;
  return any;
}

int FontEngine::Match(std::u16string_view faceName, uint8_t pitchAndFamily, bool bold, bool italic) {
  if (!Ready()) return 0;
  // The face of `accept`ed faces closest to the style asked for (the first of equals).
  auto closest = [&](auto accept) {
    int best = -1, bestScore = 4;
    for (size_t i = 0; i < infos_.size(); ++i) {
      const FaceInfo& info = infos_[i];
      if (info.removed || !accept(info)) continue;
      const int score = (info.bold != bold ? 2 : 0) + (info.italic != italic ? 1 : 0);
      if (score < bestScore) best = static_cast<int>(i), bestScore = score;
    }
    return best;
  };
  auto family = [&](const std::u16string& name) {
    return closest([&](const FaceInfo& info) { return info.family == name; });
  };
  if (!faceName.empty()) {
    const int named = closest([&](const FaceInfo& info) { return SameFaceName(info.family, faceName); });
    if (named >= 0) return named;
  }
  const int pitch = pitchAndFamily & 0x03;
  const auto kind = static_cast<FaceKind>(pitchAndFamily & 0xF0);
  int found = -1;
  if (pitch == 1 || kind == FaceKind::Modern)
    found = closest([](const FaceInfo& info) { return info.fixedPitch; });
  else if (kind != FaceKind::DontCare && kind != FaceKind::Swiss)
    found = closest([&](const FaceInfo& info) { return info.kind == kind && !info.fixedPitch; });
  return found >= 0 ? family(infos_[static_cast<size_t>(found)].family) : family(infos_[0].family);
}

FontEngine::Face* FontEngine::FaceOf(int index) {
  if (!Ready() || index < 0 || static_cast<size_t>(index) >= faces_.size()) return nullptr;
  return faces_[static_cast<size_t>(index)].get();
}

FontEngine::Size& FontEngine::SizeOf(const FontSpec& font) {
  auto [it, inserted] = sizes_.try_emplace(font);
  Size& size = it->second;
  Face* face = inserted ? FaceOf(font.face) : nullptr;
  if (face && face->SetSize(font.pixels)) {
    const FT_Size_Metrics& m = face->face->size->metrics;
    const bool madeBold = font.bold && !infos_[static_cast<size_t>(font.face)].bold;
    FontMetrics& fm = size.metrics;
    fm.ascent = static_cast<int>((m.ascender + 63) >> 6);
    fm.descent = static_cast<int>((-m.descender + 63) >> 6);
    fm.height = fm.ascent + fm.descent;
    fm.internalLeading = std::max(0, fm.height - font.pixels);
    fm.maxCharWidth = static_cast<int>((m.max_advance + 63) >> 6) + (madeBold ? 1 : 0);
    fm.aveCharWidth = GlyphOf(font, U'x').advance;
  }
  return size;
}

const FontMetrics& FontEngine::Metrics(const FontSpec& font) { return SizeOf(font).metrics; }

const Glyph& FontEngine::GlyphOf(const FontSpec& font, char32_t ch) {
  Size& size = SizeOf(font);
  auto [it, inserted] = size.glyphs.try_emplace(ch);
  Glyph& glyph = it->second;
  if (!inserted || ch < 0x20 || ch == 0x7F) return glyph;
  Face* f = FaceOf(font.face);
  if (f == nullptr || !f->SetSize(font.pixels)) return glyph;
  const FaceInfo& info = infos_[static_cast<size_t>(font.face)];
  FT_Face face = f->face;
  const FT_UInt index = FT_Get_Char_Index(face, ch);
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return glyph;
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE && face->glyph->format != FT_GLYPH_FORMAT_BITMAP) return glyph;
  if (font.italic && !info.italic) FT_GlyphSlot_Oblique(face->glyph);
  if (font.bold && !info.bold) FT_GlyphSlot_Embolden(face->glyph);
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return glyph;
  const FT_GlyphSlot slot = face->glyph;
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  // A glyph without pixels (a space, or an outline of no area) keeps its advance alone.
  if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || slot->bitmap.buffer == nullptr || slot->bitmap.width == 0 ||
      slot->bitmap.rows == 0)
    return glyph;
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

uint8_t TextMetricPitchAndFamily(const FaceInfo& face) {
  return static_cast<uint8_t>((face.fixedPitch ? 0x00 : 0x01) | 0x02 | 0x04 | static_cast<uint8_t>(face.kind));
}

bool SameFaceName(std::u16string_view a, std::u16string_view b) {
  auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) { return fold(x) == fold(y); });
}

}  // namespace unit::gdi
