// A block of RGB565 pixels: a window's backing store, a device-dependent bitmap, the screen's
// graphics plane or the video plane. Whoever draws on it owns it; device contexts and the
// compositor only borrow it.
//
// A surface remembers where it has been drawn on since the compositor last looked (its damage),
// so that the screen composes only what changed. Its own calls and the non-const row and pixel
// accessors note what they may change; drawing code that writes through drawPixels() notes what
// it changed with Damage().
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "wince/types.h"

namespace unit::gdi {

// `count` pixels set to `value` at the speed of memset.
void FillPixels(uint16_t* pixels, size_t count, uint16_t value);

class Surface {
 public:
  Surface() = default;
  // A black surface of the given size (sizes below 0 count as 0), damaged all over.
  Surface(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // Pixels from one row to the next.
  int stride() const { return width_; }
  bool empty() const { return width_ == 0 || height_ == 0; }

  // Writable access counts as drawing: all of the surface, or the row.
  uint16_t* pixels() {
    Damage(bounds());
    return pixels_.data();
  }
  const uint16_t* pixels() const { return pixels_.data(); }
  uint16_t* row(int y) {
    Damage(RECT{0, y, width_, y + 1});
    return rowData(y);
  }
  const uint16_t* row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  // The pixels for drawing code that reports with Damage() what it draws.
  uint16_t* drawPixels() { return pixels_.data(); }

  // Pixel access that ignores points outside the surface (At gives 0 there).
  uint16_t At(int x, int y) const;
  void Set(int x, int y, uint16_t value);

  // Fills the part of `area` that lies on the surface.
  void Fill(const RECT& area, uint16_t value);
  void Fill(uint16_t value);
  // New size; the contents are kept where old and new overlap, the rest is black.
  void Resize(int width, int height);
  // Copies all of `from` with its top-left at (x, y), clipped to `clip` (in this surface's
  // coordinates) and to this surface.
  void CopyFrom(const Surface& from, int x, int y, const RECT& clip);
  void CopyFrom(const Surface& from, int x, int y);

  RECT bounds() const { return RECT{0, 0, width_, height_}; }

  // Notes that `area` (clipped to the surface) has been drawn on.
  void Damage(const RECT& area);
  // What has been drawn on since the last call; the damage is cleared. The compositor, which
  // only reads a surface, takes it.
  RECT TakeDamage() const;
  const RECT& damage() const { return damage_; }

  friend bool operator==(const Surface& a, const Surface& b) {
    return a.width_ == b.width_ && a.height_ == b.height_ && a.pixels_ == b.pixels_;
  }

 private:
  uint16_t* rowData(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }

  int width_ = 0;
  int height_ = 0;
  std::vector<uint16_t> pixels_;
  mutable RECT damage_{};
};

// A copy of `area` of `from` (clipped to it); pixels of `area` outside `from` are black.
Surface Crop(const Surface& from, const RECT& area);

}  // namespace unit::gdi
