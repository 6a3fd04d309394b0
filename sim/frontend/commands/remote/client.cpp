// `unitsim send ADDRESS STATEMENT...` and `unitsim send ADDRESS -`: the console's client. It sends
// one line at a time and prints its answer before it sends the next, so the answers follow the
// lines whatever the unit does meanwhile.
#include <sys/socket.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "commands/commands.h"
#include "commands/remote/address.h"
#include "commands/results.h"

namespace unitsim {

namespace {

enum class Answered { Ok, NotOk, Lost };

// Sends a line and prints its answer, which ends with an empty line.
Answered SendLine(int socket, const std::string& line, std::string& input) {
  const std::string out = line + "\n";
  for (size_t sent = 0; sent < out.size();) {
    const ssize_t n = ::send(socket, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the console may have said why before it closed; read that
    sent += static_cast<size_t>(n);
  }
  bool first = true, ok = true;
  for (;;) {
    const size_t end = input.find('\n');
    if (end == std::string::npos) {
      char buffer[4096];
      const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
      if (got <= 0) return Answered::Lost;
      input.append(buffer, static_cast<size_t>(got));
      continue;
    }
    const std::string text = input.substr(0, end);
    input.erase(0, end + 1);
    if (text.empty()) return ok ? Answered::Ok : Answered::NotOk;
    if (first) ok = text == "ok" || text.starts_with("ok:");
    first = false;
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
}

}  // namespace

int SendCommand(const CommandLine& line) {
  auto address = remote::ParseConsoleAddress(line.files[0]);
  if (auto* error = std::get_if<std::string>(&address)) {
    std::fprintf(stderr, "unitsim: %s\n", error->c_str());
    return 2;
  }
  auto connection = remote::Connect(std::get<remote::ConsoleAddress>(address));
  if (auto* error = std::get_if<std::string>(&connection)) {
    std::fprintf(stderr, "unitsim: %s\n", error->c_str());
    return ExitNotRun;
  }
  const int socket = std::get<remote::Fd>(connection).get();
  std::string input;
  int status = 0;
  auto send = [&](const std::string& text) {
    const Answered answered = SendLine(socket, text, input);
    if (answered == Answered::NotOk) status = 1;
    if (answered == Answered::Lost) {
      std::fprintf(stderr, "unitsim: the console at %s closed the connection before it answered\n",
                   line.files[0].c_str());
      status = ExitNotRun;
    }
    return answered != Answered::Lost;
  };
  if (line.files.size() == 2 && line.files[1] == "-") {
    for (std::string text; std::getline(std::cin, text);)
      if (!send(text)) break;
    return status;
  }
  std::string statement;
  for (size_t i = 1; i < line.files.size(); ++i) statement += (i > 1 ? " " : "") + line.files[i];
  send(statement);
  return status;
}

}  // namespace unitsim
