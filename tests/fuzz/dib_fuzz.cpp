// Packed DIBs as bitmap resources hold them, from any bytes: the layout is read and checked, and
// whatever is accepted is made into a bitmap and blitted onto a 16-bit surface, copied and
// inverted, and back into a bitmap of its own format.
#include <cstddef>
#include <cstdint>
#include <span>

#include "gdi/blit.h"
#include "gdi/dib.h"
#include "gdi/objects.h"
#include "gdi/surface.h"

using namespace unit::gdi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto layout = ReadDibLayout(std::span<const uint8_t>(data, size));
  if (!layout || layout->headerBytes + layout->ImageBytes() > size) return 0;
  // Large but valid pictures add nothing to what a small one exercises.
  if (layout->ImageBytes() > (1u << 20)) return 0;
  auto bitmap = Bitmap::Dib(*layout, data + layout->headerBytes);
  const Raster& source = bitmap->raster();

  Surface surface(64, 64);
  const Raster screen = RasterOf(surface);
  const BlitTarget toScreen{&screen, screen.bounds()};
  const BlitSource fromBitmap{&source, 0, 0};
  Blit(toScreen, RECT{-3, -3, 61, 61}, &fromBitmap, std::nullopt, RopIndex(SRCCOPY));
  Blit(toScreen, RECT{0, 0, 64, 64}, &fromBitmap, std::nullopt, RopIndex(NOTSRCCOPY));
  Blit(toScreen, RECT{0, 0, 64, 64}, &fromBitmap, COLORREF{0x123456}, RopIndex(PATPAINT));

  const BlitTarget toBitmap{&source, source.bounds()};
  const BlitSource fromScreen{&screen, 1, 1};
  Blit(toBitmap, source.bounds(), &fromScreen, COLORREF{0x808080}, RopIndex(MERGECOPY));
  // Within the bitmap itself, overlapping.
  const BlitSource fromItself{&source, 1, 0};
  Blit(toBitmap, source.bounds(), &fromItself, std::nullopt, RopIndex(SRCINVERT));
  return 0;
}
