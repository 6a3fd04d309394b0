// The kernel's CPU handover: an event set to the wake-up of another unit thread, and a plain
// handoff of the CPU, each beside a futex ping-pong between two host threads.
#include <benchmark/benchmark.h>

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
void BM_EventRoundTrip(benchmark::State& state) {
  unit::Kernel kernel;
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
BENCHMARK(BM_EventRoundTrip)->UseRealTime();

// Two ready threads of one priority handing the CPU to each other with Sleep(0).
void BM_Handoff(benchmark::State& state) {
  unit::Kernel kernel;
  unit::Attachment self(kernel, u"bench.exe");
  g_stop = false;
  HANDLE other = CreateThread(NULL, 0, Yielder, NULL, 0, NULL);
  for (auto _ : state) Sleep(0);
  g_stop = true;
  WaitForSingleObject(other, INFINITE);
  state.SetLabel("two handoffs per iteration");
}
BENCHMARK(BM_Handoff)->UseRealTime();

BENCHMARK(BM_FutexPingPong)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
