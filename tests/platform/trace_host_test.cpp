// The recorder of a run on the stand-in: one thread's waits and sleeps in the order it went through
// them, each with what it waited on, for how long and how it ended, and a thread message from one
// thread to another.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "kernel/trace_recorder.h"
#include "wince.h"

namespace {

HANDLE g_event;

DWORD WINAPI Waiter(LPVOID) {
  WaitForSingleObject(g_event, 20);  // nobody sets it yet
  Sleep(50);
  WaitForSingleObject(g_event, INFINITE);
  MSG msg;
  GetMessageW(&msg, NULL, 0, 0);
  return 0;
}

struct Expected {
  unit::RunTrace::Slice::Kind kind;
  const char* call;
  uint32_t ms;
  const char* objects;
  uint32_t result;
  uint64_t beginMs;
  uint64_t endMs;
};

}  // namespace

TEST(TraceRecorder, AThreadsWaitsAndSleepsWithWhatTheyWaitedOnAndHowTheyEnded) {
  unit::Kernel kernel;
  unit::TraceRecorder recorder(kernel);
  unit::RunTrace trace;
  DWORD waiter = 0;
  DWORD self = 0;
  {
    unit::Attachment attachment(kernel, u"test.exe");
    self = GetCurrentThreadId();
    g_event = CreateEventW(NULL, FALSE, FALSE, TEXT("TraceTest"));
    HANDLE thread = CreateThread(NULL, 0, Waiter, NULL, 0, &waiter);
    kernel.RunFor(100);
    SetEvent(g_event);
    kernel.RunFor(10);
    EXPECT_TRUE(PostThreadMessageW(waiter, WM_APP, 1, 2));
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    trace = recorder.Recorded();
    CloseHandle(thread);
    CloseHandle(g_event);
  }

  using Kind = unit::RunTrace::Slice::Kind;
  const Expected expected[] = {
      {Kind::Wait, "WaitForSingleObject", 20, "event \"TraceTest\"", WAIT_TIMEOUT, 0, 20},
      {Kind::Sleep, "Sleep", 50, "", 0, 20, 70},
      {Kind::Wait, "WaitForSingleObject", INFINITE, "event \"TraceTest\"", WAIT_OBJECT_0, 70, 100},
      {Kind::Wait, "GetMessageW", INFINITE, "its message queue", WAIT_OBJECT_0, 100, 110},
  };
  std::vector<const unit::RunTrace::Slice*> waits;
  size_t runs = 0;
  for (const auto& slice : trace.slices) {
    if (slice.thread != waiter) continue;
    if (slice.kind == Kind::Run)
      ++runs;
    else
      waits.push_back(&slice);
  }
  EXPECT_EQ(runs, 5u) << "it ran before each wait and once after the last";
  ASSERT_EQ(waits.size(), std::size(expected));
  for (size_t i = 0; i < waits.size(); ++i) {
    const auto& slice = *waits[i];
    const Expected& want = expected[i];
    SCOPED_TRACE(want.call + std::string(" #") + std::to_string(i));
    EXPECT_EQ(slice.kind, want.kind);
    EXPECT_EQ(slice.call, want.call);
    EXPECT_EQ(slice.ms, want.ms);
    EXPECT_TRUE(slice.ended);
    EXPECT_EQ(slice.begin / unit::kTraceTicksPerMs, want.beginMs);
    EXPECT_EQ(slice.end / unit::kTraceTicksPerMs, want.endMs);
    if (want.kind == Kind::Wait) {
      EXPECT_EQ(slice.objects, want.objects);
      EXPECT_EQ(slice.result, want.result);
    }
  }

  // The thread message goes from the test's thread to the waiter, taken by its GetMessageW.
  ASSERT_EQ(trace.messages.size(), 1u);
  const auto& message = trace.messages[0];
  EXPECT_EQ(message.fromThread, self);
  EXPECT_EQ(message.toThread, waiter);
  EXPECT_TRUE(message.posted);
  EXPECT_EQ(message.message, static_cast<uint32_t>(WM_APP));
  EXPECT_EQ(message.window, 0u);
  EXPECT_EQ(message.sent / unit::kTraceTicksPerMs, 110u);
  EXPECT_GT(message.delivered, waits[3]->end) << "taken once its GetMessageW had the CPU again";

  // Trace times never repeat, so the events of one unit instant keep their order.
  std::vector<uint64_t> times;
  for (const auto& slice : trace.slices) times.push_back(slice.begin);
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
  EXPECT_EQ(std::adjacent_find(times.begin(), times.end()), times.end());
}
