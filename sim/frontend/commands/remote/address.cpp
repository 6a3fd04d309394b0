// The console's addresses: parsing them, listening, connecting and telling who connected.
#include "commands/remote/address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace unitsim::remote {

namespace {

std::string Why(const std::string& what) { return what + ": " + std::strerror(errno); }

std::optional<uint16_t> Port(const std::string& text) {
  unsigned value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > 65535) return std::nullopt;
  return static_cast<uint16_t>(value);
}

bool UnixAddress(const std::string& path, sockaddr_un* out) {
  std::memset(out, 0, sizeof *out);
  out->sun_family = AF_UNIX;
  if (path.size() >= sizeof out->sun_path) return false;
  std::memcpy(out->sun_path, path.data(), path.size());
  return true;
}

// The socket's folder is made when missing; one that others may enter is refused, since anyone who
// can reach the socket could try it.
std::string PrivateFolder(const std::filesystem::path& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) {
    if (errno != ENOENT) return Why(folder.string());
    if (::mkdir(folder.c_str(), 0700) != 0) return Why("cannot make the folder " + folder.string());
    return {};
  }
  if (!S_ISDIR(info.st_mode)) return folder.string() + " is not a folder";
  if (info.st_uid != ::geteuid())
    return "the folder " + folder.string() + " belongs to another user: the console's socket goes into a folder of yours";
  if (info.st_mode & 077) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    return "the folder " + folder.string() + " is open to other users (mode " + mode +
           "): the console's socket goes into a folder only you can enter (mode 0700)";
  }
  return {};
}

std::variant<Listening, std::string> ListenUnix(const ConsoleAddress& address) {
  sockaddr_un where;
  if (!UnixAddress(address.path, &where)) return "the socket path " + address.path + " is too long";
  std::filesystem::path folder = std::filesystem::path(address.path).parent_path();
  if (folder.empty()) folder = ".";
  if (std::string error = PrivateFolder(folder); !error.empty()) return error;
  Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket) return Why("socket");
  struct stat info {};
  if (::lstat(address.path.c_str(), &info) == 0) {
    if (!S_ISSOCK(info.st_mode)) return address.path + " is there and is not a socket";
    // A socket nobody answers on is left over from a unit that ended without removing it.
    Fd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (::connect(probe.get(), reinterpret_cast<sockaddr*>(&where), sizeof where) == 0)
      return "another unit's console is at " + address.path;
    ::unlink(address.path.c_str());
  }
  if (::bind(socket.get(), reinterpret_cast<sockaddr*>(&where), sizeof where) != 0)
    return Why("cannot bind " + address.path);
  ::chmod(address.path.c_str(), 0600);
  if (::listen(socket.get(), 8) != 0) return Why("listen");
  return Listening{std::move(socket), address};
}

// The loopback address of one family with `port`, written into `storage`; its length.
socklen_t LoopbackAddress(uint16_t port, bool six, sockaddr_storage& storage) {
  if (six) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
    in6->sin6_family = AF_INET6;
    in6->sin6_addr = in6addr_loopback;
    in6->sin6_port = htons(port);
    return sizeof *in6;
  }
  auto* in = reinterpret_cast<sockaddr_in*>(&storage);
  in->sin_family = AF_INET;
  in->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  in->sin_port = htons(port);
  return sizeof *in;
}

std::variant<Listening, std::string> ListenTcp(const ConsoleAddress& address) {
  const bool six = address.kind == ConsoleAddress::Kind::Loopback6;
  Fd socket(::socket(six ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket) return Why("socket");
  int on = 1;
  ::setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_storage storage{};
  socklen_t length = LoopbackAddress(address.port, six, storage);
  if (six) ::setsockopt(socket.get(), IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
  if (::bind(socket.get(), reinterpret_cast<sockaddr*>(&storage), length) != 0)
    return Why("cannot bind " + address.ToString());
  if (::listen(socket.get(), 8) != 0) return Why("listen");
  ConsoleAddress bound = address;
  if (::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&storage), &length) == 0)
    bound.port = ntohs(six ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                           : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
  return Listening{std::move(socket), bound};
}

// The kernel's table of TCP sockets names each one's owner: the peer is the socket whose local
// end is the connection's remote end and whose remote end is its local one.
std::optional<unsigned> TcpOwner(int connection, bool six) {
  sockaddr_storage local{}, remote{};
  socklen_t length = sizeof local;
  if (::getsockname(connection, reinterpret_cast<sockaddr*>(&local), &length) != 0) return std::nullopt;
  length = sizeof remote;
  if (::getpeername(connection, reinterpret_cast<sockaddr*>(&remote), &length) != 0) return std::nullopt;
  auto text = [six](const sockaddr_storage& address) {
    char out[64];
    if (six) {
      const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address);
      uint32_t words[4];
      std::memcpy(words, &in6->sin6_addr, sizeof words);
      std::snprintf(out, sizeof out, "%08X%08X%08X%08X:%04X", words[0], words[1], words[2], words[3],
                    ntohs(in6->sin6_port));
    } else {
      const auto* in = reinterpret_cast<const sockaddr_in*>(&address);
      std::snprintf(out, sizeof out, "%08X:%04X", in->sin_addr.s_addr, ntohs(in->sin_port));
    }
    return std::string(out);
  };
  const std::string peerEnd = text(remote), ourEnd = text(local);
  std::ifstream table(six ? "/proc/net/tcp6" : "/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    char slot[16], localField[64], remoteField[64], state[8], queues[40], timer[40], retransmits[16];
    unsigned uid = 0;
    if (std::sscanf(line.c_str(), "%15s %63s %63s %7s %39s %39s %15s %u", slot, localField, remoteField, state,
                    queues, timer, retransmits, &uid) != 8)
      continue;
    if (peerEnd == localField && ourEnd == remoteField) return uid;
  }
  return std::nullopt;
}

}  // namespace

std::string ConsoleAddress::ToString() const {
  switch (kind) {
    case Kind::UnixSocket:
      return path;
    case Kind::Loopback4:
      return "127.0.0.1:" + std::to_string(port);
    case Kind::Loopback6:
      return "[::1]:" + std::to_string(port);
  }
  return path;
}

std::variant<ConsoleAddress, std::string> ParseConsoleAddress(const std::string& text) {
  ConsoleAddress address;
  if (text.find('/') != std::string::npos) {
    address.path = text;
    return address;
  }
  std::string host = "127.0.0.1", port = text;
  if (const size_t colon = text.rfind(':'); colon != std::string::npos) {
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  const auto number = Port(port);
  if (!number)
    return "the console is a socket path (with a /) or a loopback port (PORT, localhost:PORT, 127.0.0.1:PORT, "
           "[::1]:PORT), not '" + text + "'";
  address.port = *number;
  if (host == "127.0.0.1" || host == "localhost") {
    address.kind = ConsoleAddress::Kind::Loopback4;
  } else if (host == "[::1]") {
    address.kind = ConsoleAddress::Kind::Loopback6;
  } else {
    return "the console listens on this machine's loopback only (127.0.0.1 or [::1]), not on " + host;
  }
  return address;
}

std::variant<Listening, std::string> Listen(const ConsoleAddress& address) {
  return address.kind == ConsoleAddress::Kind::UnixSocket ? ListenUnix(address) : ListenTcp(address);
}

std::variant<Fd, std::string> Connect(const ConsoleAddress& address) {
  const std::string name = address.ToString();
  if (address.kind == ConsoleAddress::Kind::UnixSocket) {
    sockaddr_un where;
    if (!UnixAddress(address.path, &where)) return "the socket path " + address.path + " is too long";
    Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (::connect(socket.get(), reinterpret_cast<sockaddr*>(&where), sizeof where) != 0)
      return Why("cannot reach the console at " + name);
    return socket;
  }
  const bool six = address.kind == ConsoleAddress::Kind::Loopback6;
  Fd socket(::socket(six ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_storage storage{};
  socklen_t length = LoopbackAddress(address.port, six, storage);
  if (::connect(socket.get(), reinterpret_cast<sockaddr*>(&storage), length) != 0)
    return Why("cannot reach the console at " + name);
  return socket;
}

std::optional<unsigned> PeerUser(int connection, const ConsoleAddress& address) {
  if (address.kind == ConsoleAddress::Kind::UnixSocket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return std::nullopt;
    return credentials.uid;
  }
  return TcpOwner(connection, address.kind == ConsoleAddress::Kind::Loopback6);
}

}  // namespace unitsim::remote
