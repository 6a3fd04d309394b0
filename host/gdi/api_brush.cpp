// Exported calls: pattern brushes. A pattern brush copies its bitmap's pixels when it is made, so
// the bitmap may change or go without changing the brush. A monochrome device bitmap's pattern is
// drawn in the text colour (its 0 pixels) and the background colour (its 1 pixels) of the context
// it fills in; a bitmap with colours, and every DIB, keeps its own.
#include <cstring>
#include <memory>
#include <span>

#include "gdi/access.h"
#include "gdi/dib.h"
#include "kernel/kernel.h"
#include "wince/errors.h"
#include "wince/gdi.h"

using namespace unit;
using namespace unit::gdi;

namespace {

// The largest pattern, in pixels: a brush keeps a colour for each.
constexpr int64_t kLargestTile = int64_t{1} << 22;

std::shared_ptr<BrushTile> TileOf(const Raster& raster) {
  auto tile = std::make_shared<BrushTile>();
  tile->width = raster.width;
  tile->height = raster.height;
  tile->monochrome = raster.monochrome;
  const size_t count = static_cast<size_t>(raster.width) * static_cast<size_t>(raster.height);
  if (tile->monochrome)
    tile->bits.resize(count);
  else
    tile->colors.resize(count);
  for (int y = 0; y < raster.height; ++y) {
    const uint8_t* row = raster.Row(y);
    for (int x = 0; x < raster.width; ++x) {
      const uint32_t value = raster.ReadPixel(row, x);
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(raster.width) + static_cast<size_t>(x);
      if (tile->monochrome)
        tile->bits[i] = static_cast<uint8_t>(value & 1);
      else
        tile->colors[i] = raster.ColorOf(value);
    }
  }
  return tile;
}

HBRUSH Publish(std::shared_ptr<Brush> brush) { return static_cast<HBRUSH>(MakeHandle(std::move(brush))); }

}  // namespace

extern "C" {

HBRUSH WINAPI CreatePatternBrush(HBITMAP hbmp) {
  UNIT_CALL("CreatePatternBrush");
  auto object = ResolveGdiObject(hbmp);
  if (!object) return nullptr;
  if (object->type() != ObjectType::Bitmap) {
    SetError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const Raster& raster = static_cast<Bitmap&>(*object).raster();
  if (int64_t{raster.width} * raster.height > kLargestTile) {
    SetError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return Publish(std::make_shared<Brush>(TileOf(raster), false, ToValue(hbmp)));
}

HBRUSH WINAPI CreateDIBPatternBrushPt(const void* lpPackedDIB, UINT iUsage) {
  UNIT_CALL("CreateDIBPatternBrushPt");
  if (lpPackedDIB == nullptr || (iUsage != DIB_RGB_COLORS && iUsage != DIB_PAL_COLORS)) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const auto* info = static_cast<const BITMAPINFO*>(lpPackedDIB);
  const size_t infoBytes = DibInfoBytes(info->bmiHeader);
  DibError why = DibError::None;
  auto layout = infoBytes ? ReadDibLayout(std::span(static_cast<const uint8_t*>(lpPackedDIB), infoBytes), &why)
                          : std::nullopt;
  if (!layout) {
    SetError(why == DibError::TooLarge ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (int64_t{layout->width} * layout->height > kLargestTile) {
    SetError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  size_t pixelsAt = layout->headerBytes;
  if (iUsage == DIB_PAL_COLORS && layout->bpp <= 8) {
    // The table holds 16-bit indices into the context's palette, the default palette, rather
    // than colours; an 8-bit pattern's table is not read at all: its values are the indices.
    const size_t entries = layout->palette.size();
    pixelsAt = layout->headerBytes - entries * sizeof(RGBQUAD) + entries * sizeof(WORD);
    const std::vector<RGBQUAD> system = DefaultColours(8);
    const auto* indices = reinterpret_cast<const uint8_t*>(lpPackedDIB) + layout->headerBytes - entries * sizeof(RGBQUAD);
    for (size_t i = 0; i < entries; ++i) {
      WORD index = 0;
      std::memcpy(&index, indices + i * sizeof(WORD), sizeof index);
      layout->palette[i] = system[layout->bpp == 8 ? i : index % system.size()];
    }
  }
  auto bitmap = Bitmap::Dib(std::move(*layout), static_cast<const uint8_t*>(lpPackedDIB) + pixelsAt);
  return Publish(std::make_shared<Brush>(TileOf(bitmap->raster()), true, 0));
}

}  // extern "C"
