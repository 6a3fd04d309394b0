// SendMessageW to a window of another unit thread, which serves it inside GetMessageW, beside a
// futex round trip between two host threads (the cheapest way one thread can wake another and be
// woken back); and SendMessageW(HWND_BROADCAST) reaching N windows of another thread, beside the
// single send; and PostMessageW then GetMessageW on one thread, beside a mutex and a deque.
#include <benchmark/benchmark.h>

#include <deque>
#include <mutex>
#include <thread>

#include "futex_reference.h"
#include "kernel/kernel.h"
#include "wince.h"

namespace {

HWND g_window;
HANDLE g_ready;

LRESULT CALLBACK EchoProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) return static_cast<LRESULT>(wParam + 1);
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

DWORD WINAPI Server(LPVOID) {
  g_window = CreateWindowExW(0, TEXT("Echo"), TEXT(""), 0, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
  SetEvent(g_ready);
  MSG msg;
  while (GetMessageW(&msg, NULL, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}

// One iteration: the sender's record goes to the server, which runs the handler on its own thread
// and hands the result back (two handovers of the CPU).
void BM_SendMessageAcrossThreads(benchmark::State& state) {
  unit::Kernel kernel;
  unit::Attachment self(kernel, u"bench.exe");
  WNDCLASSW wc = {};
  wc.lpfnWndProc = EchoProc;
  wc.lpszClassName = TEXT("Echo");
  RegisterClassW(&wc);
  g_ready = CreateEventW(NULL, FALSE, FALSE, NULL);
  HANDLE server = CreateThread(NULL, 0, Server, NULL, 0, NULL);
  WaitForSingleObject(g_ready, INFINITE);
  WPARAM n = 0;
  for (auto _ : state) n = static_cast<WPARAM>(SendMessageW(g_window, WM_USER, n, 0));
  benchmark::DoNotOptimize(n);
  // Only its own thread destroys the window: closed, it is destroyed there and the thread ends.
  SendMessageW(g_window, WM_CLOSE, 0, 0);
  WaitForSingleObject(server, INFINITE);
  state.SetLabel("two handovers per iteration");
}
BENCHMARK(BM_SendMessageAcrossThreads)->UseRealTime();

int g_windows;
int g_heard;

LRESULT CALLBACK ListenerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 1) ++g_heard;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

DWORD WINAPI Listeners(LPVOID) {
  for (int i = 0; i < g_windows; ++i)
    CreateWindowExW(0, TEXT("Listener"), TEXT(""), 0, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
  SetEvent(g_ready);
  MSG msg;
  while (GetMessageW(&msg, NULL, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}

// One iteration: a broadcast sent from a thread without windows to N hidden windows of one other
// thread, which handles all of them in one turn.
void BM_BroadcastToOtherThread(benchmark::State& state) {
  unit::Kernel kernel;
  unit::Attachment self(kernel, u"bench.exe");
  WNDCLASSW wc = {};
  wc.lpfnWndProc = ListenerProc;
  wc.lpszClassName = TEXT("Listener");
  RegisterClassW(&wc);
  g_windows = static_cast<int>(state.range(0));
  g_heard = 0;
  g_ready = CreateEventW(NULL, FALSE, FALSE, NULL);
  DWORD id = 0;
  HANDLE listeners = CreateThread(NULL, 0, Listeners, NULL, 0, &id);
  WaitForSingleObject(g_ready, INFINITE);
  for (auto _ : state) SendMessageW(HWND_BROADCAST, WM_USER + 1, 0, 0);
  if (g_heard != static_cast<int>(state.iterations()) * g_windows) state.SkipWithError("a window missed a broadcast");
  PostThreadMessageW(id, WM_QUIT, 0, 0);
  WaitForSingleObject(listeners, INFINITE);
  state.SetItemsProcessed(state.iterations() * g_windows);
}
BENCHMARK(BM_BroadcastToOtherThread)->Arg(1)->Arg(10)->Arg(100)->UseRealTime();

BENCHMARK(BM_FutexPingPong)->UseRealTime();

// One iteration: a message posted to a window of the calling thread and taken back with
// GetMessageW (no handover: the thread never waits).
void BM_PostAndGetOnOneThread(benchmark::State& state) {
  unit::Kernel kernel;
  unit::Attachment self(kernel, u"bench.exe");
  WNDCLASSW wc = {};
  wc.lpfnWndProc = EchoProc;
  wc.lpszClassName = TEXT("Echo");
  RegisterClassW(&wc);
  HWND hwnd = CreateWindowExW(0, TEXT("Echo"), TEXT(""), 0, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
  MSG msg;
  for (auto _ : state) {
    PostMessageW(hwnd, WM_USER, 1, 2);
    if (GetMessageW(&msg, NULL, 0, 0) <= 0) state.SkipWithError("the message was lost");
    benchmark::DoNotOptimize(msg);
  }
  DestroyWindow(hwnd);
}
BENCHMARK(BM_PostAndGetOnOneThread);

// The reference: the same record pushed to and popped from a deque under a mutex, in a process
// that has had a second thread, as every process that boots a unit has (its watchdog): until then
// the C library takes its locks without a locked instruction, and the reference costs a third.
void BM_MutexAndDeque(benchmark::State& state) {
  std::thread([] {}).join();
  std::mutex lock;
  std::deque<MSG> queue;
  MSG msg{};
  for (auto _ : state) {
    {
      std::lock_guard guard(lock);
      queue.push_back(MSG{nullptr, WM_USER, 1, 2, 0, {}});
    }
    {
      std::lock_guard guard(lock);
      msg = queue.front();
      queue.pop_front();
    }
    benchmark::DoNotOptimize(msg);
  }
}
BENCHMARK(BM_MutexAndDeque);

}  // namespace

BENCHMARK_MAIN();
