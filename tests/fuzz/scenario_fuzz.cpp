// Fuzz target for the scenario parser: scenario scripts are outside input, written by hand. Any
// bytes give statements and errors, never a crash; every error names its file, line and column,
// and reading the same bytes twice gives the same result. The input can include itself and one
// other file, so includes and their cycles are exercised. The input is itself "self.scn", so that
// including it is a cycle, found at once: an input that had itself read 256 times over would make
// each run hundreds of parses long and drown the fuzzer in coverage of the same lines.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "statements/parser.h"

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "scenario_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  // "self.scn" is the input again (a cycle), "other.scn" a small file of its own; nothing else exists.
  const unitsim::FileReader reader = [&](const std::string& path) -> std::optional<std::string> {
    if (path == "fuzz/self.scn") return input;
    if (path == "fuzz/other.scn") return std::string("point q 49 364\nsuspend\nfrob\n");
    return std::nullopt;
  };
  // A repeat of a hundred thousand statements reads like one of a thousand, only slower.
  unitsim::ParseOptions options;
  options.maxStatements = 1000;
  const unitsim::ParseResult first = unitsim::ParseScript(input, "fuzz/self.scn", reader, options);
  Check(first.errors.size() <= unitsim::kMaxErrors, "the errors stop at the limit");
  for (const auto& error : first.errors) {
    Check(!error.where.file.empty() && error.where.line >= 1 && error.where.column >= 1, "an error has a place");
    Check(!error.message.empty(), "an error says what is wrong");
  }
  for (const auto& statement : first.script.statements)
    Check(statement.where.line >= 1 && statement.where.column >= 1 && !statement.source.empty(),
          "a statement has a place");

  const unitsim::ParseResult second = unitsim::ParseScript(input, "fuzz/self.scn", reader, options);
  Check(
      second.errors.size() == first.errors.size() && second.script.statements.size() == first.script.statements.size(),
      "the same bytes read the same");
  for (size_t i = 0; i < first.errors.size(); ++i)
    Check(first.errors[i].ToString() == second.errors[i].ToString(), "the same errors");
  return 0;
}
