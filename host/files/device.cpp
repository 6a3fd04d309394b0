// The registry of device drivers.
#include "files/device.h"

#include "kernel/text.h"
#include "wince/errors.h"

namespace unit {

BOOL OpenDevice::IoControl(DWORD, void*, DWORD, void*, DWORD, DWORD*, uint32_t* error) {
  *error = ERROR_INVALID_FUNCTION;
  return FALSE;
}

BOOL OpenDevice::Read(void*, DWORD, DWORD*, uint32_t* error) {
  *error = ERROR_INVALID_FUNCTION;
  return FALSE;
}

BOOL OpenDevice::Write(const void*, DWORD, DWORD*, uint32_t* error) {
  *error = ERROR_INVALID_FUNCTION;
  return FALSE;
}

namespace {

uint32_t Outcome(BOOL ok, uint32_t error) {
  if (ok) return 0;
  return error ? error : ERROR_GEN_FAILURE;
}

}  // namespace

uint32_t DeviceObject::Read(void* buffer, uint32_t size, uint32_t* done) {
  *done = 0;
  OpenDevice* open = device();
  if (!open) return ERROR_DEV_NOT_EXIST;
  uint32_t error = 0;
  const BOOL ok = open->Read(buffer, size, done, &error);
  return Outcome(ok, error);
}

uint32_t DeviceObject::Write(const void* buffer, uint32_t size, uint32_t* done) {
  *done = 0;
  OpenDevice* open = device();
  if (!open) return ERROR_DEV_NOT_EXIST;
  uint32_t error = 0;
  const BOOL ok = open->Write(buffer, size, done, &error);
  return Outcome(ok, error);
}

uint32_t DeviceObject::IoControl(uint32_t code, void* in, uint32_t inSize, void* out, uint32_t outSize,
                                 uint32_t* returned) {
  OpenDevice* open = device();
  if (!open) return ERROR_DEV_NOT_EXIST;
  uint32_t error = 0;
  const BOOL ok = open->IoControl(code, in, inSize, out, outSize, returned, &error);
  return Outcome(ok, error);
}

bool Devices::IsDeviceName(std::u16string_view name) {
  auto letter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
  return name.size() == 5 && letter(name[0]) && letter(name[1]) && letter(name[2]) && name[3] >= u'0' &&
         name[3] <= u'9' && name[4] == u':';
}

bool Devices::Register(std::u16string_view name, std::shared_ptr<Driver> driver) {
  if (!IsDeviceName(name) || !driver) return false;
  auto& slot = drivers_[UpperCase(name)];
  if (slot) return false;
  slot = std::make_shared<DeviceObject::Registration>();
  slot->name = UpperCase(name);
  slot->driver = std::move(driver);
  return true;
}

bool Devices::Unregister(std::u16string_view name) {
  auto it = drivers_.find(UpperCase(name));
  if (it == drivers_.end()) return false;
  it->second->active = false;
  drivers_.erase(it);
  return true;
}

std::shared_ptr<Driver> Devices::Find(std::u16string_view name) const {
  auto it = drivers_.find(UpperCase(name));
  return it == drivers_.end() ? nullptr : it->second->driver;
}

std::shared_ptr<DeviceObject> Devices::Open(std::u16string_view name, DWORD access, DWORD share, uint32_t* error) {
  auto it = drivers_.find(UpperCase(name));
  if (it == drivers_.end()) {
    *error = ERROR_FILE_NOT_FOUND;
    return nullptr;
  }
  // Keep the registration while the driver runs: the driver may unregister itself.
  std::shared_ptr<DeviceObject::Registration> registration = it->second;
  uint32_t refused = 0;
  std::unique_ptr<OpenDevice> open = registration->driver->Open(access, share, &refused);
  if (!open) {
    *error = refused ? refused : ERROR_GEN_FAILURE;
    return nullptr;
  }
  return std::make_shared<DeviceObject>(std::move(registration), std::move(open));
}

}  // namespace unit
