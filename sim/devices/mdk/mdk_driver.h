// "MDK1:" behind the unit's device names: every open handle reaches the one device.
#pragma once

#include <memory>

#include "devices/mdk/mdk_device.h"
#include "files/device.h"

namespace sim::mdk {

std::shared_ptr<unit::Driver> MakeDriver(Device& device);

}  // namespace sim::mdk
