// The console's server thread: accepting, reading lines and writing answers, with poll.
#include "commands/remote/server.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace unitsim::remote {

struct ConsoleServer::Connection {
  Fd socket;
  std::string input;    // read, not yet a whole line
  std::string output;   // answers not yet sent
  int lines = 0;        // lines read
  size_t pending = 0;   // lines waiting for their answers
  bool readEnd = false; // the client sent all it will (or broke the line limit)
  bool broken = false;  // it cannot be written to: dropped
};

std::unique_ptr<ConsoleServer> ConsoleServer::Open(const ConsoleAddress& address, std::string* error) {
  auto listening = Listen(address);
  if (auto* why = std::get_if<std::string>(&listening)) {
    *error = *why;
    return nullptr;
  }
  std::unique_ptr<ConsoleServer> server(new ConsoleServer(std::move(std::get<Listening>(listening))));
  if (!server->wake_) {
    *error = "eventfd failed";
    return nullptr;
  }
  server->thread_ = std::thread([s = server.get()] { s->Serve(); });
  return server;
}

ConsoleServer::ConsoleServer(Listening listening)
    : listening_(std::move(listening.socket)),
      bound_(listening.bound),
      wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

ConsoleServer::~ConsoleServer() {
  Stop();
  if (thread_.joinable()) thread_.join();
  if (bound_.kind == ConsoleAddress::Kind::UnixSocket) ::unlink(bound_.path.c_str());
}

void ConsoleServer::Stop() {
  {
    std::lock_guard hold(lock_);
    stopping_ = true;
  }
  arrived_.notify_all();
  Wake();
}

void ConsoleServer::Wake() {
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t written = ::write(wake_.get(), &one, sizeof one);
}

std::optional<ConsoleServer::Line> ConsoleServer::Take(bool wait) {
  std::unique_lock hold(lock_);
  if (wait) arrived_.wait_for(hold, kWaitLimit, [this] { return stopping_ || !lines_.empty(); });
  if (lines_.empty() || stopping_) return std::nullopt;
  Line line = std::move(lines_.front());
  lines_.pop_front();
  return line;
}

void ConsoleServer::Answer(const Line& line, const std::string& answer) {
  {
    std::lock_guard hold(lock_);
    auto it = connections_.find(line.connection);
    if (it == connections_.end()) return;
    Connection& connection = *it->second;
    --connection.pending;
    // An empty line ends an answer, so the answer itself has none.
    std::string text;
    for (size_t start = 0; start <= answer.size();) {
      size_t end = answer.find('\n', start);
      if (end == std::string::npos) end = answer.size();
      if (end > start) text += answer.substr(start, end - start) + "\n";
      start = end + 1;
    }
    connection.output += (text.empty() ? std::string("ok\n") : text) + "\n";
  }
  Wake();
}

void ConsoleServer::Serve() {
  for (;;) {
    std::vector<pollfd> polled = {{listening_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
    std::vector<uint64_t> ids;
    {
      std::lock_guard hold(lock_);
      // At the end the answers already given are still sent; the connections go then.
      if (stopping_) {
        for (auto& [id, connection] : connections_) {
          (void)id;
          if (!connection->broken) Write(*connection);
        }
        connections_.clear();
        return;
      }
      for (auto it = connections_.begin(); it != connections_.end();) {
        Connection& connection = *it->second;
        const bool done = connection.readEnd && connection.pending == 0 && connection.output.empty();
        if (connection.broken || done) {
          for (auto line = lines_.begin(); line != lines_.end();)
            line = line->connection == it->first ? lines_.erase(line) : std::next(line);
          it = connections_.erase(it);
          continue;
        }
        short events = 0;
        if (!connection.readEnd && connection.pending < kMaxPending && connection.output.size() < kMaxUnread)
          events |= POLLIN;
        if (!connection.output.empty()) events |= POLLOUT;
        // Nothing to read or write (its lines are being run): left out, or a closed end would wake
        // the poll over and over.
        if (events == 0) {
          ++it;
          continue;
        }
        polled.push_back({connection.socket.get(), events, 0});
        ids.push_back(it->first);
        ++it;
      }
    }
    if (::poll(polled.data(), polled.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (polled[1].revents) {
      uint64_t count = 0;
      [[maybe_unused]] ssize_t read = ::read(wake_.get(), &count, sizeof count);
    }
    if (polled[0].revents & POLLIN) Accept();
    std::lock_guard hold(lock_);
    for (size_t i = 0; i < ids.size(); ++i) {
      auto it = connections_.find(ids[i]);
      if (it == connections_.end()) continue;
      const short revents = polled[i + 2].revents;
      if (revents & (POLLIN | POLLHUP | POLLERR)) Read(*it->second);
      if (revents & POLLOUT) Write(*it->second);
    }
  }
}

void ConsoleServer::Accept() {
  Fd socket(::accept4(listening_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
  if (!socket) return;
  const auto user = PeerUser(socket.get(), bound_);
  if (!user || *user != ::geteuid()) {
    const std::string refusal = "error: this console takes only the user who started the unit (user id " +
                                std::to_string(::geteuid()) + "), not " +
                                (user ? "user id " + std::to_string(*user) : std::string("a user it cannot tell")) +
                                "\n\n";
    [[maybe_unused]] ssize_t sent = ::send(socket.get(), refusal.data(), refusal.size(), MSG_NOSIGNAL);
    return;
  }
  auto connection = std::make_unique<Connection>();
  connection->socket = std::move(socket);
  std::lock_guard hold(lock_);
  connections_.emplace(nextConnection_++, std::move(connection));
}

// Under lock_.
void ConsoleServer::Read(Connection& connection) {
  char buffer[4096];
  const ssize_t got = ::recv(connection.socket.get(), buffer, sizeof buffer, 0);
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (got <= 0) {
    connection.readEnd = true;
    return;
  }
  connection.input.append(buffer, static_cast<size_t>(got));
  uint64_t id = 0;
  for (const auto& [key, value] : connections_)
    if (value.get() == &connection) id = key;
  size_t start = 0;
  for (size_t end; (end = connection.input.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string text = connection.input.substr(start, end - start);
    if (text.ends_with('\r')) text.pop_back();
    if (text.size() > kMaxLine) break;
    lines_.push_back(Line{id, ++connection.lines, std::move(text)});
    ++connection.pending;
  }
  connection.input.erase(0, start);
  if (connection.input.size() > kMaxLine) {
    // A line this long is no statement: the client is told and read no further.
    connection.output += "error: console:" + std::to_string(connection.lines + 1) + ": a line of more than " +
                         std::to_string(kMaxLine) + " bytes\n\n";
    connection.input.clear();
    connection.readEnd = true;
  }
  arrived_.notify_all();
}

// Under lock_.
void ConsoleServer::Write(Connection& connection) {
  while (!connection.output.empty()) {
    const ssize_t sent =
        ::send(connection.socket.get(), connection.output.data(), connection.output.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && errno == EAGAIN) return;
    if (sent <= 0) {
      connection.broken = true;
      return;
    }
    connection.output.erase(0, static_cast<size_t>(sent));
  }
}

}  // namespace unitsim::remote
