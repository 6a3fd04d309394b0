// The GDI's calls for the other subsystems (gdi.h).
#include <span>
#include <vector>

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

namespace {

// Closed surface contexts kept for the next GetDC or BeginPaint: a window that draws a key at a
// time asks for a context for every key, and making one anew would cost more than the drawing.
class SurfaceDcPool final : public Service {
 public:
  explicit SurfaceDcPool(Kernel& kernel) : kernel_(kernel) {}
  std::shared_ptr<DeviceContext> Take() {
    if (parked_.empty()) return nullptr;
    auto dc = std::move(parked_.back());
    parked_.pop_back();
    return dc;
  }
  void Give(std::shared_ptr<DeviceContext> dc) {
    if (parked_.size() >= kLimit) return;
    dc->Park();
    // What the program selected goes back to being deletable.
    kernel_.Get<StockObjects>().SetDefaults(*dc);
    parked_.push_back(std::move(dc));
  }

 private:
  static constexpr size_t kLimit = 8;
  Kernel& kernel_;
  std::vector<std::shared_ptr<DeviceContext>> parked_;
};

}  // namespace

HDC CreateSurfaceDc(std::shared_ptr<Surface> surface, POINT origin, RECT clip, uint32_t tag) {
  if (!surface) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Kernel& kernel = TheKernel();
  auto dc = kernel.Get<SurfaceDcPool>().Take();
  if (dc) {
    dc->Reuse(std::move(surface), origin, clip, tag);
  } else {
    dc = std::make_shared<DeviceContext>(std::move(surface), origin, clip, tag);
    kernel.Get<StockObjects>().SetDefaults(*dc);
  }
  return static_cast<HDC>(MakeHandle(std::move(dc)));
}

HDC CreateScreenDc(uint32_t tag) {
  Screen& screen = TheKernel().Get<Screen>();
  return CreateSurfaceDc(screen.graphicsPlane(), POINT{0, 0}, RECT{0, 0, screen.width(), screen.height()}, tag);
}

namespace {
DeviceContext* ResolveSurfaceDc(HDC dc) {
  DeviceContext* context = ResolveDc(dc);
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

bool SetSurfaceDcVisible(HDC dc, RegionShape visible) {
  auto context = ResolveSurfaceDc(dc);
  if (!context) return false;
  context->SetVisible(std::move(visible));
  return true;
}

std::optional<RegionShape> RegionPixels(HRGN region) {
  auto object = Resolve<RegionObject>(region, ObjectType::Region);
  if (!object) return std::nullopt;
  return object->shape;
}

bool SetRegionPixels(HRGN region, RegionShape pixels) {
  auto object = Resolve<RegionObject>(region, ObjectType::Region);
  if (!object) return false;
  object->shape = std::move(pixels);
  return true;
}

std::optional<uint32_t> SurfaceDcTag(HDC dc) {
  auto context = ResolveSurfaceDc(dc);
  if (!context) return std::nullopt;
  return context->tag();
}

bool DeleteSurfaceDc(HDC dc) {
  if (!ResolveSurfaceDc(dc)) return false;
  Kernel& kernel = TheKernel();
  auto object = std::static_pointer_cast<DeviceContext>(kernel.handles().Remove(ToValue(dc)));
  // Kept for reuse only when nothing else holds it.
  if (object.use_count() == 1) kernel.Get<SurfaceDcPool>().Give(std::move(object));
  return true;
}

}  // namespace unit::gdi
