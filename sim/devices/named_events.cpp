#include "devices/named_events.h"

namespace sim {

NamedEvents::NamedEvents(unit::Kernel& kernel, const std::vector<std::u16string>& names,
                         const std::set<std::u16string>& refused) {
  for (const auto& name : names) {
    if (refused.count(name)) {
      auto blocker = std::make_shared<unit::Semaphore>(0, 1);
      kernel.AddNamed(unit::ObjectType::Event, blocker, name);
      blockers_.push_back(std::move(blocker));
      continue;
    }
    // Auto-reset, as the programs create them: one wait consumes one signal.
    auto event = std::make_shared<unit::Event>(false, false);
    kernel.AddNamed(event, name);
    events_[name] = std::move(event);
  }
}

void NamedEvents::Signal(const std::u16string& name) {
  UNIT_CALL("SetEvent");
  auto it = events_.find(name);
  if (it != events_.end()) it->second->Set();
}

}  // namespace sim
