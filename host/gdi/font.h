// Glyphs for the GDI's text: TrueType faces rendered by FreeType, antialiased, cached per font and
// character. The unit's font table holds the system font's face (DejaVu Sans), the faces beside it
// in the same folder (DejaVu Sans Mono, DejaVu Serif), and whatever TrueType files are added from
// the unit's own font folder; a face without a bold or an italic form of its own gets one that
// FreeType makes from its outlines.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/kernel.h"

namespace unit::gdi {

inline constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The faces that come with the system font, looked for in its folder.
inline constexpr const char* kCompanionFontFiles[] = {"DejaVuSansMono.ttf", "DejaVuSerif.ttf"};
// The default font's em in pixels: close to the platform's system font on a 96 dpi panel.
inline constexpr int kSystemFontPixels = 13;

// A font as the engine renders it. A plain size converts to one (in the system font's face).
struct FontSpec {
  int pixels = kSystemFontPixels;  // the em
  bool bold = false;
  bool italic = false;
  int face = 0;  // in the engine's table
  FontSpec() = default;
  FontSpec(int em) : pixels(em) {}  // NOLINT: a size is a font
  FontSpec(int em, bool isBold, bool isItalic, int faceIndex = 0)
      : pixels(em), bold(isBold), italic(isItalic), face(faceIndex) {}
  auto operator<=>(const FontSpec&) const = default;
};

// The family bits of LOGFONTW's lfPitchAndFamily (FF_ROMAN and so on).
enum class FaceKind : uint8_t { DontCare = 0x00, Roman = 0x10, Swiss = 0x20, Modern = 0x30, Script = 0x40, Decorative = 0x50 };

// One face of the font table, as its file names it.
struct FaceInfo {
  std::string file;
  long index = 0;         // the face within the file
  std::u16string family;  // the typeface name
  std::u16string style;   // "Regular", "Bold", ...
  std::u16string fullName;  // "DejaVu Serif Bold": the name table's, else the family and the style
  bool bold = false;      // the face's own style
  bool italic = false;
  bool fixedPitch = false;
  FaceKind kind = FaceKind::DontCare;
  bool removed = false;  // taken out of the table; fonts made in it keep drawing with it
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

  // The system font's file, in place of kDefaultFontFile: for a program installed with a font of
  // its own. Only before the first text is measured or drawn.
  void UseFile(std::string path) { file_ = std::move(path); }
  // False when the system font's file cannot be loaded (text then neither measures nor draws).
  bool Ready();

  // The font table: the system font's face first (index 0), then its companions, then those added.
  const std::vector<FaceInfo>& Faces();
  // Adds the faces of a TrueType file (a collection adds each of its faces); the number added, 0
  // when the file is no TrueType font or is in the table already.
  int AddFile(const std::string& path);
  // Adds the TrueType files of a folder (.ttf, .ttc, .otf, in any case), in the order of their
  // names. Files that are no fonts are passed over.
  void AddFolder(const std::string& path);
  // Takes a file's faces out of the table; false when none of them is in it.
  bool RemoveFile(const std::string& path);
  // Whether the unit's own font folder has been read (it is read once, as the unit boots).
  bool folderRead() const { return folderRead_; }
  void MarkFolderRead() { folderRead_ = true; }

  // The face that best stands for a LOGFONTW's face name, pitch and family and style: the named
  // family in the closest style; without it, a fixed-pitch face for FIXED_PITCH or FF_MODERN, a
  // serif face for FF_ROMAN, and otherwise the system font's.
  int Match(std::u16string_view faceName, uint8_t pitchAndFamily, bool bold, bool italic);

  const FontMetrics& Metrics(const FontSpec& font);
  // The glyph of a character (code point); characters the face lacks get its missing-glyph
  // box, control characters an empty glyph without advance.
  const Glyph& GlyphOf(const FontSpec& font, char32_t ch);

 private:
  struct Library;
  struct Face;
  struct Size {
    FontMetrics metrics;
    std::map<char32_t, Glyph> glyphs;
  };
  Size& SizeOf(const FontSpec& font);
  Face* FaceOf(int index);
  bool Load();

  std::unique_ptr<Library> library_;
  std::vector<FaceInfo> infos_;
  std::vector<std::unique_ptr<Face>> faces_;  // loaded when first used, by index
  std::string file_ = kDefaultFontFile;
  bool tried_ = false;
  bool folderRead_ = false;
  std::map<FontSpec, Size> sizes_;
};

// TEXTMETRICW's tmPitchAndFamily of a face: the family, TMPF_TRUETYPE | TMPF_VECTOR, and
// TMPF_FIXED_PITCH (0x01), which, as the record has it, is set for a variable pitch.
uint8_t TextMetricPitchAndFamily(const FaceInfo& face);

// Case-insensitive comparison of face names (ASCII letters), as the font mapper compares them.
bool SameFaceName(std::u16string_view a, std::u16string_view b);

}  // namespace unit::gdi
