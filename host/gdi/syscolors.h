// The system colours: CE's default scheme until SetSysColors changes it, and a brush of each
// colour for GetSysColorBrush and for (HBRUSH)(COLOR_x + 1), which the unit's calls take wherever
// they take a brush to fill with. The brushes are unit-wide, never deleted, and follow their colours.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "gdi/objects.h"
#include "kernel/kernel.h"
#include "wince/user.h"

namespace unit::gdi {

class SystemColors final : public Service {
 public:
  static constexpr int kCount = C_SYS_COLOR_TYPES;;
  explicit SystemColors(Kernel& kernel);

  // The element of a COLOR_ value, with SYS_COLOR_INDEX_FLAG or without it.
  static std::optional<int> ElementOf(int value);
  // The element of a brush value that is a COLOR_ value plus one.
  static std::optional<int> ElementOfBrush(const void* brush);

  COLORREF Get(int element) const { return colors_[element]; }
  void Set(int element, COLORREF color);
  HandleValue BrushHandle(int element) const { return brushes_[element].handle; }
  const std::shared_ptr<Brush>& BrushOf(int element) const { return brushes_[element].object; }

 private:
  struct Entry {
    std::shared_ptr<Brush> object;
    HandleValue handle = 0;
  };
  std::array<COLORREF, kCount> colors_{};
  std::array<Entry, kCount> brushes_{};
};

}  // namespace unit::gdi
