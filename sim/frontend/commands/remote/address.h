// Where the console of a running unit is reached: a Unix socket in a folder only its user can
// enter, or a TCP port on the loopback. The console never listens beyond this machine, and it
// takes only connections of the user who started the unit (the peer's user id, as the kernel
// tells it).
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "commands/remote/fd.h"

namespace unitsim::remote {

struct ConsoleAddress {
  enum class Kind { UnixSocket, Loopback4, Loopback6 } kind = Kind::UnixSocket;
  std::string path;   // the socket's path
  uint16_t port = 0;  // 0: any free port
  // As the user writes it back: the path, "127.0.0.1:PORT", "[::1]:PORT".
  std::string ToString() const;
};

// A socket path (it holds a slash), or a loopback port: PORT, localhost:PORT, 127.0.0.1:PORT,
// [::1]:PORT. The message for anything else.
std::variant<ConsoleAddress, std::string> ParseConsoleAddress(const std::string& text);

// A listening socket at `address`, with the address it was bound to (the port chosen); for a Unix
// socket its folder is made when missing and must be private, and the socket is only its user's.
struct Listening {
  Fd socket;
  ConsoleAddress bound;
};
std::variant<Listening, std::string> Listen(const ConsoleAddress& address);

// A connection to the console at `address`, or why there is none.
std::variant<Fd, std::string> Connect(const ConsoleAddress& address);

// The user id of the process at the other end of a connection accepted on `address`'s socket, or
// none when it cannot be told.
std::optional<unsigned> PeerUser(int connection, const ConsoleAddress& address);

}  // namespace unitsim::remote
