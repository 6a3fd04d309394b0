// The tracer that records a run (run_trace.h) while the unit runs: set on a kernel at boot, before
// any thread runs, and alive until the kernel is gone.
#pragma once

#include <map>

#include "run_trace.h"
#include "tracer.h"

namespace unit {

class Kernel;

class TraceRecorder final : public Tracer {
 public:
  // Sets itself as `kernel`'s tracer and follows its debug output.
  explicit TraceRecorder(Kernel& kernel);
  ~TraceRecorder() override;
  TraceRecorder(const TraceRecorder&) = delete;
  TraceRecorder& operator=(const TraceRecorder&) = delete;

  // What was recorded until now; slices still open end now. Taken by the thread that holds the
  // CPU (or once no unit thread runs any more).
  RunTrace Recorded() const;

  void Running(const Thread* thread) override;
  void Waits(const Thread& thread, std::span<Waitable* const> objects, bool all, uint32_t timeoutMs) override;
  void Sleeps(const Thread& thread, uint32_t ms) override;
  void Woke(const Thread& thread, uint32_t result) override;
  uint64_t Message(const Thread& from, const Thread& to, const MessageInfo& message) override;
  void Delivered(const Thread& thread, uint64_t message) override;

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  // What a thread is doing as the trace sees it: the slice it is in, and the wait it is about to
  // begin (its slice starts when the thread gives up the CPU).
  struct Track {
    size_t open = kNone;
    size_t lastWait = kNone;
    bool pending = false;
    RunTrace::Slice next;
  };

  // The trace time of an event now: never the same twice, never earlier than the one before.
  uint64_t Stamp();
  Track& TrackOf(const Thread& thread);
  void Open(Track& track, RunTrace::Slice slice);
  void Close(Track& track);

  Kernel* kernel_;
  int sink_ = 0;
  uint64_t last_ = 0;
  uint32_t running_ = 0;  // the thread id of the one whose run slice is open; 0: none
  std::map<uint32_t, Track> tracks_;
  RunTrace trace_;
};

}  // namespace unit
