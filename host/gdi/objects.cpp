#include "gdi/objects.h"

#include <algorithm>
#include <cstring>

#include "gdi/rects.h"

namespace unit::gdi {

std::shared_ptr<Bitmap> Bitmap::Device(int width, int height) {
  std::shared_ptr<Bitmap> b(new Bitmap());
  b->width_ = width;
  b->height_ = height;
  b->widthBytes_ = static_cast<size_t>(width) * 2;
  b->storage_.assign(b->widthBytes_ * height, 0);
  Raster& r = b->raster_;
  r.width = width;
  r.height = height;
  r.bpp = 16;
  r.top = b->storage_.data();
  r.step = static_cast<ptrdiff_t>(b->widthBytes_);
  r.redMask = 0xF800, r.greenMask = 0x07E0, r.blueMask = 0x001F;
  r.identity = b->storage_.data();
  return b;
}

std::shared_ptr<Bitmap> Bitmap::Monochrome(int width, int height, const void* bits) {
  std::shared_ptr<Bitmap> b(new Bitmap());
  b->width_ = width;
  b->height_ = height;
  b->widthBytes_ = ((static_cast<size_t>(width) + 15) / 16) * 2;
  b->storage_.assign(b->widthBytes_ * height, 0);
  if (bits) std::memcpy(b->storage_.data(), bits, b->storage_.size());
  Raster& r = b->raster_;
  r.width = width;
  r.height = height;
  r.bpp = 1;
  r.monochrome = true;
  r.top = b->storage_.data();
  r.step = static_cast<ptrdiff_t>(b->widthBytes_);
  r.identity = b->storage_.data();
  return b;
}

std::shared_ptr<Bitmap> Bitmap::Dib(DibLayout layout, const void* bits) {
  std::shared_ptr<Bitmap> b(new Bitmap());
  b->dib_ = true;
  b->width_ = layout.width;
  b->height_ = layout.height;
  b->widthBytes_ = layout.stride;
  b->storage_.assign(layout.ImageBytes(), 0);
  if (bits) std::memcpy(b->storage_.data(), bits, b->storage_.size());
  b->bottomUp_ = layout.bottomUp;
  b->palette_ = std::move(layout.palette);
  Raster& r = b->raster_;
  r.width = layout.width;
  r.height = layout.height;
  r.bpp = layout.bpp;
  r.step = static_cast<ptrdiff_t>(layout.stride);
  r.top = b->storage_.data();
  if (layout.bottomUp) {
    r.top += layout.stride * (layout.height - 1);
    r.step = -r.step;
  }
  r.palette = b->palette_.data();
  r.paletteSize = static_cast<int>(b->palette_.size());
  r.redMask = layout.redMask, r.greenMask = layout.greenMask, r.blueMask = layout.blueMask;
  r.identity = b->storage_.data();
  if (r.bpp == 8) {
    b->rgb565_ = std::make_unique<PaletteTable16>();
    Raster screen;
    screen.redMask = 0xF800, screen.greenMask = 0x07E0, screen.blueMask = 0x001F;
    for (int i = 0; i < 256; ++i) b->rgb565_->Set(i, static_cast<uint16_t>(screen.ValueOf(r.ColorOf(i))));
    r.rgb565 = b->rgb565_.get();
  }
  return b;
}

std::shared_ptr<Bitmap> Bitmap::Section(DibLayout layout) {
  auto b = Dib(std::move(layout));
  b->section_ = true;
  return b;
}

DibLayout Bitmap::layout() const {
  DibLayout l;
  l.width = width_;
  l.height = height_;
  l.bpp = raster_.bpp;
  l.bottomUp = bottomUp_;
  l.redMask = raster_.redMask, l.greenMask = raster_.greenMask, l.blueMask = raster_.blueMask;
  l.palette = palette_;
  l.stride = widthBytes_;
  return l;
}

DeviceContext::DeviceContext() : Object(ObjectType::DeviceContext), kind_(Kind::Memory) {}

DeviceContext::DeviceContext(std::shared_ptr<Surface> surface, POINT origin, RECT clip, uint32_t tag)
    : Object(ObjectType::DeviceContext),
      kind_(Kind::Surface),
      surface_(std::move(surface)),
      origin_(origin),
      clip_(clip),
      tag_(tag) {}

void DeviceContext::Reuse(std::shared_ptr<Surface> surface, POINT origin, RECT clip, uint32_t tag) {
  surface_ = std::move(surface);
  origin_ = origin;
  clip_ = clip;
  tag_ = tag;
  textColor = 0x000000;
  bkColor = 0xFFFFFF;
  bkMode = OPAQUE;
  position = POINT{};
  textAlign = TA_LEFT | TA_TOP;
  stretchMode = BLACKONWHITE;
  clipRegion.reset();
  visible_.reset();
}

Font::Font(int pixelSize) : GdiObject(ObjectType::Font), spec_(pixelSize) {
  record_.lfHeight = -pixelSize;
  record_.lfWeight = FW_NORMAL;
  const char16_t face[] = u"DejaVu Sans";
  std::memcpy(record_.lfFaceName, face, sizeof face);
}

DeviceContext::~DeviceContext() {
  if (bitmap.object) bitmap.object->RemoveSelection();
  if (brush.object) brush.object->RemoveSelection();
  if (pen.object) pen.object->RemoveSelection();
  if (font.object) font.object->RemoveSelection();
}

namespace {

// Keeps of `t` only what lies in `rects` (offset by `dx`, `dy`): its pieces become their parts
// within what it drew on before, its clip their bounds.
void KeepTo(DeviceContext::Target& t, const std::vector<RECT>& rects, LONG dx, LONG dy) {
  const std::vector<RECT> before = t.pieces.empty() ? std::vector<RECT>{t.clip} : t.pieces;
  std::vector<RECT> pieces;
  RECT bounds{0, 0, 0, 0};
  for (const RECT& r : rects) {
    const RECT shifted = Intersect(Offset(r, dx, dy), t.clip);
    if (IsEmpty(shifted)) continue;
    for (const RECT& b : before) {
      const RECT piece = Intersect(shifted, b);
      if (IsEmpty(piece)) continue;
      pieces.push_back(piece);
      bounds = Bounding(bounds, piece);
    }
  }
  t.clip = bounds;
  t.pieces = std::move(pieces);
  // One rectangle is a clip like any other.
  if (t.pieces.size() == 1) t.pieces.clear();
}

}  // namespace

DeviceContext::Target DeviceContext::target() const {
  Target t = BaseTarget();
  if (clipRegion) KeepTo(t, clipRegion->rects(), t.origin.x, t.origin.y);
  return t;
}

bool DeviceContext::Target::Visible(LONG x, LONG y) const {
  if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return false;
  if (pieces.empty()) return true;
  for (const RECT& r : pieces)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

DeviceContext::Target DeviceContext::BaseTarget() const {
  Target t;
  if (kind_ == Kind::Memory) {
    if (bitmap.object) {
      t.raster = bitmap.object->raster();
      t.clip = t.raster.bounds();
    }
    return t;
  }
  // The surface may have been resized since the context was made: the clip always ends at
  // its current edges.
  t.raster = RasterOf(*surface_);
  t.clip = Intersect(clip_, t.raster.bounds());
  t.origin = origin_;
  t.surface = surface_.get();
  if (visible_) KeepTo(t, visible_->rects(), 0, 0);
  return t;
}

void DeviceContext::Target::Damage(const RECT& area) const {
  if (surface) surface->Damage(Intersect(area, clip));
}

}  // namespace unit::gdi
