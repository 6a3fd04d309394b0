// The handle table: index and generation packed into 32 bits. Values are multiples of 4 and never
// small, so they cannot be mistaken for HWND_BROADCAST, HWND_TOPMOST or INVALID_HANDLE_VALUE.
#include "handles.h"

namespace unit {
namespace {

constexpr uint32_t kIndexShift = HandleTable::kIndexShift;
constexpr uint32_t kGenerationShift = HandleTable::kGenerationShift;
constexpr uint32_t kIndexMask = HandleTable::kIndexMask;
constexpr uint16_t kGenerationLimit = 0xFFF;  // 12 bits

HandleValue Pack(uint32_t index, uint16_t generation) {
  return (static_cast<uint32_t>(generation) << kGenerationShift) | (index << kIndexShift);
}

}  // namespace

HandleValue HandleTable::Insert(std::shared_ptr<Object> object, Process* owner) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    if (entries_.size() > kIndexMask) return 0;
    index = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& entry = entries_[index];
  entry.object = std::move(object);
  entry.owner = owner;
  ++count_;
  return Pack(index, entry.generation);
}

std::shared_ptr<Object> HandleTable::Lookup(HandleValue value) const {
  const Entry* entry = Find(value);
  return entry ? entry->object : nullptr;
}

Process* HandleTable::OwnerOf(HandleValue value) const {
  const Entry* entry = Find(value);
  return entry ? entry->owner : nullptr;
}

std::shared_ptr<Object> HandleTable::Remove(HandleValue value) {
  if (!Find(value)) return nullptr;
  uint32_t index = (value >> kIndexShift) & kIndexMask;
  Entry& entry = entries_[index];
  std::shared_ptr<Object> object = std::move(entry.object);
  entry.object.reset();
  entry.owner = nullptr;
  entry.generation = entry.generation >= kGenerationLimit ? 1 : entry.generation + 1;
  free_.push_back(index);
  --count_;
  return object;
}

std::vector<std::shared_ptr<Object>> HandleTable::RemoveAllOf(const Process* owner) {
  std::vector<std::shared_ptr<Object>> objects;
  for (uint32_t index = 1; index < entries_.size(); ++index) {
    Entry& entry = entries_[index];
    if (entry.object && entry.owner == owner) objects.push_back(Remove(Pack(index, entry.generation)));
  }
  return objects;
}

std::map<ObjectType, size_t> HandleTable::CountOf(const Process* owner) const {
  std::map<ObjectType, size_t> counts;
  for (const Entry& entry : entries_)
    if (entry.object && entry.owner == owner) ++counts[entry.object->type()];
  return counts;
}

}  // namespace unit
