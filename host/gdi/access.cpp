#include "gdi/access.h"

#include "gdi/stock.h"
#include "gdi/syscolors.h"
#include "kernel/kernel.h"
#include "wince/errors.h"

namespace unit::gdi {

DeviceContext* ResolveDc(const void* hdc) {
  Process* owner = nullptr;
  const std::shared_ptr<Object>* object = TheKernel().handles().Peek(ToValue(hdc), &owner);
  if (!object || (*object)->type() != ObjectType::DeviceContext || (owner && owner != CurrentProcess())) {
    SetError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return static_cast<DeviceContext*>(object->get());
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
      case ObjectType::Font:
      case ObjectType::Region: break;
      case ObjectType::Internal: usable = usable && kernel.Get<StockObjects>().IsPalette(value); break;
      default: usable = false; break;
    }
    if (usable) return object;
  }
  SetError(ERROR_INVALID_HANDLE);
  return nullptr;
}

std::shared_ptr<Brush> ResolveBrush(const void* brush) {
  if (auto element = SystemColors::ElementOfBrush(brush)) return TheKernel().Get<SystemColors>().BrushOf(*element);
  auto object = ResolveGdiObject(brush);
  if (!object) return nullptr;
  if (object->type() != ObjectType::Brush) {
    SetError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return std::static_pointer_cast<Brush>(object);
}

}  // namespace unit::gdi
