// The GDI's kernel objects: bitmaps, brushes, pens, fonts, the default palette and device
// contexts. Each lives in the unit's handle table; device contexts hold the objects selected
// into them, so a selected object stays alive even when its handle is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "gdi/blit.h"
#include "gdi/dib.h"
#include "gdi/font.h"
#include "gdi/palette_rows.h"
#include "gdi/region.h"
#include "gdi/raster.h"
#include "gdi/surface.h"
#include "kernel/handles.h"
#include "kernel/object.h"
#include "wince/gdi.h"

namespace unit::gdi {

// What every GDI object shares: stock objects are never deleted, and an object selected into a
// device context cannot be deleted until it is selected out again.
class GdiObject : public Object {
 public:
  using Object::Object;
  bool stock() const { return stock_; }
  void MakeStock() { stock_ = true; }
  int selections() const { return selections_; }
  void AddSelection() { ++selections_; }
  void RemoveSelection() { --selections_; }

 private:
  bool stock_ = false;
  int selections_ = 0;
};

class Bitmap final : public GdiObject {
 public:
  // A device-dependent bitmap: RGB565 like the screen, black at first.
  static std::shared_ptr<Bitmap> Device(int width, int height);
  // A 1-bit device bitmap (0 black, 1 white unless a device context's colours say otherwise);
  // `bits` holds rows padded to 16 bits, top row first, or is null for a black bitmap.
  static std::shared_ptr<Bitmap> Monochrome(int width, int height, const void* bits = nullptr);
  // A bitmap that keeps the given layout; `bits` (the layout's ImageBytes) or zeros. A DIB
  // section's pixels are the program's too (GetObjectW gives their address); the other bitmaps
  // of a layout (CreateBitmap's of other depths, loaded pictures) keep theirs to themselves.
  static std::shared_ptr<Bitmap> Dib(DibLayout layout, const void* bits = nullptr);
  static std::shared_ptr<Bitmap> Section(DibLayout layout);

  int width() const { return width_; }
  int height() const { return height_; }
  int bpp() const { return raster_.bpp; }
  bool isDib() const { return dib_; }
  bool isSection() const { return section_; }
  const Raster& raster() const { return raster_; }
  // Where the pixel rows lie in memory as the program sees them (a DIB section's bits).
  void* bits() { return storage_.data(); }
  size_t widthBytes() const { return widthBytes_; }
  // The layout of a DIB (for a bitmap of the same format); meaningless for device bitmaps.
  DibLayout layout() const;

 private:
  Bitmap() : GdiObject(ObjectType::Bitmap) {}
  int width_ = 0;
  int height_ = 0;
  bool dib_ = false;
  bool section_ = false;
  size_t widthBytes_ = 0;
  std::vector<uint8_t> storage_;
  bool bottomUp_ = true;
  std::vector<RGBQUAD> palette_;
  // An 8-bit bitmap is mostly blitted to the screen's format: the keyboard draws every key from
  // one, and converting the colour table for each key would cost more than the key's pixels.
  std::unique_ptr<PaletteTable16> rgb565_;
  Raster raster_;
};

class Brush final : public GdiObject {
 public:
  explicit Brush(std::optional<COLORREF> color) : GdiObject(ObjectType::Brush), color_(color) {}
  // A pattern brush: CreatePatternBrush's (which remembers its bitmap's handle, as GetObjectW
  // answers it) or CreateDIBPatternBrushPt's.
  Brush(std::shared_ptr<const BrushTile> tile, bool fromDib, uint32_t bitmapHandle)
      : GdiObject(ObjectType::Brush), tile_(std::move(tile)), fromDib_(fromDib), bitmapHandle_(bitmapHandle) {}
  // A solid brush's colour; empty for a pattern brush and for the null (hollow) brush, which
  // paints nothing.
  std::optional<COLORREF> color() const { return color_; }
  const std::shared_ptr<const BrushTile>& tile() const { return tile_; }
  bool fromDib() const { return fromDib_; }
  uint32_t bitmapHandle() const { return bitmapHandle_; }
  // What the brush paints with, its tile laid from `origin` (target pixels).
  Pattern PatternAt(POINT origin) const {
    Pattern p(color_);
    p.tile = tile_;
    p.origin = origin;
    return p;
  }
  // A system colour's brush follows its colour.
  void SetColor(COLORREF color) { color_ = color; }

 private:
  std::optional<COLORREF> color_;
  std::shared_ptr<const BrushTile> tile_;
  bool fromDib_ = false;
  uint32_t bitmapHandle_ = 0;
};

// A pen as CE 5.0 has them: solid of any width, dashed (drawn dashed only one pixel wide), or
// null (no colour).
class Pen final : public GdiObject {
 public:
  enum class Style { Solid, Dash, Null };
  Pen(Style style, int width, COLORREF color)
      : GdiObject(ObjectType::Pen), style_(style), width_(width), color_(color) {}
  static std::shared_ptr<Pen> Null() { return std::make_shared<Pen>(Style::Null, 1, 0); }

  Style style() const { return style_; }
  bool dashed() const { return style_ == Style::Dash && pixels() == 1; }
  // What the program asked for (0 draws one pixel wide, as 1 does).
  int width() const { return width_; }
  int pixels() const { return width_ < 1 ? 1 : width_; }
  COLORREF colorValue() const { return color_; }
  std::optional<COLORREF> color() const {
    if (style_ == Style::Null) return std::nullopt;
    return color_;
  }

 private:
  Style style_;
  int width_;
  COLORREF color_;
};

// A font: the record it was made from, as GetObjectW gives it back, and what the engine draws.
class Font final : public GdiObject {
 public:
  // The system font: DejaVu Sans of an em of `pixelSize`.
  explicit Font(int pixelSize);
  Font(const LOGFONTW& record, FontSpec spec) : GdiObject(ObjectType::Font), record_(record), spec_(spec) {}
  const FontSpec& spec() const { return spec_; }
  const LOGFONTW& record() const { return record_; }
  bool underlined() const { return record_.lfUnderline != 0; }
  bool struckOut() const { return record_.lfStrikeOut != 0; }

 private:
  LOGFONTW record_{};
  FontSpec spec_;
};

// A region object (HRGN): its pixels, in the logical coordinates of whoever uses it.
class RegionObject final : public GdiObject {
 public:
  explicit RegionObject(RegionShape pixels) : GdiObject(ObjectType::Region), shape(std::move(pixels)) {}
  RegionShape shape;
};

// The default palette: the only palette there is, a stock object that is never selected.
class Palette final : public GdiObject {
 public:
  Palette() : GdiObject(ObjectType::Internal) {}
};

// One object selected into a device context, with the handle that SelectObject gives back
// when it is displaced.
template <class T>
struct Selection {
  std::shared_ptr<T> object;
  HandleValue handle = 0;
};

class DeviceContext final : public Object {
 public:
  enum class Kind { Memory, Surface };

  // A memory context: draws on the bitmap selected into it.
  DeviceContext();
  // A context on a surface (a window's backing store, the screen): logical (0, 0) is `origin`
  // of the surface, and only `clip` (surface pixels) is drawn on.
  DeviceContext(std::shared_ptr<Surface> surface, POINT origin, RECT clip, uint32_t tag);
  ~DeviceContext() override;

  Kind kind() const { return kind_; }
  uint32_t tag() const { return tag_; }

  // Where drawing lands: the pixels, the drawable rectangle in them, and the offset from
  // logical coordinates to those pixels.
  struct Target {
    Raster raster;
    RECT clip{};
    POINT origin{};
    Surface* surface = nullptr;  // for a context on a surface
    // With a clip region, its rectangles within `clip` (which is then their bounds); drawing
    // keeps to them.
    std::vector<RECT> pieces;
    bool Visible(LONG x, LONG y) const;
    // Notes on the surface that `area` (target pixels, within the clip) has been drawn on.
    void Damage(const RECT& area) const;
  };
  Target target() const;
  // What the context draws on before any clip region of its own.
  Target BaseTarget() const;

  void SetGeometry(POINT origin, RECT clip) {
    origin_ = origin;
    clip_ = clip;
    visible_.reset();
  }
  // Limits a surface context to a region of its surface (surface pixels; the window manager's
  // visible region of a window), within its clip.
  void SetVisible(RegionShape visible) { visible_ = std::move(visible); }

  // A surface context that was closed, made ready to be handed out again for another surface:
  // its colours and mode as a new context has them (the caller puts back the default objects).
  void Reuse(std::shared_ptr<Surface> surface, POINT origin, RECT clip, uint32_t tag);
  // Lets go of the surface while the context waits to be reused.
  void Park() { surface_.reset(); }

  // Puts `object` in its slot and returns what it displaces.
  template <class T>
  Selection<T> Select(Selection<T>& slot, std::shared_ptr<T> object, HandleValue handle) {
    Selection<T> old = std::move(slot);
    if (old.object) old.object->RemoveSelection();
    object->AddSelection();
    slot = Selection<T>{std::move(object), handle};
    return old;
  }

  Selection<Bitmap> bitmap;
  Selection<Brush> brush;
  Selection<Pen> pen;
  Selection<Font> font;
  COLORREF textColor = 0x000000;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  int stretchMode = BLACKONWHITE;
  // The current position of MoveToEx and LineTo, logical coordinates.
  POINT position{};
  UINT textAlign = TA_LEFT | TA_TOP;
  // SelectClipRgn's region, logical coordinates; none: the whole of what the context draws on.
  std::optional<RegionShape> clipRegion;

 private:
  Kind kind_;
  std::shared_ptr<Surface> surface_;
  POINT origin_{};
  RECT clip_{};
  std::optional<RegionShape> visible_;
  uint32_t tag_ = 0;
};

}  // namespace unit::gdi
