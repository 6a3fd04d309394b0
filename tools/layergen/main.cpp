// layergen: draws the keyboard's two layer images (bitmap resources 500 and 501) from its key table.
//
//   layergen --latin latin.bmp --cyrillic cyrillic.bmp [--png-preview DIR] [--font-dir DIR]
//
// Each image is 462 x 330 at 8 bits per pixel: the lower-case keyboard at y 0, the upper-case
// keyboard at y 166. The same key table and fonts always give the same bytes.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "artwork.h"
#include "bmp.h"
#include "palette.h"
#include "png_preview.h"

#ifndef LAYERGEN_FONT_DIR
#define LAYERGEN_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace layergen {
namespace {

struct Options {
  std::optional<std::filesystem::path> latin;
  std::optional<std::filesystem::path> cyrillic;
  std::optional<std::filesystem::path> preview_dir;
  std::filesystem::path font_dir = LAYERGEN_FONT_DIR;
};

constexpr const char kUsage[] =
    "usage: layergen [--latin FILE.bmp] [--cyrillic FILE.bmp] [--png-preview DIR] [--font-dir DIR]\n";

std::optional<Options> Parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) return std::nullopt;  // every option takes a value
    const std::filesystem::path value = argv[++i];
    if (arg == "--latin")
      options.latin = value;
    else if (arg == "--cyrillic")
      options.cyrillic = value;
    else if (arg == "--png-preview")
      options.preview_dir = value;
    else if (arg == "--font-dir")
      options.font_dir = value;
    else
      return std::nullopt;
  }
  if (!options.latin && !options.cyrillic && !options.preview_dir) return std::nullopt;
  return options;
}

int Run(const Options& options) {
  const FontLibrary library;
  const Fonts fonts{Font(library, options.font_dir / "DejaVuSans.ttf"),
                    Font(library, options.font_dir / "DejaVuSansCondensed.ttf")};
  const std::vector<KeyCell> keys = ReadKeyTable();

  std::vector<std::string> warnings;
  const Canvas latin = DrawLayer(keys, Layer::kLatin, fonts, &warnings);
  const Canvas cyrillic = DrawLayer(keys, Layer::kCyrillic, fonts);
  for (const std::string& warning : warnings) std::fprintf(stderr, "layergen: warning: %s\n", warning.c_str());

  // Both layers share one palette, with the legend ramp at fixed places at its start.
  const std::vector<Rgb> palette = BuildPalette({&latin, &cyrillic}, InkRamp());
  struct Output {
    const std::optional<std::filesystem::path>& bmp;
    const Canvas& canvas;
    const char* name;
    const char* preview_name;
  };
  const Output outputs[] = {{options.latin, latin, "Latin", "keyboard-latin.png"},
                            {options.cyrillic, cyrillic, "Cyrillic", "keyboard-cyrillic.png"}};
  if (options.preview_dir) std::filesystem::create_directories(*options.preview_dir);
  for (const Output& output : outputs) {
    size_t approximated = 0;
    const IndexedImage image = Reduce(output.canvas, palette, &approximated);
    if (approximated)
      std::fprintf(stderr, "layergen: warning: %zu pixels of the %s layer took the nearest palette colour\n",
                   approximated, output.name);
    if (output.bmp) WriteFile(*output.bmp, EncodeBmp(image));
    if (options.preview_dir) WritePngPreview(*options.preview_dir / output.preview_name, image);
  }
  return 0;
}

}  // namespace
}  // namespace layergen

int main(int argc, char** argv) {
  const std::optional<layergen::Options> options = layergen::Parse(argc, argv);
  if (!options) {
    std::fputs(layergen::kUsage, stderr);
    return 2;
  }
  try {
    return layergen::Run(*options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "layergen: %s\n", error.what());
    return 1;
  }
}
