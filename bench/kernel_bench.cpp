// The kernel's CPU handover: an event set to the wake-up of another unit thread, and a plain
// handoff of the CPU, each beside a futex ping-pong between two host threads and two host threads
// passing one CPU with sched_yield. Each unit benchmark runs with the unit's threads on one host
// CPU, as a unit boots, and spread over the machine (BootOptions::oneCpu off).
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <thread>

#include "futex_reference.h"
#include "kernel/kernel.h"
#include "wince.h"

namespace {

HANDLE g_ping;
HANDLE g_pong;
volatile bool g_stop;

DWORD WINAPI Echo(LPVOID) {
  for (;;) {
    WaitForSingleObject(g_ping, INFINITE);
    if (g_stop) return 0;
    SetEvent(g_pong);
  }
}

DWORD WINAPI Yielder(LPVOID) {
  while (!g_stop) Sleep(0);
  return 0;
}

// SetEvent in one unit thread to the return from WaitForSingleObject in another, and back.
unit::BootOptions Boot(const benchmark::State& state) {
  unit::BootOptions options;
  options.oneCpu = state.range(0) != 0;
  return options;
}

void BM_EventRoundTrip(benchmark::State& state) {
  unit::Kernel kernel(Boot(state));
  unit::Attachment self(kernel, u"bench.exe");
  g_stop = false;
  g_ping = CreateEventW(NULL, FALSE, FALSE, NULL);
  g_pong = CreateEventW(NULL, FALSE, FALSE, NULL);
  HANDLE echo = CreateThread(NULL, 0, Echo, NULL, 0, NULL);
  for (auto _ : state) {
    SetEvent(g_ping);
    WaitForSingleObject(g_pong, INFINITE);
  }
  g_stop = true;
  SetEvent(g_ping);
  WaitForSingleObject(echo, INFINITE);
  state.SetLabel("two wake-ups per iteration");
}
BENCHMARK(BM_EventRoundTrip)->ArgName("oneCpu")->Arg(1)->Arg(0)->UseRealTime();

// Two ready threads of one priority handing the CPU to each other with Sleep(0).
void BM_Handoff(benchmark::State& state) {
  unit::Kernel kernel(Boot(state));
  unit::Attachment self(kernel, u"bench.exe");
  g_stop = false;
  HANDLE other = CreateThread(NULL, 0, Yielder, NULL, 0, NULL);
  for (auto _ : state) Sleep(0);
  g_stop = true;
  WaitForSingleObject(other, INFINITE);
  state.SetLabel("two handoffs per iteration");
}
BENCHMARK(BM_Handoff)->ArgName("oneCpu")->Arg(1)->Arg(0)->UseRealTime();

BENCHMARK(BM_FutexPingPong)->UseRealTime();

// The reference for a handoff on one CPU: two host threads on the CPU this one runs on, each
// giving it to the other with sched_yield (two switches per iteration).
void BM_SchedYield(benchmark::State& state) {
  cpu_set_t saved, one;
  pthread_getaffinity_np(pthread_self(), sizeof saved, &saved);
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  pthread_setaffinity_np(pthread_self(), sizeof one, &one);
  std::atomic<bool> stop{false};
  std::thread partner([&] {
    pthread_setaffinity_np(pthread_self(), sizeof one, &one);
    while (!stop.load(std::memory_order_relaxed)) sched_yield();
  });
  for (auto _ : state) sched_yield();
  stop = true;
  partner.join();
  pthread_setaffinity_np(pthread_self(), sizeof saved, &saved);
  state.SetLabel("reference: two switches per iteration");
}
BENCHMARK(BM_SchedYield)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
