// The GDI's calls for the other subsystems (gdi.h).
#include <span>

#include "gdi/access.h"
#include "gdi/dib.h"
#include "gdi/gdi.h"
#include "gdi/screen.h"
#include "gdi/stock.h"
#include "kernel/kernel.h"
#include "wince/errors.h"

namespace unit::gdi {

HBITMAP CreateBitmapFromDib(const void* packedDib, size_t size) {
  if (packedDib == nullptr || size == 0) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::span<const uint8_t> bytes(static_cast<const uint8_t*>(packedDib), size);
  DibError why = DibError::None;
  auto layout = ReadDibLayout(bytes, &why);
  if (!layout || layout->headerBytes + layout->ImageBytes() > size) {
    SetError(why == DibError::TooLarge ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_DATA);
    return nullptr;
  }
  const uint8_t* bits = bytes.data() + layout->headerBytes;
  return static_cast<HBITMAP>(MakeHandle(Bitmap::Dib(std::move(*layout), bits)));
}

HDC CreateSurfaceDc(std::shared_ptr<Surface> surface, POINT origin, RECT clip, uint32_t tag) {
  if (!surface) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto dc = std::make_shared<DeviceContext>(std::move(surface), origin, clip, tag);
  TheKernel().Get<StockObjects>().SetDefaults(*dc);
  return static_cast<HDC>(MakeHandle(std::move(dc)));
}

HDC CreateScreenDc(uint32_t tag) {
  Screen& screen = TheKernel().Get<Screen>();
  return CreateSurfaceDc(screen.graphicsPlane(), POINT{0, 0}, RECT{0, 0, screen.width(), screen.height()}, tag);
}

namespace {
std::shared_ptr<DeviceContext> ResolveSurfaceDc(HDC dc) {
  auto context = ResolveDc(dc);
  if (context && context->kind() != DeviceContext::Kind::Surface) {
    SetError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return context;
}
}  // namespace

bool UpdateSurfaceDc(HDC dc, POINT origin, RECT clip) {
  auto context = ResolveSurfaceDc(dc);
  if (!context) return false;
  context->SetGeometry(origin, clip);
  return true;
}

std::optional<uint32_t> SurfaceDcTag(HDC dc) {
  auto context = ResolveSurfaceDc(dc);
  if (!context) return std::nullopt;
  return context->tag();
}

bool DeleteSurfaceDc(HDC dc) {
  if (!ResolveSurfaceDc(dc)) return false;
  TheKernel().handles().Remove(ToValue(dc));
  return true;
}

}  // namespace unit::gdi
