#include "devices/mdk/mdk_driver.h"

namespace sim::mdk {
namespace {

class Handle final : public unit::OpenDevice {
 public:
  explicit Handle(Device& device) : device_(device) {}
  BOOL IoControl(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned,
                 uint32_t* error) override {
    return device_.IoControl(code, in, inSize, out, outSize, reinterpret_cast<uint32_t*>(returned), error) ? TRUE
                                                                                                          : FALSE;
  }

 private:
  Device& device_;
};

class Driver final : public unit::Driver {
 public:
  explicit Driver(Device& device) : device_(device) {}
  std::unique_ptr<unit::OpenDevice> Open(DWORD, DWORD, uint32_t*) override { return std::make_unique<Handle>(device_); }

 private:
  Device& device_;
};

}  // namespace

std::shared_ptr<unit::Driver> MakeDriver(Device& device) { return std::make_shared<Driver>(device); }

}  // namespace sim::mdk
