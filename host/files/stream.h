// What ReadFile, WriteFile and DeviceIoControl reach through a handle: an open file of the storage
// or an open device. The calls resolve the handle and pass the caller's buffers and lengths on
// unchanged; each kind of stream checks them as that kind of object does on the platform.
#pragma once

#include <cstdint>

namespace unit {

class Stream {
 public:
  virtual ~Stream() = default;

  // Each gives 0 or a platform error code. `*done` counts the bytes moved, on a failure too.
  virtual uint32_t Read(void* buffer, uint32_t size, uint32_t* done) = 0;
  virtual uint32_t Write(const void* buffer, uint32_t size, uint32_t* done) = 0;
  // `returned` is the caller's pointer, null included.
  virtual uint32_t IoControl(uint32_t code, void* in, uint32_t inSize, void* out, uint32_t outSize,
                             uint32_t* returned) = 0;
};

}  // namespace unit
