/*
 * Picks one host CPU and binds threads to it through their affinity masks. The kernel asks for the
 * CPU once at boot and hands the same optional to its threads, where an empty one leaves the
 * affinity alone. A failed pin is tolerated: the thread then runs wherever the host puts it.
 */
#include "cpu.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace unit {
namespace {

bool Allowed(int cpu) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed) != 0) return false;
  return cpu >= 0 && cpu < CPU_SETSIZE && CPU_ISSET(cpu, &allowed);
}

bool Pin(int cpu) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  return pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
}

}  // namespace

std::optional<int> ChooseUnitCpu() {
  if (const char* value = std::getenv("UNIT_CPU"); value && *value) {
    if (std::strcmp(value, "any") == 0) return std::nullopt;
    char* end = nullptr;
    const long cpu = std::strtol(value, &end, 10);
    // The range is tested on the long, before the cast to int. A value like "3x" fails because
    // parsing stops at the x.
    if (*end == '\0' && cpu >= 0 && cpu < CPU_SETSIZE && Allowed(static_cast<int>(cpu))) return static_cast<int>(cpu);
    std::fprintf(stderr, "unit: UNIT_CPU=%s is not a CPU this process may run on; the unit chooses one itself\n",
                 value);
  }
  const int current = sched_getcpu();
  if (current < 0 || !Allowed(current)) return std::nullopt;
  return current;
}

CpuPin::CpuPin(std::optional<int> cpu) {
  if (!cpu) return;
  if (pthread_getaffinity_np(pthread_self(), sizeof saved_, &saved_) != 0) return;
  // Stays false if the pin failed, so the destructor writes a mask back only after a change.
  restore_ = Pin(*cpu);
}

CpuPin::~CpuPin() {
  if (restore_) pthread_setaffinity_np(pthread_self(), sizeof saved_, &saved_);
}

void PinThisThread(std::optional<int> cpu) {
  if (cpu) Pin(*cpu);
}

}  // namespace unit
