// The physical reference for the scheduler's benchmarks: two host threads handing a token back and
// forth through futexes, the cheapest way one thread can wake another on this machine.
#pragma once

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <thread>

class FutexPingPong {
 public:
  FutexPingPong() : partner_([this] { Serve(); }) {}
  ~FutexPingPong() {
    stop_ = true;
    Pass(ping_);
    partner_.join();
  }
  // One round trip: wake the partner, wait until it wakes us.
  void RoundTrip() {
    Pass(ping_);
    Take(pong_);
  }

 private:
  static void Pass(std::atomic<uint32_t>& word) {
    word.store(1, std::memory_order_release);
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
  }
  static void Take(std::atomic<uint32_t>& word) {
    while (word.load(std::memory_order_acquire) == 0)
      syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, 0, nullptr, nullptr, 0);
    word.store(0, std::memory_order_relaxed);
  }
  void Serve() {
    for (;;) {
      Take(ping_);
      if (stop_) return;
      Pass(pong_);
    }
  }
  std::atomic<uint32_t> ping_{0}, pong_{0};
  std::atomic<bool> stop_{false};
  std::thread partner_;
};

// The reference as a benchmark of its own, registered by each program that compares against it.
inline void BM_FutexPingPong(benchmark::State& state) {
  FutexPingPong pingPong;
  for (auto _ : state) pingPong.RoundTrip();
  state.SetLabel("reference: two wake-ups per iteration");
}
