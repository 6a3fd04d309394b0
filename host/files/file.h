// An open file of the unit's storage: a kernel object over a host file descriptor, with its own
// position and the access it was opened with.
#pragma once

#include <cstdint>

#include "files/stream.h"
#include "kernel/clock.h"
#include "kernel/object.h"

namespace unit {

class File final : public Object, public Stream {
 public:
  File(int fd, bool canRead, bool canWrite) : Object(ObjectType::File), fd_(fd), read_(canRead), write_(canWrite) {}
  ~File() override;

  bool canWrite() const { return write_; }
  uint64_t position() const { return position_; }
  void setPosition(uint64_t position) { position_ = position; }

  // A read needs read access and a write write access (ERROR_ACCESS_DENIED), and a buffer unless
  // the length is 0 (ERROR_INVALID_PARAMETER). A read at or past the end reads nothing and
  // succeeds. The file system knows no control codes: ERROR_NOT_SUPPORTED.
  uint32_t Read(void* buffer, uint32_t size, uint32_t* done) override;
  uint32_t Write(const void* buffer, uint32_t size, uint32_t* done) override;
  uint32_t IoControl(uint32_t code, void* in, uint32_t inSize, void* out, uint32_t outSize,
                     uint32_t* returned) override;

  // Each returns 0 or a platform error code.
  uint32_t Size(uint64_t* size) const;
  // Cuts or extends the file to the current position.
  uint32_t SetEnd();
  // The file's one time (files/file_times.h), and setting it.
  uint32_t Time(FileTime* time) const;
  uint32_t SetTime(FileTime time);

 private:
  int fd_;
  bool read_;
  bool write_;
  uint64_t position_ = 0;
};

}  // namespace unit
