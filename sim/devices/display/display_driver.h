// The display driver of the MT3351. DirectDraw use starting and stopping are actions that signal
// "MT3351_DDRAW_SATRT" (so spelt by the driver) and "MT3351_DDRAW_STOP". ExtEscape 0x321004 answers
// the panel's power state in a 32-bit output: 0 when fully powered. After a resume the panel takes
// a while to power up and answers 2 (standby) meanwhile.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "devices/named_events.h"

namespace sim {

class DisplayDriver {
 public:
  static inline const std::u16string kDDrawStart = u"MT3351_DDRAW_SATRT";
  static inline const std::u16string kDDrawStop = u"MT3351_DDRAW_STOP";
  static constexpr int kPowerStateEscape = 0x321004;
  static constexpr uint32_t kPoweringUp = 2;
  static constexpr uint64_t kDefaultWakeMs = 700;
  static constexpr uint64_t kNeverWakes = UINT64_MAX;

  DisplayDriver(unit::Kernel& kernel, const std::set<std::u16string>& refused);

  void DirectDrawStart();
  void DirectDrawStop();

  // The unit resumed: the panel reports kPoweringUp for `wakeMs` of unit time.
  void OnResume();
  void SetWakeTime(uint64_t wakeMs) { wakeMs_ = wakeMs; }
  uint32_t PowerState() const;

  // Unit times of the power-state queries answered so far.
  const std::vector<uint64_t>& powerQueries() const { return queries_; }

 private:
  unit::Kernel& kernel_;
  NamedEvents events_;
  uint64_t wakeMs_ = kDefaultWakeMs;
  uint64_t poweredAt_ = 0;
  std::vector<uint64_t> queries_;
};

}  // namespace sim
