/*
 * Numbers names in rising order, keyed by their capitals; an atom is never removed or reused.
 */
#include "windows/atoms.h"

#include "kernel/text.h"

namespace unit::windows {

uint16_t AtomTable::Add(std::u16string_view name) {
  std::u16string key = UpperCase(name);
  auto it = atoms_.find(key);
  if (it != atoms_.end()) return it->second;
  // Tested after the lookup, so known names still resolve when the table is full. The 32-bit
  // counter can rest at 0x10000 instead of wrapping.
  if (next_ > 0xFFFF) return 0;
  const uint16_t atom = static_cast<uint16_t>(next_++);
  atoms_.emplace(std::move(key), atom);
  return atom;
}

uint16_t AtomTable::Find(std::u16string_view name) const {
  auto it = atoms_.find(UpperCase(name));
  return it == atoms_.end() ? 0 : it->second;
}

// Names are kept as they are compared, in capitals.
std::u16string AtomTable::Name(uint16_t atom) const {
  for (const auto& [name, value] : atoms_)
    if (value == atom) return name;
  return {};
}

}  // namespace unit::windows
