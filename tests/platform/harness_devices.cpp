// The fixture's test device on the stand-in: a driver behind the unit's device interface.
#include <algorithm>
#include <cstring>
#include <memory>

#include "files/device.h"
#include "harness.h"
#include "kernel/kernel.h"
#include "kernel/text.h"

namespace {

class TestDriver final : public unit::Driver {
 public:
  explicit TestDriver(DWORD openError) : openError_(openError) {}

  std::unique_ptr<unit::OpenDevice> Open(DWORD, DWORD, uint32_t* error) override;

  DWORD openError_;
  int open_ = 0;
  std::vector<DeviceRequest> requests_;
};

class TestInstance final : public unit::OpenDevice {
 public:
  explicit TestInstance(TestDriver& driver) : driver_(driver) { ++driver_.open_; }
  ~TestInstance() override { --driver_.open_; }

  BOOL IoControl(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned,
                 uint32_t* error) override {
    driver_.requests_.push_back({code, in, inSize, out, outSize, returned});
    if (code == 0) {
      *error = ERROR_INVALID_PARAMETER;
      return FALSE;
    }
    DWORD n = (in && out) ? std::min(inSize, outSize) : 0;
    if (n) std::memmove(out, in, n);
    if (returned) *returned = n;
    return TRUE;
  }

 private:
  TestDriver& driver_;
};

std::unique_ptr<unit::OpenDevice> TestDriver::Open(DWORD, DWORD, uint32_t* error) {
  if (openError_) {
    *error = openError_;
    return nullptr;
  }
  return std::make_unique<TestInstance>(*this);
}

std::shared_ptr<TestDriver> Find(const WCHAR* name) {
  auto driver = unit::TheKernel().Get<unit::Devices>().Find(unit::View(name));
  return std::dynamic_pointer_cast<TestDriver>(driver);
}

}  // namespace

void AddTestDevice(const WCHAR* name, DWORD openError) {
  if (!unit::TheKernel().Get<unit::Devices>().Register(unit::View(name), std::make_shared<TestDriver>(openError)))
    ADD_FAILURE() << "the test device " << unit::ToUtf8(unit::View(name)) << " could not be registered";
}

void RemoveTestDevice(const WCHAR* name) { unit::TheKernel().Get<unit::Devices>().Unregister(unit::View(name)); }

std::vector<DeviceRequest> TestDeviceRequests(const WCHAR* name) {
  auto driver = Find(name);
  return driver ? driver->requests_ : std::vector<DeviceRequest>{};
}

int TestDeviceOpenCount(const WCHAR* name) {
  auto driver = Find(name);
  return driver ? driver->open_ : 0;
}
