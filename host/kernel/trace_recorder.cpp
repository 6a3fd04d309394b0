// Recording the run: the CPU's hand-overs become run slices, and a thread's wait or sleep becomes a
// slice of its own from the moment it gives up the CPU until it has the CPU again, so that the
// slices of one thread never overlap.
#include "trace_recorder.h"

#include <algorithm>

#include "kernel.h"
#include "text.h"

namespace unit {

TraceRecorder::TraceRecorder(Kernel& kernel) : kernel_(&kernel) {
  kernel.SetTracer(this);
  sink_ = kernel.log().AddSink([this](const LogLine&) { trace_.logTimes.push_back(Stamp()); });
}

TraceRecorder::~TraceRecorder() {
  kernel_->SetTracer(nullptr);
  kernel_->log().RemoveSink(sink_);
}

uint64_t TraceRecorder::Stamp() {
  last_ = std::max(kernel_->Now() * kTraceTicksPerMs, last_ + 1);
  return last_;
}

TraceRecorder::Track& TraceRecorder::TrackOf(const Thread& thread) {
  auto [it, added] = tracks_.try_emplace(thread.id());
  if (added)
    trace_.threads.push_back(
        {thread.process().id(), thread.id(), ToUtf8(thread.process().processName()), ToUtf8(thread.threadName())});
  return it->second;
}

void TraceRecorder::Open(Track& track, RunTrace::Slice slice) {
  slice.begin = Stamp();
  track.open = trace_.slices.size();
  trace_.slices.push_back(std::move(slice));
}

void TraceRecorder::Close(Track& track) {
  if (track.open == kNone) return;
  RunTrace::Slice& slice = trace_.slices[track.open];
  slice.end = Stamp();
  slice.ended = true;
  if (slice.kind != RunTrace::Slice::Kind::Run) track.lastWait = track.open;
  track.open = kNone;
}

void TraceRecorder::Running(const Thread* thread) {
  const uint32_t id = thread ? thread->id() : 0;
  // A thread that keeps the CPU (it yielded and was chosen again) goes on in the same slice.
  if (id == running_) return;
  if (running_) {
    Track& track = tracks_[running_];
    Close(track);
    if (track.pending) {
      track.pending = false;
      Open(track, std::move(track.next));
    }
  }
  running_ = id;
  if (!thread) return;
  Track& track = TrackOf(*thread);
  Close(track);  // the wait or sleep it was in
  RunTrace::Slice run;
  run.process = thread->process().id();
  run.thread = id;
  Open(track, std::move(run));
}

void TraceRecorder::Waits(const Thread& thread, std::span<Waitable* const> objects, bool all, uint32_t timeoutMs) {
  Track& track = TrackOf(thread);
  RunTrace::Slice& wait = track.next;
  wait = RunTrace::Slice{};
  wait.kind = RunTrace::Slice::Kind::Wait;
  wait.process = thread.process().id();
  wait.thread = thread.id();
  wait.call = thread.currentCall() && *thread.currentCall() ? thread.currentCall() : "a wait";
  wait.ms = timeoutMs;
  wait.all = all && objects.size() > 1;
  for (const Waitable* object : objects) wait.objects += (wait.objects.empty() ? "" : ", ") + object->WaitName();
  track.pending = true;
}

void TraceRecorder::Sleeps(const Thread& thread, uint32_t ms) {
  Track& track = TrackOf(thread);
  RunTrace::Slice& sleep = track.next;
  sleep = RunTrace::Slice{};
  sleep.kind = RunTrace::Slice::Kind::Sleep;
  sleep.process = thread.process().id();
  sleep.thread = thread.id();
  sleep.call = "Sleep";
  sleep.ms = ms;
  track.pending = true;
}

void TraceRecorder::Woke(const Thread& thread, uint32_t result) {
  Track& track = TrackOf(thread);
  track.pending = false;  // a wait that ended without the CPU changing hands is no slice
  if (track.lastWait == kNone) return;
  trace_.slices[track.lastWait].result = result;
  track.lastWait = kNone;
}

uint64_t TraceRecorder::Message(const Thread& from, const Thread& to, const MessageInfo& message) {
  // A message to the sender's own thread is a call or a queue entry there, not a flow between threads.
  if (&from == &to) return 0;
  TrackOf(from);
  TrackOf(to);
  RunTrace::Message traced;
  traced.fromProcess = from.process().id();
  traced.fromThread = from.id();
  traced.toProcess = to.process().id();
  traced.toThread = to.id();
  traced.posted = message.posted;
  traced.message = message.message;
  traced.registered = ToUtf8(message.registered);
  traced.window = message.window;
  traced.windowClass = ToUtf8(message.windowClass);
  traced.title = ToUtf8(message.title);
  traced.sent = Stamp();
  trace_.messages.push_back(std::move(traced));
  return trace_.messages.size();
}

void TraceRecorder::Delivered(const Thread& thread, uint64_t message) {
  if (message == 0 || message > trace_.messages.size()) return;
  RunTrace::Message& traced = trace_.messages[message - 1];
  if (traced.delivered) return;
  traced.delivered = Stamp();
  traced.toProcess = thread.process().id();
  traced.toThread = thread.id();
}

RunTrace TraceRecorder::Recorded() const {
  RunTrace out = trace_;
  const uint64_t now = std::max(kernel_->Now() * kTraceTicksPerMs, last_ + 1);
  for (const auto& [id, track] : tracks_)
    if (track.open != kNone) out.slices[track.open].end = now;
  return out;
}

}  // namespace unit
