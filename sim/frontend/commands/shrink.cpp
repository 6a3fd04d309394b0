#include "commands/shrink.h"

#include <cctype>
#include <cstdint>
#include <regex>

namespace unitsim {

namespace {

// The sequence without the steps [from, to).
std::vector<std::string> Without(const std::vector<std::string>& steps, size_t from, size_t to) {
  std::vector<std::string> out(steps.begin(), steps.begin() + from);
  out.insert(out.end(), steps.begin() + to, steps.end());
  return out;
}

// Delta debugging: with the sequence cut into `parts` chunks, a chunk that shows the fault on its
// own replaces the sequence; else a complement (the sequence without one chunk) that shows it
// does, with one part fewer; else the chunks are halved, until they are single steps.
std::vector<std::string> LeaveOut(std::vector<std::string> steps, const Reproduces& reproduces) {
  size_t parts = 2;
  std::vector<std::string> ran;
  while (steps.size() >= 2) {
    parts = std::min(parts, steps.size());
    const size_t size = steps.size();
    auto bound = [&](size_t i) { return i * size / parts; };
    bool reduced = false;
    for (size_t i = 0; i < parts && !reduced; ++i) {
      const std::vector<std::string> chunk(steps.begin() + bound(i), steps.begin() + bound(i + 1));
      if (chunk.size() < size && reproduces(chunk, ran)) {
        steps = ran;
        parts = 2;
        reduced = true;
      }
    }
    for (size_t i = 0; i < parts && !reduced; ++i) {
      if (parts == 2 && i == 1) break;  // with two parts the complements are the chunks again
      if (reproduces(Without(steps, bound(i), bound(i + 1)), ran)) {
        steps = ran;
        parts = std::max<size_t>(parts - 1, 2);
        reduced = true;
      }
    }
    if (reduced) continue;
    if (parts >= size) break;
    parts = std::min(size, parts * 2);
  }
  return steps;
}

// Simpler forms of a number, simplest first: 0, then one and two significant digits.
std::vector<uint64_t> Simpler(uint64_t value) {
  std::vector<uint64_t> out;
  if (value != 0) out.push_back(0);
  for (int digits = 1; digits <= 2; ++digits) {
    uint64_t scale = 1;
    while (value / scale >= 10 * (digits == 1 ? 1 : 10)) scale *= 10;
    const uint64_t rounded = value / scale * scale;
    if (rounded != value && (out.empty() || out.back() != rounded)) out.push_back(rounded);
  }
  return out;
}

// Each number of each step as simple as the fault allows, one number at a time.
std::vector<std::string> Simplify(std::vector<std::string> steps, const Reproduces& reproduces) {
  std::vector<std::string> ran;
  for (size_t s = 0; s < steps.size(); ++s) {
    for (size_t at = 0; at < steps[s].size();) {
      const std::string& step = steps[s];
      if (!std::isdigit(static_cast<unsigned char>(step[at])) ||
          (at > 0 && (std::isalnum(static_cast<unsigned char>(step[at - 1])) || step[at - 1] == '=' ||
                      step[at - 1] == '\\'))) {
        ++at;
        continue;
      }
      size_t end = at;
      while (end < step.size() && std::isdigit(static_cast<unsigned char>(step[end]))) ++end;
      if (end - at > 18 || (end < step.size() && std::isalnum(static_cast<unsigned char>(step[end])))) {
        at = end;
        continue;
      }
      const uint64_t value = std::stoull(step.substr(at, end - at));
      size_t next = end;
      for (uint64_t simpler : Simpler(value)) {
        std::vector<std::string> tried = steps;
        tried[s] = step.substr(0, at) + std::to_string(simpler) + step.substr(end);
        // Only a change of this step alone counts: the rest must run as before.
        if (reproduces(tried, ran) && ran.size() == steps.size()) {
          steps = ran;
          next = at + std::to_string(simpler).size();
          break;
        }
      }
      at = next;
    }
  }
  return steps;
}

}  // namespace

std::vector<std::string> ShrinkSteps(std::vector<std::string> steps, const Reproduces& reproduces) {
  steps = LeaveOut(std::move(steps), reproduces);
  steps = Simplify(std::move(steps), reproduces);
  // A simpler number can make another step unnecessary.
  return LeaveOut(std::move(steps), reproduces);
}

std::string FaultOf(const std::string& broken) {
  std::string out = broken.substr(0, broken.find(" after '"));
  out = out.substr(0, out.find(" (at unit time"));
  static const std::regex times(" at [0-9]+"), processes("process 0x[0-9A-Fa-f]+");
  out = std::regex_replace(out, times, " at T");
  return std::regex_replace(out, processes, "process P");
}

}  // namespace unitsim
