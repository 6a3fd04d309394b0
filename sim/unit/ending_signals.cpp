#include "unit/ending_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

#include <atomic>
#include <mutex>
#include <set>

namespace sim {

namespace {

std::atomic<bool> g_windDown{false};
std::atomic<int> g_noted{0};
std::atomic<int> g_taken{0};
std::atomic<const char*> g_notice{nullptr};

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::set<pid_t>& Groups() {
  static std::set<pid_t> groups;
  return groups;
}

}  // namespace

void WindDownOnFirstSignal(const char* notice) {
  g_notice = notice;
  g_windDown = true;
}

int EndingSignal() { return g_noted.load(); }

void WorkerGroupStarted(pid_t group) {
  std::lock_guard guard(Lock());
  Groups().insert(group);
  // A worker that started after the signal came is told at once.
  if (const int noted = g_noted.load()) ::kill(-group, noted);
}

void WorkerGroupEnded(pid_t group) {
  std::lock_guard guard(Lock());
  Groups().erase(group);
}

bool NoteEndingSignal(int number) {
  std::lock_guard guard(Lock());
  if (g_windDown && g_noted == 0 && (number == SIGINT || number == SIGTERM)) {
    g_noted = number;
    for (const pid_t group : Groups()) ::kill(-group, number);
    if (const char* notice = g_notice.load()) {
      const char* name = number == SIGINT ? "unitsim: SIGINT: " : "unitsim: SIGTERM: ";
      (void)!::write(STDERR_FILENO, name, std::strlen(name));
      (void)!::write(STDERR_FILENO, notice, std::strlen(notice));
    }
    g_taken = number;
    return true;
  }
  for (const pid_t group : Groups()) ::kill(-group, SIGKILL);
  g_taken = number;
  return false;
}

int TakenSignal() { return g_taken.load(); }

}  // namespace sim
