#include "targets/keyboard_view.h"

#include <span>

#include "gdi/color.h"
#include "gdi/dib.h"
#include "gdi/raster.h"
#include "keytable.h"
#include "script/keyboard_keys.h"

namespace unitsim {

namespace {

// The upper case lies this far below the lower case in a layer image.
constexpr int kUpperCaseOffset = 166;

// A key's face: its cell but for the left column and the top row, which are background.
struct Face {
  int left, top, right, bottom;
};

Face FaceOf(const KeyInfo& key) {
  const KeyRecord* row = g_KeyTable[key.row];
  return Face{static_cast<int>(row[key.slot].xLeft) + 1, g_RowEdges[key.row] + 1,
              static_cast<int>(row[key.slot + 1].xLeft), g_RowEdges[key.row + 1]};
}

// How one image, at one case, explains the keyboard's pixels: the pixels that are a copy of it
// (a face drawn inverted counts as a copy), and which of the latching keys are drawn inverted.
struct Reading {
  long copied = 0;
  bool shift = false, capsLock = false, ctrl = false, alt = false;
};

Reading Compare(const Pixels& screen, Point origin, int width, int height, const LayerImage& image, int offset) {
  auto source = [&](int x, int y) { return image.rgb565[static_cast<size_t>(y + offset) * image.width + x]; };
  auto shown = [&](int x, int y) { return screen.At(origin.x + x, origin.y + y); };
  Reading reading;
  // Each face drawn inverted, as the keyboard draws a key that is down.
  std::vector<bool> inverted(static_cast<size_t>(width) * height, false);
  auto mark = [&](const KeyInfo& key) {
    const Face face = FaceOf(key);
    long same = 0, opposite = 0;
    for (int y = face.top; y < std::min(face.bottom, height); ++y)
      for (int x = face.left; x < std::min(face.right, width); ++x) {
        const uint16_t s = source(x, y);
        if (shown(x, y) == s) ++same;
        if (shown(x, y) == static_cast<uint16_t>(~s)) ++opposite;
      }
    const bool down = opposite > same;
    if (down)
      for (int y = face.top; y < std::min(face.bottom, height); ++y)
        for (int x = face.left; x < std::min(face.right, width); ++x) inverted[static_cast<size_t>(y) * width + x] = true;
    return down;
  };
  reading.shift = mark(ShiftKey());
  reading.capsLock = mark(CapsLockKey());
  reading.ctrl = mark(CtrlKey());
  reading.alt = mark(AltKey());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint16_t s = source(x, y);
      const uint16_t expected = inverted[static_cast<size_t>(y) * width + x] ? static_cast<uint16_t>(~s) : s;
      if (shown(x, y) == expected) ++reading.copied;
    }
  return reading;
}

}  // namespace

std::optional<LayerImage> DecodeLayerImage(const uint8_t* packedDib, size_t size) {
  namespace gdi = unit::gdi;
  if (!packedDib) return std::nullopt;
  const std::span<const uint8_t> bytes(packedDib, size);
  const std::optional<gdi::DibLayout> layout = gdi::ReadDibLayout(bytes);
  if (!layout || layout->headerBytes > size || layout->ImageBytes() > size - layout->headerBytes) return std::nullopt;
  gdi::Raster raster;
  raster.width = layout->width;
  raster.height = layout->height;
  raster.bpp = layout->bpp;
  raster.palette = layout->palette.data();
  raster.paletteSize = static_cast<int>(layout->palette.size());
  raster.redMask = layout->redMask;
  raster.greenMask = layout->greenMask;
  raster.blueMask = layout->blueMask;
  uint8_t* rows = const_cast<uint8_t*>(packedDib + layout->headerBytes);  // read only
  const auto stride = static_cast<ptrdiff_t>(layout->stride);
  raster.top = layout->bottomUp ? rows + stride * (layout->height - 1) : rows;
  raster.step = layout->bottomUp ? -stride : stride;
  LayerImage image;
  image.width = layout->width;
  image.height = layout->height;
  image.rgb565.resize(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      image.rgb565[static_cast<size_t>(y) * image.width + x] = gdi::ToRgb565(raster.ColorOf(raster.Read(x, y)));
  return image;
}

std::optional<KeyboardState> ReadKeyboard(const Pixels& screen, Point origin, int height, const LayerImage& latin,
                                          const LayerImage& cyrillic) {
  const int width = std::min(latin.width, cyrillic.width);
  height = std::min({height, latin.height - kUpperCaseOffset, cyrillic.height - kUpperCaseOffset});
  if (width <= 0 || height <= 0) return std::nullopt;
  std::optional<KeyboardState> best;
  long bestCopied = 0;
  for (const bool cyrillicLayer : {false, true})
    for (const int offset : {0, kUpperCaseOffset}) {
      const Reading reading =
          Compare(screen, origin, width, height, cyrillicLayer ? cyrillic : latin, offset);
      if (reading.copied <= bestCopied) continue;
      bestCopied = reading.copied;
      best = KeyboardState{cyrillicLayer, reading.shift, reading.capsLock, reading.ctrl, reading.alt, origin};
    }
  // A keyboard that is covered, or drawn from other pictures, shows nothing that can be read.
  const long pixels = static_cast<long>(width) * height;
  if (bestCopied * 100 < pixels * 99) return std::nullopt;
  return best;
}

}  // namespace unitsim
