// Devices behind names such as "MDK1:". The simulated unit registers a driver under each name;
// CreateFileW on the name asks the driver for an open instance, which lives as long as the handle
// and receives the handle's ReadFile, WriteFile and DeviceIoControl calls.
//
// Drivers run on the calling unit thread, inside the platform call, and may use the platform's
// calls themselves (signal an event, wait).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "files/stream.h"
#include "kernel/kernel.h"
#include "wince/types.h"

namespace unit {

// One open instance of a device; its destructor is the close.
class OpenDevice {
 public:
  virtual ~OpenDevice() = default;
  // The buffers and lengths are exactly those the caller gave, null pointers included: the
  // driver checks them. A driver that fails sets `*error` to a platform error code.
  virtual BOOL IoControl(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned,
                         uint32_t* error);
  virtual BOOL Read(void* buffer, DWORD size, DWORD* read, uint32_t* error);
  virtual BOOL Write(const void* buffer, DWORD size, DWORD* written, uint32_t* error);
};

class Driver {
 public:
  virtual ~Driver() = default;
  // An open instance, or null with a platform error code in `*error`.
  virtual std::unique_ptr<OpenDevice> Open(DWORD access, DWORD share, uint32_t* error) = 0;
};

// The object behind a device handle. As a stream it hands the calls to the open instance; once
// the driver is unregistered they fail with ERROR_DEV_NOT_EXIST, and a driver that fails without
// saying why gives ERROR_GEN_FAILURE.
class DeviceObject final : public Object, public Stream {
 public:
  struct Registration {
    std::u16string name;
    std::shared_ptr<Driver> driver;
    bool active = true;  // false once the driver is unregistered
  };

  DeviceObject(std::shared_ptr<Registration> registration, std::unique_ptr<OpenDevice> open)
      : Object(ObjectType::Device), registration_(std::move(registration)), open_(std::move(open)) {}

  // Null once the driver has been unregistered: the handle is then of no further use.
  OpenDevice* device() const { return registration_->active ? open_.get() : nullptr; }

  uint32_t Read(void* buffer, uint32_t size, uint32_t* done) override;
  uint32_t Write(const void* buffer, uint32_t size, uint32_t* done) override;
  uint32_t IoControl(uint32_t code, void* in, uint32_t inSize, void* out, uint32_t outSize,
                     uint32_t* returned) override;

 private:
  std::shared_ptr<Registration> registration_;
  std::unique_ptr<OpenDevice> open_;  // declared last: closed before the driver may go
};

class Devices final : public Service {
 public:
  explicit Devices(Kernel&) {}

  // A device name is three letters, a digit and a colon, nothing else ("MDK1:"); case does not
  // matter.
  static bool IsDeviceName(std::u16string_view name);

  // False when `name` is not a device name, the driver is null, or the name is taken.
  bool Register(std::u16string_view name, std::shared_ptr<Driver> driver);
  // Handles opened before stay open, but their calls fail with ERROR_DEV_NOT_EXIST until they
  // are closed. False when no driver has the name.
  bool Unregister(std::u16string_view name);
  // The driver registered under `name`, or null.
  std::shared_ptr<Driver> Find(std::u16string_view name) const;

  // Opens the named device: the handle's object, or null with a platform error code (an unknown
  // name gives ERROR_FILE_NOT_FOUND).
  std::shared_ptr<DeviceObject> Open(std::u16string_view name, DWORD access, DWORD share, uint32_t* error);

 private:
  std::map<std::u16string, std::shared_ptr<DeviceObject::Registration>> drivers_;  // by upper-case name
};

}  // namespace unit
