// The console's server: a thread that accepts connections at the console's address and reads
// their lines, which the unit's shell thread takes one at a time and answers. Only the user who
// started the unit is served; anyone else is told so and let go.
//
// The thread does all the socket work; the shell thread only takes lines and hands answers back
// through the queues here, so a client that stops reading never holds up the unit. A line is at
// most kMaxLine bytes, and a connection is read no further while it has kMaxPending lines waiting
// or its answers are not being read, so a client cannot make the unit hold more than that.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "commands/remote/address.h"

namespace unitsim::remote {

inline constexpr size_t kMaxLine = 16 * 1024;
inline constexpr size_t kMaxPending = 64;
inline constexpr size_t kMaxUnread = 1024 * 1024;
inline constexpr std::chrono::milliseconds kWaitLimit{250};

class ConsoleServer {
 public:
  // Listens at `address`; null, with the reason, when it cannot.
  static std::unique_ptr<ConsoleServer> Open(const ConsoleAddress& address, std::string* error);
  ~ConsoleServer();
  ConsoleServer(const ConsoleServer&) = delete;
  ConsoleServer& operator=(const ConsoleServer&) = delete;

  // Where clients reach it (the port chosen for port 0).
  const ConsoleAddress& address() const { return bound_; }

  struct Line {
    uint64_t connection = 0;
    int number = 0;  // the line's number in its connection's session, from 1
    std::string text;
  };
  // The next line waiting, if any; with `wait`, waits for one at most kWaitLimit (so that the
  // caller can look at the signals in between).
  std::optional<Line> Take(bool wait = false);
  // The answer to a line: its text, one or more lines, sent followed by an empty line.
  void Answer(const Line& line, const std::string& answer);
  // Ends a Take that waits; the server takes no more lines.
  void Stop();

 private:
  ConsoleServer(Listening listening);
  struct Connection;
  void Serve();
  void Accept();
  void Read(Connection& connection);
  void Write(Connection& connection);
  void Wake();

  Fd listening_;
  ConsoleAddress bound_;
  Fd wake_;  // an eventfd: answers to send, or the end
  std::thread thread_;

  std::mutex lock_;
  std::condition_variable arrived_;
  bool stopping_ = false;
  std::deque<Line> lines_;
  std::map<uint64_t, std::unique_ptr<Connection>> connections_;  // the thread's, under lock_
  uint64_t nextConnection_ = 1;
};

}  // namespace unitsim::remote
