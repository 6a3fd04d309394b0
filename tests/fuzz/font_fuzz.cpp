// Font files of the unit's font folder, as AddFontResourceW and the folder's reading take them:
// the first byte chooses the size and style the faces are drawn in, the rest is the file. Each
// face the table takes is named, matched by its name and by its pitch and family, measured and
// drawn; a file that is no TrueType font is refused: never a crash, a stray read or write, or a
// leak. A table of its own for each input, beside the system font's faces. The corpus's "Tiny
// Test" is a TrueType file made by hand: ten tables, two glyphs (an empty one and a square for A
// and B).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "gdi/font.h"
#include "kernel/kernel.h"

using namespace unit::gdi;

namespace {

struct Unit {
  Unit() : kernel(), host(kernel, u"fuzz") {}
  unit::Kernel kernel;
  unit::Attachment host;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Unit unit;
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("font_fuzz_" + std::to_string(getpid()) + ".ttf")).string();
  if (size < 1) return 0;
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);
  } else {
    return 0;
  }
  FontEngine fonts(unit.kernel);
  if (!fonts.Ready()) return 0;
  const size_t before = fonts.Faces().size();
  const int added = fonts.AddFile(path);
  const uint8_t choice = data[0];
  for (int i = 0; i < added; ++i) {
    const int index = static_cast<int>(before) + i;
    const FaceInfo& face = fonts.Faces()[static_cast<size_t>(index)];
    (void)TextMetricPitchAndFamily(face);
    (void)fonts.Match(face.family, choice & 0xF3, choice & 4, choice & 8);
    (void)fonts.Match(u"", static_cast<uint8_t>(face.kind) | (face.fixedPitch ? 1 : 2), false, false);
    const FontSpec font(1 + (choice >> 4) * 4, (choice & 1) != 0, (choice & 2) != 0, index);
    (void)fonts.Metrics(font);
    for (char32_t ch : {U'A', U'B', U'x', U'\u00e9', U'\U0001F600', U'\u0000'}) (void)fonts.GlyphOf(font, ch);
  }
  fonts.RemoveFile(path);
  std::remove(path.c_str());
  return 0;
}
