// The named events a simulated driver owns. A driver creates its events at boot, so that a program
// that creates an event of the same name shares the driver's object. A driver can be booted with
// an event it failed to set up: its name in the events' namespace is then held by an object of
// another type, and a program's CreateEventW of that name fails (ERROR_INVALID_HANDLE).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "kernel/sync.h"

namespace sim {

class NamedEvents {
 public:
  NamedEvents(unit::Kernel& kernel, const std::vector<std::u16string>& names,
              const std::set<std::u16string>& refused);

  // Sets the event (a refused one stays unset) and lets a more urgent thread that it woke run at
  // once. Called from a unit thread, as the driver's own interrupt thread would.
  void Signal(const std::u16string& name);
  bool Exists(const std::u16string& name) const { return events_.count(name) != 0; }

 private:
  std::map<std::u16string, std::shared_ptr<unit::Event>> events_;
  std::vector<std::shared_ptr<unit::Object>> blockers_;
};

}  // namespace sim
