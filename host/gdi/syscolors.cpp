#include "gdi/syscolors.h"

#include "gdi/color.h"
#include "kernel/handles.h"

namespace unit::gdi {

namespace {

// CE's default scheme, in the order of the COLOR_ values.
constexpr std::array<COLORREF, SystemColors::kCount> kDefaultScheme = {
    MakeColor(192, 192, 192),  // scroll bar
    MakeColor(0, 128, 128),    // desktop
    MakeColor(0, 0, 128),      // active caption
    MakeColor(128, 128, 128),  // inactive caption
    MakeColor(192, 192, 192),  // menu
    MakeColor(255, 255, 255),  // window
    MakeColor(0, 0, 0),        // window frame
    MakeColor(0, 0, 0),        // menu text
    MakeColor(0, 0, 0),        // window text
    MakeColor(255, 255, 255),  // caption text
    MakeColor(192, 192, 192),  // active border
    MakeColor(192, 192, 192),  // inactive border
    MakeColor(128, 128, 128),  // application workspace
    MakeColor(0, 0, 128),      // highlight
    MakeColor(255, 255, 255),  // highlighted text
    MakeColor(192, 192, 192),  // button face
    MakeColor(128, 128, 128),  // button shadow
    MakeColor(128, 128, 128),  // grey text
    MakeColor(0, 0, 0),        // button text
    MakeColor(192, 192, 192),  // inactive caption text
    MakeColor(255, 255, 255),  // button highlight
    MakeColor(0, 0, 0),        // 3-D dark shadow
    MakeColor(192, 192, 192),  // 3-D light
    MakeColor(0, 0, 0),        // tooltip text
    MakeColor(255, 255, 225),  // tooltip background
    MakeColor(192, 192, 192),  // static control
    MakeColor(0, 0, 0),        // static control text
    MakeColor(0, 0, 128),      // active caption's gradient
    MakeColor(128, 128, 128),  // inactive caption's gradient
};

}  // namespace

SystemColors::SystemColors(Kernel& kernel) : colors_(kDefaultScheme) {
  for (int i = 0; i < kCount; ++i) {
    auto brush = std::make_shared<Brush>(colors_[i]);
    brush->MakeStock();
    const HandleValue handle = kernel.handles().Insert(brush, nullptr);
    brushes_[i] = Entry{std::move(brush), handle};
  }
}

std::optional<int> SystemColors::ElementOf(int value) {
  const int element = value & ~SYS_COLOR_INDEX_FLAG;
  if (element < 0 || element >= kCount) return std::nullopt;
  return element;
}

std::optional<int> SystemColors::ElementOfBrush(const void* brush) {
  const uintptr_t value = reinterpret_cast<uintptr_t>(brush);
  if ((value & ~uintptr_t{0xFF}) != SYS_COLOR_INDEX_FLAG) return std::nullopt;
  const int element = static_cast<int>(value & 0xFF) - 1;
  if (element < 0 || element >= kCount) return std::nullopt;
  return element;
}

void SystemColors::Set(int element, COLORREF color) {
  colors_[element] = color & 0x00FFFFFF;
  brushes_[element].object->SetColor(colors_[element]);
}

}  // namespace unit::gdi
