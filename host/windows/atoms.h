// The unit-wide string atoms, 0xC000 to 0xFFFF, compared without regard to case: registered
// window messages and window class names take their numbers from this one table, as on the
// platform, so that every program that registers a name gets the same number.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "kernel/kernel.h"

namespace unit::windows {

class AtomTable final : public Service {
 public:
  explicit AtomTable(Kernel&) {}
  // The atom of `name`, added when new; 0 when the table is full.
  uint16_t Add(std::u16string_view name);
  // The atom of `name`, or 0.
  uint16_t Find(std::u16string_view name) const;
  // The name of `atom`, or empty.
  std::u16string Name(uint16_t atom) const;

  static constexpr uint16_t kFirst = 0xC000;

 private:
  std::map<std::u16string, uint16_t> atoms_;
  uint32_t next_ = kFirst;
};

}  // namespace unit::windows
