// What the other subsystems of the stand-in call in the GDI. Like the exported calls, these run
// on a unit thread (inside the caller's own platform call), make handles of the calling process
// and report failures through the last error.
//
// The window manager makes its device contexts here: GetDC and BeginPaint a context on the
// window's surface, GetDC(NULL) one on the screen's graphics plane, ReleaseDC and EndPaint give
// them back. The loader turns bitmap resources into bitmaps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "gdi/region.h"
#include "gdi/surface.h"
#include "wince/gdi.h"

namespace unit::gdi {

// A bitmap from a packed DIB (a bitmap resource: BITMAPINFOHEADER, masks or colour table, pixel
// rows; no BITMAPFILEHEADER, which the resource compiler leaves out as the platform's does). It keeps the DIB's format: an 8-bit image stays 8 bits with its palette and is
// converted only when blitted. Null with ERROR_INVALID_PARAMETER (no data) or
// ERROR_INVALID_DATA (a malformed or truncated DIB).
HBITMAP CreateBitmapFromDib(const void* packedDib, size_t size);

// A device context that draws on `surface`: logical (0, 0) is `origin` in the surface, and only
// `clip` (surface pixels, further limited to the surface's edges at every drawing call) is
// drawn on. The context holds the surface, so a window that lets its surface go while a
// context is out does no harm. `tag` is the caller's own (the window, say), given back by
// SurfaceDcTag.
HDC CreateSurfaceDc(std::shared_ptr<Surface> surface, POINT origin, RECT clip, uint32_t tag = 0);
// A device context on the screen's graphics plane, the whole screen.
HDC CreateScreenDc(uint32_t tag = 0);
// Moves a surface context (its window moved or its update area changed).
bool UpdateSurfaceDc(HDC dc, POINT origin, RECT clip);
// Limits a surface context further to `visible` (surface pixels): what of a window is neither
// covered by the windows it clips nor outside what it is to repaint.
bool SetSurfaceDcVisible(HDC dc, RegionShape visible);
// The pixels of a region, and a region given new pixels; empty or false with ERROR_INVALID_HANDLE
// for a handle that is no region.
std::optional<RegionShape> RegionPixels(HRGN region);
bool SetRegionPixels(HRGN region, RegionShape pixels);
// The tag of a surface context; empty for any other handle (ERROR_INVALID_HANDLE).
std::optional<uint32_t> SurfaceDcTag(HDC dc);
// Closes a surface context; false for any other handle.
bool DeleteSurfaceDc(HDC dc);

}  // namespace unit::gdi
