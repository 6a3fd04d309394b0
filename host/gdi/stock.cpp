#include "gdi/stock.h"

#include "gdi/font.h"

namespace unit::gdi {

StockObjects::StockObjects(Kernel& kernel) {
  const struct {
    int index;
    std::optional<COLORREF> color;
  } brushes[] = {{WHITE_BRUSH, 0xFFFFFF}, {LTGRAY_BRUSH, 0xC0C0C0}, {GRAY_BRUSH, 0x808080},
                 {DKGRAY_BRUSH, 0x404040}, {BLACK_BRUSH, 0x000000}, {NULL_BRUSH, std::nullopt}};
  for (const auto& b : brushes) stock_[b.index] = Add(kernel, std::make_shared<Brush>(b.color));
  stock_[WHITE_PEN] = Add(kernel, std::make_shared<Pen>(Pen::Style::Solid, 0, 0xFFFFFF));
  stock_[BLACK_PEN] = Add(kernel, std::make_shared<Pen>(Pen::Style::Solid, 0, 0x000000));
  stock_[NULL_PEN] = Add(kernel, Pen::Null());
  stock_[SYSTEM_FONT] = Add(kernel, std::make_shared<Font>(kSystemFontPixels));
  stock_[DEFAULT_PALETTE] = Add(kernel, std::make_shared<Palette>());
  palette_ = stock_[DEFAULT_PALETTE].handle;
  defaultBitmap_ = Add(kernel, Bitmap::Monochrome(1, 1));
}

StockObjects::Entry StockObjects::Add(Kernel& kernel, std::shared_ptr<GdiObject> object) {
  object->MakeStock();
  const HandleValue handle = kernel.handles().Insert(object, nullptr);
  return Entry{std::move(object), handle};
}

void* StockObjects::Get(int index) const {
  if (index < 0 || index >= static_cast<int>(stock_.size()) || !stock_[index].object) return nullptr;
  return ToHandle<void*>(stock_[index].handle);
}

void StockObjects::SetDefaults(DeviceContext& dc) const {
  auto put = [&dc]<class T>(Selection<T>& slot, const Entry& entry) {
    if (slot.object.get() == entry.object.get()) return;
    dc.Select(slot, std::static_pointer_cast<T>(entry.object), entry.handle);
  };
  put(dc.brush, stock_[WHITE_BRUSH]);
  put(dc.pen, stock_[BLACK_PEN]);
  put(dc.font, stock_[SYSTEM_FONT]);
  if (dc.kind() == DeviceContext::Kind::Memory) put(dc.bitmap, defaultBitmap_);
}

}  // namespace unit::gdi
