/*
 * Answers the screen's power-state escape from a wake deadline that each resume sets anew, and
 * signals a named event when DirectDraw use starts or stops.
 */
#include "devices/display/display_driver.h"

#include <cstring>

#include "gdi/screen.h"

namespace sim {

DisplayDriver::DisplayDriver(unit::Kernel& kernel, const std::set<std::u16string>& refused)
    : kernel_(kernel), events_(kernel, {kDDrawStart, kDDrawStop}, refused) {
  kernel.Get<unit::gdi::Screen>().SetEscapeHandler(
      [this](int escape, std::span<const uint8_t>, std::span<uint8_t> out) -> int {
        if (escape != kPowerStateEscape) return 0;  // not implemented
        if (out.size() < sizeof(uint32_t)) return -1;
        queries_.push_back(kernel_.Now());
        const uint32_t state = PowerState();
        std::memcpy(out.data(), &state, sizeof state);
        return 1;
      });
}

void DisplayDriver::DirectDrawStart() { events_.Signal(kDDrawStart); }
void DisplayDriver::DirectDrawStop() { events_.Signal(kDDrawStop); }

void DisplayDriver::OnResume() {
  const uint64_t now = kernel_.Now();
  // kNeverWakes is kept as it is because adding to it would wrap. A resume at 5000 with 700 gives
  // 5700: PowerState answers 2 up to 5699.
  poweredAt_ = wakeMs_ == kNeverWakes ? kNeverWakes : now + wakeMs_;
}

uint32_t DisplayDriver::PowerState() const { return kernel_.Now() < poweredAt_ ? kPoweringUp : 0; }

}  // namespace sim
