// Conformance of the kernel: events, mutexes, waits, threads, priorities, time and handles.
#include <vector>

#include "harness.h"

namespace {

// A trace that threads of a test append to, to show in which order things happened.
std::vector<int> g_trace;

// The thread parameter is the event handle itself, so no record has to outlive the creator.
// WaitTimeoutsOnUnitTime uses it to signal an event from a second thread while its own thread is
// blocked.
DWORD WINAPI SetEventThread(LPVOID event) {
  SetEvent(static_cast<HANDLE>(event));
  return 0;
}

}  // namespace

// Each row polls twice with a zero timeout: the first wait shows the initial state, the second
// shows what the first wait left behind.
TEST_F(PlatformTest, AutoResetAndManualResetEvents) {
  struct Case {
    BOOL manual;
    BOOL initial;
    DWORD firstWait;
    DWORD secondWait;
  };
  const Case cases[] = {
      {FALSE, TRUE, WAIT_OBJECT_0, WAIT_TIMEOUT},  // an auto-reset event resets when a wait takes it
      {TRUE, TRUE, WAIT_OBJECT_0, WAIT_OBJECT_0},  // a manual-reset event stays signalled
      {FALSE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
      {TRUE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
  };
  for (const Case& c : cases) {
    HANDLE event = CreateEventW(NULL, c.manual, c.initial, NULL);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), c.firstWait) << "manual " << c.manual << " initial " << c.initial;
    EXPECT_EQ(WaitForSingleObject(event, 0), c.secondWait) << "manual " << c.manual << " initial " << c.initial;
    // Just the manual-reset event that was created signalled is still set here. For the other
    // three rows this shows that resetting an unsignalled event succeeds too.
    EXPECT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(event));
  }
}

// The events are set in the order 3, 1, 2, so results of 1, 2, 3 can come from the array order but
// not from the order of signalling. Each successful wait resets the one auto-reset event it
// reports, which is why the next call moves on and the fourth finds nothing.
TEST_F(PlatformTest, WaitAnyReportsTheLowestSignalledIndexAndTakesOnlyThatOne) {
  HANDLE events[4];
  for (auto& event : events) event = CreateEventW(NULL, FALSE, FALSE, NULL);
  SetEvent(events[3]);
  SetEvent(events[1]);
  SetEvent(events[2]);
  EXPECT_EQ(WaitForMultipleObjects(4, events, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(4, events, FALSE, 0), WAIT_OBJECT_0 + 2);
  EXPECT_EQ(WaitForMultipleObjects(4, events, FALSE, 0), WAIT_OBJECT_0 + 3);
  EXPECT_EQ(WaitForMultipleObjects(4, events, FALSE, 0), WAIT_TIMEOUT);
  for (auto event : events) CloseHandle(event);
}

// The handheld platform waits for one of the objects only and refuses a wait for all; the desktop
// waits until every object is signalled and takes them together.
TEST_F(PlatformTest, WaitAllIsTheDesktopsAlone) {
  HANDLE events[2] = {CreateEventW(NULL, FALSE, FALSE, NULL), CreateEventW(NULL, FALSE, FALSE, NULL)};
  SetEvent(events[0]);
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 0), PerPlatform<DWORD>(WAIT_FAILED, WAIT_TIMEOUT));
  EXPECT_EQ(GetLastError(), PerPlatform<DWORD>(ERROR_INVALID_PARAMETER, ERROR_SUCCESS));
  EXPECT_EQ(WaitForSingleObject(events[0], 0), WAIT_OBJECT_0) << "a wait-all that fails takes nothing";
  SetEvent(events[0]);
  SetEvent(events[1]);
  EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 0), PerPlatform<DWORD>(WAIT_FAILED, WAIT_OBJECT_0));
  EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), PerPlatform<DWORD>(WAIT_OBJECT_0, WAIT_TIMEOUT));
  // The desktop's array may not hold one handle twice (Wine waits as if it could, and times out).
  if (!OnTheUnit()) {
    HANDLE twice[2] = {events[0], events[0]};
    EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), (DWORD)WAIT_TIMEOUT);
  }
  for (auto event : events) CloseHandle(event);
}

TEST_F(PlatformTest, WaitArgumentsAreChecked) {
  HANDLE event = CreateEventW(NULL, FALSE, FALSE, NULL);
  EXPECT_EQ(WaitForMultipleObjects(0, &event, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  // One entry more than the limit, all of them the same open handle, so the count is at fault and
  // not a bad handle.
  std::vector<HANDLE> many(MAXIMUM_WAIT_OBJECTS + 1, event);
  EXPECT_EQ(WaitForMultipleObjects((DWORD)many.size(), many.data(), FALSE, 0), WAIT_FAILED);
  // The unit checks the array; the desktop reads it and faults on a null one.
  if (OnTheUnit()) EXPECT_EQ(WaitForMultipleObjects(1, NULL, FALSE, 0), WAIT_FAILED);
}

TEST_F(PlatformTest, NamedObjectsAreSharedUnitWide) {
  HANDLE first = CreateEventW(NULL, FALSE, FALSE, TEXT("SharedEvent"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
  HANDLE second = CreateEventW(NULL, TRUE, TRUE, TEXT("SharedEvent"));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  EXPECT_NE(first, second);
  // Names compare with their case on both platforms: another spelling is another object.
  HANDLE other = CreateEventW(NULL, FALSE, FALSE, TEXT("sharedevent"));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
  CloseHandle(other);
  // One object: the second create's arguments did not change it.
  EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_TIMEOUT);
  SetEvent(second);
  EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT) << "auto-reset, as created first";

  HANDLE opened = OpenEventW(EVENT_ALL_ACCESS, FALSE, TEXT("SharedEvent"));
  EXPECT_NE(opened, nullptr);
  EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, TEXT("NoSuchEvent")), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, TEXT("sharedEVENT")), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);

  // The name lives as long as the object.
  CloseHandle(first);
  CloseHandle(second);
  CloseHandle(opened);
  HANDLE again = CreateEventW(NULL, FALSE, FALSE, TEXT("SharedEvent"));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
  CloseHandle(again);
}

// The handheld platform gives each object type a namespace of its own and takes "" for a name;
// the desktop's synchronization objects share one namespace and "" names nothing.
TEST_F(PlatformTest, EachObjectTypeHasItsOwnNamespace) {
  HANDLE event = CreateEventW(NULL, FALSE, FALSE, TEXT("OneName"));
  ASSERT_NE(event, nullptr);
  HANDLE mutex = CreateMutexW(NULL, FALSE, TEXT("OneName"));
  EXPECT_EQ(mutex != nullptr, OnTheUnit());
  EXPECT_EQ(GetLastError(), PerPlatform<DWORD>(ERROR_SUCCESS, ERROR_INVALID_HANDLE));
  HANDLE semaphore = CreateSemaphoreW(NULL, 0, 1, TEXT("OneName"));
  EXPECT_EQ(semaphore != nullptr, OnTheUnit());
  EXPECT_EQ(GetLastError(), PerPlatform<DWORD>(ERROR_SUCCESS, ERROR_INVALID_HANDLE));
  if (mutex) {
    // Another object: the mutex is free while the event is unset.
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
  }
  if (semaphore) CloseHandle(semaphore);

  HANDLE empty = CreateEventW(NULL, FALSE, FALSE, TEXT(""));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
  HANDLE emptyAgain = CreateEventW(NULL, FALSE, FALSE, TEXT(""));
  ASSERT_NE(emptyAgain, nullptr);
  EXPECT_EQ(GetLastError(), PerPlatform<DWORD>(ERROR_ALREADY_EXISTS, ERROR_SUCCESS));
  SetEvent(empty);
  EXPECT_EQ(WaitForSingleObject(emptyAgain, 0), PerPlatform<DWORD>(WAIT_OBJECT_0, WAIT_TIMEOUT))
      << "one object on the unit, two unnamed ones on the desktop";
  CloseHandle(emptyAgain);
  CloseHandle(empty);
  CloseHandle(event);
}

namespace {

// Shared between a test and the two thread routines below. A test must assign it before it starts
// a thread that uses it.
HANDLE g_mutex;

DWORD WINAPI TakeMutexAndEnd(LPVOID) {
  EXPECT_EQ(WaitForSingleObject(g_mutex, INFINITE), WAIT_OBJECT_0);
  return 7;  // ends while owning it
}

// Polls with a zero timeout, so the thread ends even while another thread owns the mutex. The
// result goes through a pointer to the caller's local, so the caller has to wait for the thread
// before it reads that local or returns.
DWORD WINAPI TryMutex(LPVOID result) {
  *static_cast<DWORD*>(result) = WaitForSingleObject(g_mutex, 0);
  return 0;
}

}  // namespace

// The ownership count goes 1 (created as owner), 2 (waited for again), 1 and 0 (two releases), and
// a third release fails with ERROR_NOT_OWNER. A second thread polls at 2 and at 1 and must be
// refused both times.
TEST_F(PlatformTest, MutexOwnershipIsRecursiveAndOnlyTheOwnerReleases) {
  g_mutex = CreateMutexW(NULL, TRUE, TEXT("BackeyeLikeInstance"));
  ASSERT_NE(g_mutex, nullptr);
  EXPECT_EQ(WaitForSingleObject(g_mutex, 0), WAIT_OBJECT_0) << "the owner takes it again";
  // Zero equals WAIT_OBJECT_0, so the first check would fail if the thread never stored its
  // result.
  DWORD other = 0;
  HANDLE thread = CreateThread(NULL, 0, TryMutex, &other, 0, NULL);
  WaitForSingleObject(thread, INFINITE);
  EXPECT_EQ(other, WAIT_TIMEOUT) << "owned twice by this thread";
  EXPECT_TRUE(ReleaseMutex(g_mutex));
  thread = CreateThread(NULL, 0, TryMutex, &other, 0, NULL);
  WaitForSingleObject(thread, INFINITE);
  EXPECT_EQ(other, WAIT_TIMEOUT) << "still owned once";
  EXPECT_TRUE(ReleaseMutex(g_mutex));
  EXPECT_FALSE(ReleaseMutex(g_mutex));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_OWNER);
  // A second create of the name does not take ownership.
  HANDLE second = CreateMutexW(NULL, TRUE, TEXT("BackeyeLikeInstance"));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  // The mutex is unowned by now. If the second create had honoured its TRUE for initial ownership,
  // this release would succeed.
  EXPECT_FALSE(ReleaseMutex(second));
}

// The mutex starts unowned so that the other thread can take it. Waiting for the thread handle
// makes sure that the thread has ended, and so abandoned the mutex, before it is tested.
TEST_F(PlatformTest, AMutexLeftByAnEndingThreadIsAbandoned) {
  g_mutex = CreateMutexW(NULL, FALSE, NULL);
  HANDLE thread = CreateThread(NULL, 0, TakeMutexAndEnd, NULL, 0, NULL);
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 7u);
  // WAIT_ABANDONED_0 still hands over ownership. The next wait is thus a recursive one, and it
  // takes two releases to give the mutex back.
  EXPECT_EQ(WaitForSingleObject(g_mutex, 0), WAIT_ABANDONED_0);
  EXPECT_EQ(WaitForSingleObject(g_mutex, 0), WAIT_OBJECT_0) << "owned now; no longer abandoned";
  EXPECT_TRUE(ReleaseMutex(g_mutex));
  EXPECT_TRUE(ReleaseMutex(g_mutex));
}

namespace {

HANDLE g_wake;

// Blocks until g_wake is set and then leaves the mark 200 in the trace.
DWORD WINAPI UrgentWaiter(LPVOID) {
  WaitForSingleObject(g_wake, INFINITE);
  g_trace.push_back(200);
  return 0;
}

// The marks 1 and 2 enclose the SetEvent call, so whatever runs before that call returns leaves
// its mark between them.
DWORD WINAPI OrdinarySetter(LPVOID) {
  g_trace.push_back(1);
  SetEvent(g_wake);
  g_trace.push_back(2);  // after the urgent thread has run
  return 0;
}

}  // namespace

// A lower number is more urgent. The waiter at 200 gets the CPU before the setter at 251 and
// blocks on g_wake. The setter then writes 1 and sets the event, the waiter preempts it and writes
// 200, and the setter resumes and writes 2.
TEST_F(PlatformTest, AMoreUrgentThreadWokenBySetEventRunsBeforeSetEventReturns) {
  UNIT_ONLY("the one-CPU scheduler's priorities");
  g_trace.clear();
  g_wake = CreateEventW(NULL, FALSE, FALSE, NULL);
  HANDLE urgent = CreateThread(NULL, 0, UrgentWaiter, NULL, 0, NULL);
  ASSERT_TRUE(CeSetThreadPriority(urgent, 200));
  EXPECT_EQ(CeGetThreadPriority(urgent), 200);
  HANDLE ordinary = CreateThread(NULL, 0, OrdinarySetter, NULL, 0, NULL);
  // A new thread starts at 251, the level that THREAD_PRIORITY_NORMAL stands for in the next test.
  EXPECT_EQ(CeGetThreadPriority(ordinary), 251);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(g_trace, (std::vector<int>{1, 200, 2}));
}

TEST_F(PlatformTest, PrioritiesOutsideTheScaleAreRefused) {
  // The scale runs from 0 to 255, so -1 and 256 are the nearest values outside it.
  const int bad[] = {-1, 256, 1000};
  for (int priority : bad) {
    EXPECT_FALSE(CeSetThreadPriority(GetCurrentThread(), priority)) << priority;
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  }
  EXPECT_TRUE(CeSetThreadPriority(GetCurrentThread(), 0));
  EXPECT_TRUE(CeSetThreadPriority(GetCurrentThread(), 255));
  EXPECT_EQ(CeGetThreadPriority(GetCurrentThread()), 255);
  // The older call works on the same scale: THREAD_PRIORITY_NORMAL reads back as 251. It also
  // takes the test's own thread off the 255 set just before.
  EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));
  EXPECT_EQ(CeGetThreadPriority(GetCurrentThread()), 251);
}

namespace {

// Passed to the threads by pointer, so the array in the test must live until the threads have
// finished with it.
struct Sleeper {
  int id;
  DWORD ms;
};

// Appends two entries, the id and the tick at which it woke. No wait lies between them, so pairs
// from different threads do not mix.
DWORD WINAPI SleepThenTrace(LPVOID param) {
  auto* sleeper = static_cast<Sleeper*>(param);
  Sleep(sleeper->ms);
  g_trace.push_back(sleeper->id);
  g_trace.push_back((int)GetTickCount());
  return 0;
}

}  // namespace

TEST_F(PlatformTest, SleepersWakeInOrderOfTheirDeadlinesOnUnitTime) {
  UNIT_ONLY("the virtual clock");
  g_trace.clear();
  // Sleepers 2 and 4 share the deadline 100, to show that equal deadlines wake in the order the
  // threads were started.
  Sleeper sleepers[] = {{1, 300}, {2, 100}, {3, 200}, {4, 100}};
  DWORD start = GetTickCount();
  for (auto& sleeper : sleepers) CreateThread(NULL, 0, SleepThenTrace, &sleeper, 0, NULL);
  ASSERT_TRUE(RunUntilIdle());
  int s = (int)start;
  // The ticks are compared exactly, because on the virtual clock the sleeps pass time and the
  // running code does not. The last sleeper is due at 300, so the clock stops there.
  EXPECT_EQ(g_trace, (std::vector<int>{2, s + 100, 4, s + 100, 3, s + 200, 1, s + 300}));
  EXPECT_EQ(GetTickCount(), start + 300);
}

// A poll costs no time, a timed-out wait costs exactly its timeout, and a wait ended by another
// thread costs the time until the signal. The setter signals without sleeping, so the clock still
// reads start + 250 at the end.
TEST_F(PlatformTest, WaitTimeoutsOnUnitTime) {
  UNIT_ONLY("the virtual clock");
  HANDLE event = CreateEventW(NULL, FALSE, FALSE, NULL);
  DWORD start = GetTickCount();
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  EXPECT_EQ(GetTickCount(), start);
  EXPECT_EQ(WaitForSingleObject(event, 250), WAIT_TIMEOUT);
  EXPECT_EQ(GetTickCount(), start + 250);
  HANDLE setter = CreateThread(NULL, 0, SetEventThread, event, 0, NULL);
  EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(setter, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(GetTickCount(), start + 250);
}

TEST_F(PlatformTest, StaleAndWrongTypeHandlesFailWithInvalidHandle) {
  HANDLE event = CreateEventW(NULL, FALSE, FALSE, NULL);
  HANDLE mutex = CreateMutexW(NULL, FALSE, NULL);
  CloseHandle(event);
  // Created right after the close to tempt the kernel into reusing the slot. The stale handle must
  // then be refused and must not reach this new event.
  HANDLE reused = CreateEventW(NULL, FALSE, FALSE, NULL);  // may take the freed slot
  struct Case {
    const char* what;
    BOOL result;
  };
  // The unit's handles carry a generation; the desktop gives a closed handle's value to the next
  // object, so there the closed handle may well be `reused`.
  if (OnTheUnit()) {
    // Clears the last error, so that ERROR_INVALID_HANDLE has to come from the SetEvent below.
    SetLastError(0);
    EXPECT_FALSE(SetEvent(event)) << "closed";
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_FALSE(CloseHandle(event));
  }
  EXPECT_FALSE(SetEvent(mutex)) << "a mutex is no event";
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  EXPECT_FALSE(ReleaseMutex(reused)) << "an event is no mutex";
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  const HANDLE junk[] = {NULL, INVALID_HANDLE_VALUE, (HANDLE)(UINT_PTR)0x12345678, (HANDLE)(UINT_PTR)3};
  for (HANDLE h : junk) {
    EXPECT_FALSE(SetEvent(h));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    // On the desktop INVALID_HANDLE_VALUE is the current process's own handle, which closes.
    EXPECT_EQ(CloseHandle(h), h == INVALID_HANDLE_VALUE ? PerPlatform(FALSE, TRUE) : FALSE);
  }
  // The live event still works after all the refused calls, including the ReleaseMutex that was
  // given its handle.
  EXPECT_TRUE(SetEvent(reused));
}

namespace {

// The value travels in the pointer itself. The cast goes through UINT_PTR because a 64-bit pointer
// does not convert straight to the narrower DWORD.
DWORD WINAPI ReturnParameter(LPVOID param) { return (DWORD)(UINT_PTR)param; }

// ExitThread does not return, so the exit code is 42; a code of 1 would mean that it had.
DWORD WINAPI ExitInside(LPVOID) {
  ExitThread(42);
  return 1;
}

}  // namespace

TEST_F(PlatformTest, ThreadsEndWithTheirExitCodeAndSignalTheirHandle) {
  // Suspended, so that "still running" holds on a desktop with CPUs to spare as on the unit.
  HANDLE returns = CreateThread(NULL, 0, ReturnParameter, (LPVOID)5, CREATE_SUSPENDED, NULL);
  HANDLE exits = CreateThread(NULL, 0, ExitInside, NULL, 0, NULL);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(returns, &code));
  EXPECT_EQ(code, (DWORD)STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(returns, 0), WAIT_TIMEOUT);
  EXPECT_EQ(ResumeThread(returns), 1u);
  EXPECT_EQ(WaitForSingleObject(returns, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(exits, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(returns, &code));
  EXPECT_EQ(code, 5u);
  EXPECT_TRUE(GetExitCodeThread(exits, &code));
  EXPECT_EQ(code, 42u);
  // The unit refuses a thread without a start routine; the desktop starts it, and it faults.
  if (OnTheUnit()) {
    EXPECT_EQ(CreateThread(NULL, 0, NULL, NULL, 0, NULL), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  }
}

TEST_F(PlatformTest, DebugOutputIsRecordedLineByLine) {
  NKDbgPrintfW(TEXT("[Backeye]: Get AV-IN Message ID = %d \r\n"), 49152);
  NKDbgPrintfW(TEXT("plain\n\r"));
  auto lines = DebugLines();
  ASSERT_GE(lines.size(), 2u);
  // The text is kept as it was printed, even with its line end in the unusual order "\n\r". The
  // size check above keeps the index in range.
  EXPECT_EQ(lines[lines.size() - 1], WString(TEXT("plain\n\r")));
}

TEST_F(PlatformTest, LocalMemory) {
  // LPTR asks for fixed, zeroed memory, so the result can be used as a pointer without locking and
  // must read as 64 zero bytes.
  BYTE* block = (BYTE*)LocalAlloc(LPTR, 64);
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(block[i], 0);
  EXPECT_EQ(LocalSize(block), 64u);
  EXPECT_EQ(LocalFree(block), nullptr);
  int local;
  // LocalFree returns null on success and the handle it was given on failure, so getting the
  // address back means refusal.
  EXPECT_EQ(LocalFree(&local), (HLOCAL)&local) << "not a local block";
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}
