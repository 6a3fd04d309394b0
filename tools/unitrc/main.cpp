// unitrc: compiles a resource script into a C++ source for a unit module.
//
//   unitrc [-I dir]... [-D NAME[=value]]... -o out.cpp [--depfile out.d] input.rc
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "rcreader.h"
#include "rcwriter.h"

namespace {

// Runs the compiler from the command line: main collects options and paths, has ReadScript read
// the script from disk, and passes the generated source and an optional dependency file to
// WriteFile. The output is not touched until the whole script has been read without error. The
// exit status is 0 for success or help, 1 when the script or a write fails, and 2 for a bad
// command line.
constexpr const char kUsage[] = "usage: unitrc [-I dir]... [-D NAME[=value]]... -o out.cpp [--depfile out.d] input.rc\n";

int Usage(const std::string& problem) {
  std::fprintf(stderr, "unitrc: error: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

// Written beside the target and renamed over it, so a failed run never leaves half a file.
bool WriteFile(const std::string& path, const std::string& text) {
  std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so a full disk shows in the stream's state before it is tested.
    // A failed open is caught by the same test. The file must also be closed before it can be
    // renamed on every platform.
    out.close();
    if (!out) {
      std::fprintf(stderr, "unitrc: error: cannot write '%s'\n", path.c_str());
      std::remove(temporary.c_str());
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::fprintf(stderr, "unitrc: error: cannot write '%s': %s\n", path.c_str(), error.message().c_str());
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  unitrc::Options options;
  std::string output, depfile, input;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Accepts -Idir as well as -I dir. The second form advances i, so the loop does not meet the
    // value again as an argument; null means nothing followed the flag.
    auto value = [&](const std::string& flag) -> const char* {
      if (arg.size() > flag.size()) return argv[i] + flag.size();  // -Idir
      return i + 1 < argc ? argv[++i] : nullptr;
    };
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg.rfind("-I", 0) == 0) {
      const char* dir = value("-I");
      if (!dir) return Usage("-I needs a folder");
      options.includeDirs.emplace_back(dir);
    } else if (arg.rfind("-D", 0) == 0) {
      const char* define = value("-D");
      if (!define) return Usage("-D needs a name");
      std::string text = define;
      size_t equals = text.find('=');
      // A bare name is defined as 1. The split is at the first equals sign, so A=b=c defines A as
      // b=c, and A= defines it as empty.
      if (equals == std::string::npos) options.defines.emplace_back(text, "1");
      else options.defines.emplace_back(text.substr(0, equals), text.substr(equals + 1));
    } else if (arg == "-o") {
      // The flag was compared whole, so the value is the next argument; -oout.cpp ends as an
      // unknown option.
      const char* path = value("-o");
      if (!path) return Usage("-o needs a file name");
      output = path;
    } else if (arg == "--depfile") {
      if (i + 1 >= argc) return Usage("--depfile needs a file name");
      depfile = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone - is too short for this test and is taken as the script's name.
      return Usage("unknown option '" + arg + "'");
    } else if (!input.empty()) {
      return Usage("more than one script given");
    } else {
      input = arg;
    }
  }
  if (input.empty()) return Usage("no script given");
  if (output.empty()) return Usage("no output file given (-o)");

  unitrc::DiskFiles files;
  unitrc::ReadResult result = unitrc::ReadScript(input, options, files);
  // The script may be dereferenced below only because an error returns here.
  if (result.error) {
    std::fprintf(stderr, "%s\n", result.error->Format().c_str());
    return 1;
  }
  std::string name = std::filesystem::path(input).filename().string();
  if (!WriteFile(output, unitrc::WriteSource(*result.script, name))) return 1;
  if (!depfile.empty()) {
    // Script paths are made absolute and freed of . and .. steps, so they hold from any folder;
    // the output is named as it was given.
    std::vector<std::string> read;
    for (const std::string& path : result.script->filesRead)
      read.push_back(std::filesystem::absolute(path).lexically_normal().string());
    if (!WriteFile(depfile, unitrc::WriteDepfile(output, read))) return 1;
  }
  return 0;
}
