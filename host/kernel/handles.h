// The unit's handle table. Every handle (HANDLE, HWND, HDC, HBITMAP, HKEY, HINSTANCE, ...) is a
// 32-bit value: a table index and a generation, so that a closed or stale handle is recognised and
// refused instead of reaching a destroyed or different object.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "object.h"

namespace unit {

class Process;
using HandleValue = uint32_t;

class HandleTable {
 public:
  // A handle owned by `owner` (null: a unit-wide handle such as a window, usable by every process).
  HandleValue Insert(std::shared_ptr<Object> object, Process* owner);
  // The object behind a handle, or null when the handle is not (or no longer) in the table.
  std::shared_ptr<Object> Lookup(HandleValue value) const;
  Process* OwnerOf(HandleValue value) const;
  // The table's reference to the object behind a handle, and its owner (null: no such handle).
  // Inline: a call that takes a handle looks it up here first.
  const std::shared_ptr<Object>* Peek(HandleValue value, Process** owner) const {
    const Entry* entry = Find(value);
    if (!entry) return nullptr;
    if (owner) *owner = entry->owner;
    return &entry->object;
  }
  // Removes the handle; the object lives on while other references hold it.
  std::shared_ptr<Object> Remove(HandleValue value);
  // Removes every handle that `owner` holds and returns their objects (to be released by the caller).
  std::vector<std::shared_ptr<Object>> RemoveAllOf(const Process* owner);
  size_t Count() const { return count_; }

  // A value: 2 low bits clear, 18 bits of index, 12 of generation.
  static constexpr uint32_t kIndexShift = 2;
  static constexpr uint32_t kIndexBits = 18;
  static constexpr uint32_t kGenerationShift = kIndexShift + kIndexBits;  // 20
  static constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
  // How many handles `owner` holds, by the type of their objects.
  std::map<ObjectType, size_t> CountOf(const Process* owner) const;

 private:
  struct Entry {
    std::shared_ptr<Object> object;
    Process* owner = nullptr;
    uint16_t generation = 1;
  };
  const Entry* Find(HandleValue value) const {
    if (value & ((1u << kIndexShift) - 1)) return nullptr;
    const uint32_t index = (value >> kIndexShift) & kIndexMask;
    const auto generation = static_cast<uint16_t>(value >> kGenerationShift);
    if (index == 0 || index >= entries_.size()) return nullptr;
    const Entry& entry = entries_[index];
    if (entry.generation != generation || !entry.object) return nullptr;
    return &entry;
  }

  std::vector<Entry> entries_{1};  // index 0 is never used
  std::vector<uint32_t> free_;
  size_t count_ = 0;
};

inline HandleValue ToValue(const void* handle) {
  return static_cast<HandleValue>(reinterpret_cast<uintptr_t>(handle));
}
template <class H>
inline H ToHandle(HandleValue value) {
  return reinterpret_cast<H>(static_cast<uintptr_t>(value));
}

}  // namespace unit
