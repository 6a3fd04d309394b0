// An open file of the unit's storage: a kernel object over a host file descriptor, with its own
// position and the access it was opened with.
#pragma once

#include <cstdint>

#include "kernel/object.h"

namespace unit {

class File final : public Object {
 public:
  File(int fd, bool canRead, bool canWrite) : Object(ObjectType::File), fd_(fd), read_(canRead), write_(canWrite) {}
  ~File() override;

  bool canRead() const { return read_; }
  bool canWrite() const { return write_; }
  uint64_t position() const { return position_; }
  void setPosition(uint64_t position) { position_ = position; }

  // Each returns 0 or a platform error code. A read at or past the end reads nothing and succeeds.
  uint32_t Read(void* buffer, uint32_t size, uint32_t* done);
  uint32_t Write(const void* buffer, uint32_t size, uint32_t* done);
  uint32_t Size(uint64_t* size) const;
  // Cuts or extends the file to the current position.
  uint32_t SetEnd();

 private:
  int fd_;
  bool read_;
  bool write_;
  uint64_t position_ = 0;
};

}  // namespace unit
