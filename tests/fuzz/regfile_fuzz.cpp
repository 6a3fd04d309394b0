// Fuzz target for the registry's .reg reader. Any input either loads or is refused with a place
// in the file; a refused input leaves the tree it was added to as it was, and an accepted one
// survives a write and a second read unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "registry/regfile.h"

namespace {

using unit::registry::LoadInto;
using unit::registry::Tree;

constexpr std::string_view kBase =
    "Windows Registry Editor Version 5.00\r\n"
    "[HKEY_LOCAL_MACHINE\\AVIN]\r\n\"AvinRote\"=dword:00000001\r\n\"AvinFlag\"=dword:00000000\r\n"
    "[HKEY_CURRENT_USER\\OEM\\ShellEx]\r\n\"Language\"=\"RUSSIAN.XML\"\r\n";

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "regfile_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  Tree tree, base;
  Check(!LoadInto(tree, kBase, "base.reg") && !LoadInto(base, kBase, "base.reg"), "the base image loads");

  if (auto error = LoadInto(tree, input, "fuzz.reg")) {
    Check(error->file == "fuzz.reg" && error->line >= 1 && error->column >= 1 && !error->message.empty(),
          "a refusal names its file, line and column");
    Check(tree == base, "a refused image leaves the tree unchanged");
    return 0;
  }

  std::string written;
  Check(!WriteImage(tree, written), "every tree the reader builds can be written");
  Tree again;
  Check(!LoadInto(again, written, "written.reg"), "the written image loads");
  Check(tree == again, "the written image gives the same tree");
  return 0;
}
