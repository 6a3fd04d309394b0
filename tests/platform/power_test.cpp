// Conformance of power notifications: registration, the POWER_BROADCAST records that suspend,
// power off and resume deliver, filtering by the flags asked for, and stopping.
#include <cstring>
#include <string>
#include <vector>

#include "harness.h"

namespace {

struct Record {
  DWORD message;
  DWORD flags;
  DWORD length;
  std::u16string name;
  DWORD bytes;  // the size of the read

  bool operator==(const Record&) const = default;
};

void PrintTo(const Record& r, std::ostream* out) {
  *out << "{message " << r.message << ", flags 0x" << std::hex << r.flags << std::dec << ", length " << r.length << ", "
       << testing::PrintToString(r.name) << ", " << r.bytes << " bytes}";
}

// The record as the power manager lays it out for a state name.
Record Expected(DWORD message, DWORD flags, const std::u16string& name) {
  DWORD length = (DWORD)((name.size() + 1) * sizeof(WCHAR));
  return {message, flags, length, name, (DWORD)(3 * sizeof(DWORD)) + length};
}

HANDLE PowerQueue(DWORD maxMessages = 32, DWORD maxMessage = 80) {
  MSGQUEUEOPTIONS options = {sizeof options, 0, maxMessages, maxMessage, TRUE};
  return CreateMsgQueue(NULL, &options);
}

// A record as read from the queue into a zeroed 2560-byte buffer (the name ends at the first NUL).
Record Parse(const unsigned char* buffer, DWORD read) {
  Record r{};
  std::memcpy(&r.message, buffer, 4);
  std::memcpy(&r.flags, buffer + 4, 4);
  std::memcpy(&r.length, buffer + 8, 4);
  r.name = reinterpret_cast<const char16_t*>(buffer + 12);
  r.bytes = read;
  return r;
}

// Every record waiting in the queue.
std::vector<Record> Drain(HANDLE queue) {
  std::vector<Record> records;
  for (;;) {
    alignas(DWORD) unsigned char buffer[2560] = {};
    DWORD read = 0, flags = 0;
    if (!ReadMsgQueue(queue, buffer, sizeof buffer, &read, 0, &flags)) break;
    records.push_back(Parse(buffer, read));
  }
  return records;
}

}  // namespace

TEST_F(PlatformTest, SuspendPowerOffAndResumeReachEveryRegisteredQueue) {
  HANDLE first = PowerQueue(), second = PowerQueue();
  HANDLE firstNotify = RequestPowerNotifications(first, PBT_TRANSITION | PBT_RESUME);
  HANDLE secondNotify = RequestPowerNotifications(second, POWER_NOTIFY_ALL);
  ASSERT_NE(firstNotify, nullptr);
  ASSERT_NE(secondNotify, nullptr);

  EXPECT_EQ(SuspendUnit(), 2u);
  EXPECT_EQ(ResumeUnit(), 2u);
  EXPECT_EQ(PowerOffUnit(), 2u);
  EXPECT_EQ(ResumeUnit(), 2u);
  // A resume is told twice: PBT_RESUME, then the transition back to the on state.
  const std::vector<Record> expected = {
      Expected(PBT_TRANSITION, POWER_STATE_SUSPEND, u"suspend"),
      Expected(PBT_RESUME, 0, u"on"),
      Expected(PBT_TRANSITION, POWER_STATE_ON, u"on"),
      Expected(PBT_TRANSITION, POWER_STATE_OFF, u"off"),
      Expected(PBT_RESUME, 0, u"on"),
      Expected(PBT_TRANSITION, POWER_STATE_ON, u"on"),
  };
  EXPECT_EQ(Drain(first), expected);
  EXPECT_EQ(Drain(second), expected);
  // Every record is long enough for a reader that insists on 16 bytes.
  for (const Record& r : expected) EXPECT_GE(r.bytes, 16u);

  StopPowerNotifications(firstNotify);
  StopPowerNotifications(secondNotify);
  CloseMsgQueue(first);
  CloseMsgQueue(second);
}

TEST_F(PlatformTest, AQueueHearsOnlyTheNotificationsItAskedFor) {
  HANDLE resumeOnly = PowerQueue(), all = PowerQueue();
  HANDLE a = RequestPowerNotifications(resumeOnly, PBT_RESUME);
  HANDLE b = RequestPowerNotifications(all, POWER_NOTIFY_ALL);
  SuspendUnit();
  EXPECT_EQ(SendPowerNotification(PBT_POWERSTATUSCHANGE, 0, TEXT("")), 1u);
  EXPECT_EQ(SendPowerNotification(PBT_TRANSITION, POWER_STATE_SUSPEND | POWER_STATE_PASSWORD, TEXT("suspend")), 1u);
  ResumeUnit();
  const DWORD shortRecord[4] = {PBT_RESUME, 0, 2, 0};
  EXPECT_EQ(SendPowerRecord(PBT_RESUME, shortRecord, 15), 2u);
  EXPECT_EQ(Drain(resumeOnly), (std::vector<Record>{Expected(PBT_RESUME, 0, u"on"), {PBT_RESUME, 0, 2, u"", 15}}));
  EXPECT_EQ(Drain(all), (std::vector<Record>{
                            Expected(PBT_TRANSITION, POWER_STATE_SUSPEND, u"suspend"),
                            Expected(PBT_POWERSTATUSCHANGE, 0, u""),
                            Expected(PBT_TRANSITION, POWER_STATE_SUSPEND | POWER_STATE_PASSWORD, u"suspend"),
                            Expected(PBT_RESUME, 0, u"on"),
                            Expected(PBT_TRANSITION, POWER_STATE_ON, u"on"),
                            {PBT_RESUME, 0, 2, u"", 15},
                        }));
  StopPowerNotifications(a);
  StopPowerNotifications(b);
  CloseMsgQueue(resumeOnly);
  CloseMsgQueue(all);
}

TEST_F(PlatformTest, StopPowerNotificationsEndsTheDelivery) {
  HANDLE queue = PowerQueue();
  HANDLE notify = RequestPowerNotifications(queue, PBT_TRANSITION | PBT_RESUME);
  EXPECT_EQ(SuspendUnit(), 1u);
  EXPECT_EQ(StopPowerNotifications(notify), (DWORD)ERROR_SUCCESS);
  EXPECT_EQ(ResumeUnit(), 0u);
  EXPECT_EQ(Drain(queue), (std::vector<Record>{Expected(PBT_TRANSITION, POWER_STATE_SUSPEND, u"suspend")}));
  EXPECT_EQ(StopPowerNotifications(notify), (DWORD)ERROR_INVALID_HANDLE) << "stopped twice";
  EXPECT_FALSE(CloseHandle(notify));

  // Closing the queue without stopping: the registration stays but nothing can arrive.
  HANDLE again = RequestPowerNotifications(queue, PBT_RESUME);
  CloseMsgQueue(queue);
  EXPECT_EQ(ResumeUnit(), 0u);
  EXPECT_EQ(StopPowerNotifications(again), (DWORD)ERROR_SUCCESS);
}

TEST_F(PlatformTest, RequestPowerNotificationsChecksItsArguments) {
  HANDLE queue = PowerQueue();
  HANDLE event = CreateEventW(NULL, FALSE, FALSE, NULL);
  const struct {
    const char* what;
    HANDLE queue;
    DWORD flags;
  } cases[] = {{"no flags", queue, 0},
               {"null queue", NULL, PBT_RESUME},
               {"an event", event, PBT_RESUME},
               {"the failure value", INVALID_HANDLE_VALUE, PBT_RESUME}};
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(RequestPowerNotifications(c.queue, c.flags), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER) << c.what;
  }
  EXPECT_EQ(StopPowerNotifications(event), (DWORD)ERROR_INVALID_HANDLE);
  CloseHandle(event);
  CloseMsgQueue(queue);
}

TEST_F(PlatformTest, AFullOrTooNarrowQueueIsPassedOver) {
  HANDLE roomy = PowerQueue(), single = PowerQueue(1), narrow = PowerQueue(32, 20);
  HANDLE handles[3];
  HANDLE queues[3] = {roomy, single, narrow};
  for (int i = 0; i < 3; ++i) handles[i] = RequestPowerNotifications(queues[i], PBT_TRANSITION | PBT_RESUME);
  EXPECT_EQ(SuspendUnit(), 2u) << "\"suspend\" takes 28 bytes, more than the narrow queue's 20";
  EXPECT_EQ(ResumeUnit(), 2u) << "\"on\" fits the narrow queue; the single one is full";
  EXPECT_EQ(Drain(roomy).size(), 3u);
  EXPECT_EQ(Drain(single), (std::vector<Record>{Expected(PBT_TRANSITION, POWER_STATE_SUSPEND, u"suspend")}));
  EXPECT_EQ(Drain(narrow),
            (std::vector<Record>{Expected(PBT_RESUME, 0, u"on"), Expected(PBT_TRANSITION, POWER_STATE_ON, u"on")}));
  for (int i = 0; i < 3; ++i) {
    StopPowerNotifications(handles[i]);
    CloseMsgQueue(queues[i]);
  }
}

namespace {

struct Monitor {
  HANDLE queue;
  std::vector<Record> seen;
  DWORD readError = 0;
};

// A power monitor as programs write one: a more urgent thread blocked on its queue.
DWORD WINAPI MonitorThread(LPVOID parameter) {
  auto* monitor = static_cast<Monitor*>(parameter);
  for (;;) {
    alignas(DWORD) unsigned char buffer[2560] = {};
    DWORD read = 0, flags = 0;
    if (!ReadMsgQueue(monitor->queue, buffer, sizeof buffer, &read, INFINITE, &flags)) {
      monitor->readError = GetLastError();
      return 0;
    }
    monitor->seen.push_back(Parse(buffer, read));
  }
}

}  // namespace

TEST_F(PlatformTest, AMoreUrgentMonitorRunsBeforeTheActionReturns) {
  Monitor monitor{PowerQueue()};
  HANDLE notify = RequestPowerNotifications(monitor.queue, PBT_TRANSITION | PBT_RESUME);
  HANDLE thread = CreateThread(NULL, 0, MonitorThread, &monitor, 0, NULL);
  CeSetThreadPriority(thread, 201);
  ASSERT_TRUE(RunUntilIdle());
  SuspendUnit();
  EXPECT_EQ(monitor.seen, (std::vector<Record>{Expected(PBT_TRANSITION, POWER_STATE_SUSPEND, u"suspend")}));
  ResumeUnit();
  EXPECT_EQ(monitor.seen.size(), 3u);

  // Stopping the notifications leaves the queue without a writer: the blocked read ends.
  StopPowerNotifications(notify);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
  EXPECT_EQ(monitor.readError, (DWORD)ERROR_PIPE_NOT_CONNECTED);
  CloseHandle(thread);
  CloseMsgQueue(monitor.queue);
}
