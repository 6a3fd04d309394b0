// The board's routine that the core library exports as its ordinal 398: programs call it when the
// audio/video input takes the screen and when it gives it back. On the unit it only keeps each
// call, with unit time, for tests and the front end to read.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/kernel.h"

namespace unit::board {

struct AvInputCall {
  uint64_t time = 0;  // unit milliseconds
  uint32_t processId = 0;
  uint32_t reserved = 0;
  uint32_t code = 0;
  uint32_t param = 0;
  uint32_t flags = 0;
  friend bool operator==(const AvInputCall&, const AvInputCall&) = default;
};

class AvInput final : public Service {
 public:
  explicit AvInput(Kernel& kernel) { (void)kernel; }
  static AvInput& Of(Kernel& kernel) { return kernel.Get<AvInput>(); }

  void Record(const AvInputCall& call) { calls_.push_back(call); }
  const std::vector<AvInputCall>& calls() const { return calls_; }
  void Clear() { calls_.clear(); }

 private:
  std::vector<AvInputCall> calls_;
};

}  // namespace unit::board
