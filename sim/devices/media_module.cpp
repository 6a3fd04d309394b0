#include "devices/media_module.h"

#include "kernel/host_module.h"

namespace sim {

void* MediaEntry(const char* symbol, std::string* error) {
  static const unit::HostModule module{"unitsim_media.so", UNIT_MEDIA_MODULE, "the media module"};
  return unit::HostModuleEntry(module, symbol, error);
}

}  // namespace sim
