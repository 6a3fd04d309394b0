// Places in the script and the error that stops reading it.
#pragma once

#include <string>
#include <utility>

namespace unitrc {

// A place in a source file; file points into the reader's list of file names, which outlives it.
struct Position {
  const std::string* file = nullptr;
  int line = 0;
  int column = 0;  // 1-based, in bytes
};

// The first error ends the read: it unwinds to ReadScript, which turns it into a Diagnostic.
struct ScriptError {
  Position where;
  std::string message;
};

[[noreturn]] inline void Fail(const Position& where, std::string message) {
  throw ScriptError{where, std::move(message)};
}

}  // namespace unitrc
