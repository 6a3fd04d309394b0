#include "gdi/access.h"

#include "gdi/stock.h"
#include "kernel/kernel.h"
#include "wince/errors.h"

namespace unit::gdi {

std::shared_ptr<DeviceContext> ResolveDc(const void* hdc) {
  return Resolve<DeviceContext>(hdc, ObjectType::DeviceContext);
}

std::shared_ptr<Object> ResolveGdiObject(const void* handle) {
  Kernel& kernel = TheKernel();
  const HandleValue value = ToValue(handle);
  std::shared_ptr<Object> object = value ? kernel.handles().Lookup(value) : nullptr;
  if (object) {
    Process* owner = kernel.handles().OwnerOf(value);
    bool usable = owner == nullptr || owner == CurrentProcess();
    switch (object->type()) {
      case ObjectType::DeviceContext:
      case ObjectType::Bitmap:
      case ObjectType::Brush:
      case ObjectType::Pen:
      case ObjectType::Font: break;
      case ObjectType::Internal: usable = usable && kernel.Get<StockObjects>().IsPalette(value); break;
      default: usable = false; break;
    }
    if (usable) return object;
  }
  SetError(ERROR_INVALID_HANDLE);
  return nullptr;
}

}  // namespace unit::gdi
