// The unit's stock objects (the brushes, pens, font and palette that GetStockObject hands out,
// and the 1 x 1 monochrome bitmap that every new memory context holds), created once per unit
// with unit-wide handles, and the defaults a new device context starts with.
#pragma once

#include <array>
#include <memory>

#include "gdi/objects.h"
#include "kernel/kernel.h"

namespace unit::gdi {

class StockObjects final : public Service {
 public:
  explicit StockObjects(Kernel& kernel);

  // The stock object of a GetStockObject index, or null when there is none.
  void* Get(int index) const;
  bool IsPalette(HandleValue handle) const { return handle == palette_; }

  // Black pen, white brush, the system font and, for a memory context, the default bitmap.
  // Objects that are selected already stay as they are.
  void SetDefaults(DeviceContext& dc) const;

 private:
  struct Entry {
    std::shared_ptr<GdiObject> object;
    HandleValue handle = 0;
  };
  Entry Add(Kernel& kernel, std::shared_ptr<GdiObject> object);

  std::array<Entry, 16> stock_{};
  Entry defaultBitmap_;
  HandleValue palette_ = 0;
};

}  // namespace unit::gdi
