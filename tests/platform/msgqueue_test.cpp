// Conformance of point-to-point message queues: ends, round trips, size limits, full queues,
// timeouts on unit time, alert messages, broken queues and waiting on a queue handle.
#include <cstring>
#include <string>
#include <vector>

#include "harness.h"

namespace {

MSGQUEUEOPTIONS Options(BOOL read, DWORD maxMessages = 0, DWORD maxMessage = 64, DWORD flags = 0) {
  MSGQUEUEOPTIONS options = {};
  options.dwSize = sizeof options;
  options.dwFlags = flags;
  options.dwMaxMessages = maxMessages;
  options.cbMaxMessage = maxMessage;
  options.bReadAccess = read;
  return options;
}

// A read end and a write end of one unnamed queue.
struct Queue {
  HANDLE read = NULL;
  HANDLE write = NULL;
  explicit Queue(DWORD maxMessages = 0, DWORD maxMessage = 64, DWORD flags = 0) {
    MSGQUEUEOPTIONS options = Options(TRUE, maxMessages, maxMessage, flags);
    read = CreateMsgQueue(NULL, &options);
    options.bReadAccess = FALSE;
    write = OpenMsgQueue(GetCurrentProcess(), read, &options);
  }
  ~Queue() {
    if (read) CloseMsgQueue(read);
    if (write) CloseMsgQueue(write);
  }
};

BOOL Write(HANDLE queue, const std::string& text, DWORD timeout = 0, DWORD flags = 0) {
  return WriteMsgQueue(queue, (LPVOID)text.data(), (DWORD)text.size(), timeout, flags);
}

// One message as text, or "error N" when the read fails.
std::string Read(HANDLE queue, DWORD timeout = 0, DWORD* flags = nullptr, DWORD bufferSize = 64) {
  std::vector<char> buffer(bufferSize);
  DWORD read = 0, ignored;
  if (!ReadMsgQueue(queue, buffer.data(), bufferSize, &read, timeout, flags ? flags : &ignored))
    return "error " + std::to_string(GetLastError());
  return std::string(buffer.data(), read);
}

struct Delayed {
  HANDLE queue;
  DWORD delay;
  std::string text;
  DWORD doneAt = 0;
  BOOL result = FALSE;
  DWORD error = 0;
};

DWORD WINAPI WriteLater(LPVOID parameter) {
  auto* job = static_cast<Delayed*>(parameter);
  Sleep(job->delay);
  job->result = Write(job->queue, job->text);
  job->doneAt = GetTickCount();
  return 0;
}

DWORD WINAPI ReadLater(LPVOID parameter) {
  auto* job = static_cast<Delayed*>(parameter);
  Sleep(job->delay);
  job->text = Read(job->queue, INFINITE);
  job->doneAt = GetTickCount();
  return 0;
}

DWORD WINAPI CloseLater(LPVOID parameter) {
  auto* job = static_cast<Delayed*>(parameter);
  Sleep(job->delay);
  job->result = CloseMsgQueue(job->queue);
  return 0;
}

HANDLE Start(LPTHREAD_START_ROUTINE routine, Delayed* job) { return CreateThread(NULL, 0, routine, job, 0, NULL); }

}  // namespace

TEST_F(PlatformTest, MessagesRoundTripInOrderWithTheirSizes) {
  Queue q;
  ASSERT_NE(q.read, nullptr);
  ASSERT_NE(q.write, nullptr);
  const std::string messages[] = {"a", "second message", std::string(64, 'x'), std::string("\0\1\2", 3)};
  for (const auto& m : messages) EXPECT_TRUE(Write(q.write, m));
  for (const auto& m : messages) {
    DWORD flags = 0xFF;
    EXPECT_EQ(Read(q.read, 0, &flags), m);
    EXPECT_EQ(flags, 0u);
  }
  EXPECT_EQ(Read(q.read), "error " + std::to_string(ERROR_TIMEOUT));
  // The flags out-parameter may be left out.
  Write(q.write, "z");
  char buffer[4];
  DWORD read = 0;
  EXPECT_TRUE(ReadMsgQueue(q.read, buffer, sizeof buffer, &read, 0, NULL));
  EXPECT_EQ(read, 1u);
}

TEST_F(PlatformTest, AnAlertMessageIsReadFirstAndOnlyOneAtATime) {
  Queue q;
  Write(q.write, "one");
  Write(q.write, "two");
  Write(q.write, "alert", 0, MSGQUEUE_MSGALERT);
  Write(q.write, "late alert", 0, MSGQUEUE_MSGALERT);  // an alert is already waiting: an ordinary message
  const struct {
    const char* text;
    DWORD flags;
  } expected[] = {{"alert", MSGQUEUE_MSGALERT}, {"one", 0}, {"two", 0}, {"late alert", 0}};
  for (const auto& e : expected) {
    DWORD flags = 0xFF;
    EXPECT_EQ(Read(q.read, 0, &flags), e.text);
    EXPECT_EQ(flags, e.flags) << e.text;
  }
}

TEST_F(PlatformTest, CreateMsgQueueChecksItsOptions) {
  struct Case {
    const char* what;
    DWORD size;
    DWORD flags;
    DWORD maxMessage;
  };
  const Case cases[] = {
      {"size 0", 0, 0, 16},
      {"size too small", sizeof(MSGQUEUEOPTIONS) - 4, 0, 16},
      {"size too large", sizeof(MSGQUEUEOPTIONS) + 4, 0, 16},
      {"no message size", sizeof(MSGQUEUEOPTIONS), 0, 0},
      {"unknown flag", sizeof(MSGQUEUEOPTIONS), 0x100, 16},
  };
  static_assert(sizeof(MSGQUEUEOPTIONS) == 20, "the platform's record");
  for (const Case& c : cases) {
    MSGQUEUEOPTIONS options = Options(TRUE, 0, c.maxMessage, c.flags);
    options.dwSize = c.size;
    SetLastError(0);
    EXPECT_EQ(CreateMsgQueue(NULL, &options), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER) << c.what;
  }
  EXPECT_EQ(CreateMsgQueue(NULL, NULL), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST_F(PlatformTest, ASecondCreateOfANamedQueueOpensTheOtherEnd) {
  MSGQUEUEOPTIONS readOptions = Options(TRUE, 4, 32);
  HANDLE reader = CreateMsgQueue(TEXT("PowerQueue"), &readOptions);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
  MSGQUEUEOPTIONS writeOptions = Options(FALSE, 100, 1000);  // sizes of an existing queue are its own
  HANDLE writer = CreateMsgQueue(TEXT("PowerQueue"), &writeOptions);
  ASSERT_NE(writer, nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(Write(writer, "hello"));
  EXPECT_EQ(Read(reader), "hello");
  EXPECT_FALSE(Write(writer, std::string(33, 'x')));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);

  // The name lives while any end does, not only the first.
  CloseMsgQueue(reader);
  HANDLE reader2 = CreateMsgQueue(TEXT("PowerQueue"), &readOptions);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(Write(writer, "again"));
  EXPECT_EQ(Read(reader2), "again");

  // Names keep their case, and queues have a namespace of their own, apart from the events'.
  HANDLE otherCase = CreateMsgQueue(TEXT("powerqueue"), &readOptions);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
  HANDLE event = CreateEventW(NULL, FALSE, FALSE, TEXT("TakenName"));
  HANDLE sameAsEvent = CreateMsgQueue(TEXT("TakenName"), &readOptions);
  EXPECT_NE(sameAsEvent, nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
  CloseMsgQueue(sameAsEvent);
  CloseHandle(event);
  CloseMsgQueue(otherCase);
  CloseMsgQueue(reader2);
  CloseMsgQueue(writer);
}

TEST_F(PlatformTest, MessageSizesAreLimitedBothWays) {
  Queue q(0, 8);
  EXPECT_TRUE(Write(q.write, "12345678"));
  EXPECT_FALSE(Write(q.write, "123456789"));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_FALSE(WriteMsgQueue(q.write, (LPVOID) "x", 0, 0, 0));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);

  // A buffer too small for the message: the part that fits, and the message is used up.
  Write(q.write, "next");
  char buffer[8] = {};
  DWORD read = 0, flags = 0;
  EXPECT_FALSE(ReadMsgQueue(q.read, buffer, 3, &read, 0, &flags));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(read, 3u);
  EXPECT_EQ(std::string(buffer, 3), "123");
  EXPECT_EQ(Read(q.read), "next");
}

TEST_F(PlatformTest, AFullQueueRefusesAfterTheTimeoutAndTakesAgainOnceRead) {
  Queue q(2);
  EXPECT_TRUE(Write(q.write, "1"));
  EXPECT_TRUE(Write(q.write, "2"));
  EXPECT_FALSE(Write(q.write, "3"));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_TIMEOUT);
  DWORD start = GetTickCount();
  EXPECT_FALSE(Write(q.write, "3", 100));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_TIMEOUT);
  EXPECT_EQ(GetTickCount() - start, 100u);

  // A writer blocked on the full queue goes on as soon as a reader makes room.
  Delayed reader{q.read, 50};
  HANDLE thread = Start(ReadLater, &reader);
  start = GetTickCount();
  EXPECT_TRUE(Write(q.write, "3", INFINITE));
  EXPECT_EQ(GetTickCount() - start, 50u);
  EXPECT_EQ(reader.text, "1");
  EXPECT_EQ(Read(q.read), "2");
  EXPECT_EQ(Read(q.read), "3");
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);

  Queue unlimited(0);
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(Write(unlimited.write, std::to_string(i)));
  EXPECT_EQ(Read(unlimited.read), "0");
}

TEST_F(PlatformTest, ReadMsgQueueTimesOutOnUnitTime) {
  Queue q;
  struct Case {
    DWORD timeout;
    DWORD writeAfter;  // 0: nobody writes
    std::string result;
    DWORD elapsed;
  };
  const Case cases[] = {
      {0, 0, "error " + std::to_string(ERROR_TIMEOUT), 0},
      {250, 0, "error " + std::to_string(ERROR_TIMEOUT), 250},
      {250, 100, "hello", 100},
      {INFINITE, 400, "hello", 400},
  };
  for (const Case& c : cases) {
    Delayed writer{q.write, c.writeAfter, "hello"};
    HANDLE thread = c.writeAfter ? Start(WriteLater, &writer) : NULL;
    DWORD start = GetTickCount();
    EXPECT_EQ(Read(q.read, c.timeout), c.result) << "timeout " << c.timeout;
    EXPECT_EQ(GetTickCount() - start, c.elapsed) << "timeout " << c.timeout;
    if (thread) {
      WaitForSingleObject(thread, INFINITE);
      CloseHandle(thread);
    }
  }
}

TEST_F(PlatformTest, QueueCallsCheckTheirArguments) {
  static char b[8];
  static DWORD r, f;
  struct Call {
    const char* what;
    BOOL (*call)(const Queue&);
    DWORD error;
  };
  const Call calls[] = {
      {"read on the write end", [](const Queue& q) { return ReadMsgQueue(q.write, b, 8, &r, 0, &f); },
       ERROR_ACCESS_DENIED},
      {"write on the read end", [](const Queue& q) { return Write(q.read, "x"); }, ERROR_ACCESS_DENIED},
      {"null buffer", [](const Queue& q) { return ReadMsgQueue(q.read, NULL, 8, &r, 0, &f); }, ERROR_INVALID_PARAMETER},
      {"zero-sized buffer", [](const Queue& q) { return ReadMsgQueue(q.read, b, 0, &r, 0, &f); },
       ERROR_INVALID_PARAMETER},
      {"no count", [](const Queue& q) { return ReadMsgQueue(q.read, b, 8, NULL, 0, &f); }, ERROR_INVALID_PARAMETER},
      {"null message", [](const Queue& q) { return WriteMsgQueue(q.write, NULL, 4, 0, 0); }, ERROR_INVALID_PARAMETER},
      {"unknown write flag", [](const Queue& q) { return Write(q.write, "x", 0, 2); }, ERROR_INVALID_PARAMETER},
      {"not a queue", [](const Queue&) { return Write(INVALID_HANDLE_VALUE, "x"); }, ERROR_INVALID_HANDLE},
      {"null handle", [](const Queue&) { return ReadMsgQueue(NULL, b, 8, &r, 0, &f); }, ERROR_INVALID_HANDLE},
      {"info too small",
       [](const Queue& q) {
         MSGQUEUEINFO info = {};
         info.dwSize = sizeof info - 1;
         return GetMsgQueueInfo(q.read, &info);
       },
       ERROR_INVALID_PARAMETER},
      {"open from a bad handle",
       [](const Queue&) {
         MSGQUEUEOPTIONS options = Options(TRUE);
         return (BOOL)(OpenMsgQueue(GetCurrentProcess(), INVALID_HANDLE_VALUE, &options) != NULL);
       },
       ERROR_INVALID_HANDLE},
      {"open with bad options",
       [](const Queue& q) {
         MSGQUEUEOPTIONS options = Options(TRUE);
         options.dwSize = 0;
         return (BOOL)(OpenMsgQueue(GetCurrentProcess(), q.read, &options) != NULL);
       },
       ERROR_INVALID_PARAMETER},
  };
  Queue q;
  for (const Call& c : calls) {
    SetLastError(0);
    EXPECT_FALSE(c.call(q)) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
}

TEST_F(PlatformTest, AQueueWhoseOtherSideHasGoneIsBroken) {
  {
    Queue q;
    CloseMsgQueue(q.read);
    q.read = NULL;
    EXPECT_FALSE(Write(q.write, "x"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PIPE_NOT_CONNECTED);
  }
  {
    Queue q(0, 64, MSGQUEUE_ALLOW_BROKEN);
    CloseMsgQueue(q.read);
    q.read = NULL;
    EXPECT_TRUE(Write(q.write, "x")) << "allowed to be broken";
  }
  {
    // Messages still waiting are read; then the reader learns that no writer is left.
    Queue q;
    Write(q.write, "last words");
    CloseMsgQueue(q.write);
    q.write = NULL;
    EXPECT_EQ(Read(q.read), "last words");
    EXPECT_EQ(Read(q.read, INFINITE), "error " + std::to_string(ERROR_PIPE_NOT_CONNECTED));
  }
  {
    // A reader blocked without a timeout wakes when the last writer goes.
    Queue q;
    Delayed closer{q.write, 300};
    HANDLE thread = Start(CloseLater, &closer);
    q.write = NULL;
    DWORD start = GetTickCount();
    EXPECT_EQ(Read(q.read, INFINITE), "error " + std::to_string(ERROR_PIPE_NOT_CONNECTED));
    EXPECT_EQ(GetTickCount() - start, 300u);
    EXPECT_TRUE(closer.result);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
  {
    // A queue that never had a writer is not broken: the reader waits for the first one.
    MSGQUEUEOPTIONS options = Options(TRUE);
    HANDLE reader = CreateMsgQueue(NULL, &options);
    EXPECT_EQ(Read(reader, 10), "error " + std::to_string(ERROR_TIMEOUT));
    CloseMsgQueue(reader);
  }
}

TEST_F(PlatformTest, WaitingOnAQueueHandleTakesNothing) {
  Queue q(1);
  EXPECT_EQ(WaitForSingleObject(q.read, 0), (DWORD)WAIT_TIMEOUT) << "empty";
  EXPECT_EQ(WaitForSingleObject(q.write, 0), WAIT_OBJECT_0) << "room";
  Write(q.write, "x");
  EXPECT_EQ(WaitForSingleObject(q.read, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(q.read, 0), WAIT_OBJECT_0) << "the wait leaves the message";
  EXPECT_EQ(WaitForSingleObject(q.write, 0), (DWORD)WAIT_TIMEOUT) << "full";

  EXPECT_EQ(Read(q.read), "x");
  Delayed later{q.write, 120, "y"};
  HANDLE thread = Start(WriteLater, &later);
  DWORD start = GetTickCount();
  EXPECT_EQ(WaitForSingleObject(q.read, 1000), WAIT_OBJECT_0);
  EXPECT_EQ(GetTickCount() - start, 120u);
  EXPECT_EQ(Read(q.read), "y");
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

TEST_F(PlatformTest, GetMsgQueueInfoCountsEndsAndMessages) {
  Queue q(5, 40, MSGQUEUE_ALLOW_BROKEN);
  MSGQUEUEOPTIONS options = Options(FALSE);
  HANDLE second = OpenMsgQueue(GetCurrentProcess(), q.write, &options);
  ASSERT_NE(second, nullptr);
  Write(q.write, "1");
  Write(second, "2");
  Write(q.write, "3");
  Read(q.read);
  MSGQUEUEINFO info;
  std::memset(&info, 0xCC, sizeof info);
  info.dwSize = sizeof info;
  ASSERT_TRUE(GetMsgQueueInfo(second, &info));
  EXPECT_EQ(info.dwFlags, (DWORD)MSGQUEUE_ALLOW_BROKEN);
  EXPECT_EQ(info.dwMaxMessages, 5u);
  EXPECT_EQ(info.cbMaxMessage, 40u);
  EXPECT_EQ(info.dwCurrentMessages, 2u);
  EXPECT_EQ(info.dwMaxQueueMessages, 3u);
  EXPECT_EQ(info.wNumReaders, 1);
  EXPECT_EQ(info.wNumWriters, 2);

  // CloseHandle closes an end as CloseMsgQueue does; the handle is stale afterwards.
  EXPECT_TRUE(CloseHandle(second));
  ASSERT_TRUE(GetMsgQueueInfo(q.read, &info));
  EXPECT_EQ(info.wNumWriters, 1);
  EXPECT_FALSE(CloseMsgQueue(second));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  HANDLE event = CreateEventW(NULL, FALSE, FALSE, NULL);
  EXPECT_FALSE(CloseMsgQueue(event));
  CloseHandle(event);
}
