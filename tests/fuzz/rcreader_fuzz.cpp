// Fuzz target for the resource script reader. An input is up to four files joined by a line
// "%%%%": the script t.rc, then t.h, t.bmp and t.ico, which the script may name; so the mutations
// reach the preprocessor, the statements and the bitmap and icon readers alike. A script that reads
// is also written out as C++.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rcreader.h"
#include "rcwriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  static const char* const kNames[] = {"t.rc", "t.h", "t.bmp", "t.ico"};
  unitrc::MemoryFiles files;
  for (const char* name : kNames) {
    size_t split = input.find("\n%%%%\n");
    files.Add(name, std::string(input.substr(0, split)));
    if (split == std::string_view::npos) break;
    input.remove_prefix(split + 6);
  }
  unitrc::ReadResult result = unitrc::ReadScript("t.rc", unitrc::Options{{"inc"}, {{"FUZZ", "1"}}}, files);
  if (result.script) {
    std::string source = unitrc::WriteSource(*result.script, "t.rc");
    if (source.empty()) __builtin_trap();
  } else if (!result.error || result.error->Format().empty()) {
    __builtin_trap();  // a failed read always says why
  }
  return 0;
}
