// A recorded run of the unit as plain data, for the front end's trace file: which thread ran when,
// what each waited for and how the wait ended, and the messages between threads.
//
// Times are trace times: nanoseconds, the unit millisecond times 1,000,000 plus the order of the
// event within that millisecond, so that events of one unit instant keep the order they happened
// in and the millisecond of each stays exact.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace unit {

inline constexpr uint64_t kTraceTicksPerMs = 1000000;

struct RunTrace {
  struct Thread {
    uint32_t process = 0;
    uint32_t thread = 0;
    std::string processName;  // "Backeye.exe"
    std::string threadName;   // empty for a thread without a name
  };
  struct Slice {
    enum class Kind : uint8_t { Run, Wait, Sleep };
    Kind kind = Kind::Run;
    uint32_t process = 0;
    uint32_t thread = 0;
    uint64_t begin = 0;
    uint64_t end = 0;
    // Waits and sleeps: the platform call ("WaitForSingleObject", "GetMessageW") and its
    // milliseconds (0xFFFFFFFF: INFINITE); a wait's objects, whether it waited for all, and its
    // result (WAIT_OBJECT_0 + i, WAIT_TIMEOUT, ...; 0xFFFFFFFF: failed, or not ended yet).
    std::string call;
    uint32_t ms = 0;
    std::string objects;
    bool all = false;
    uint32_t result = 0xFFFFFFFF;
    bool ended = false;  // false: still waiting (or running) when the trace was taken
  };
  struct Message {
    uint32_t fromProcess = 0;
    uint32_t fromThread = 0;
    uint32_t toProcess = 0;
    uint32_t toThread = 0;
    bool posted = false;
    uint32_t message = 0;
    std::string registered;  // the name of a registered message
    uint64_t window = 0;  // the handle; 0 for a thread message
    std::string windowClass;
    std::string title;
    uint64_t sent = 0;
    uint64_t delivered = 0;  // 0: not handled (yet)
  };
  std::vector<Thread> threads;  // in the order they first ran
  std::vector<Slice> slices;    // in the order they began
  std::vector<Message> messages;
  std::vector<uint64_t> logTimes;  // the trace time of each debug line, by index
};

}  // namespace unit
