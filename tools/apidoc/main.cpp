// Writes docs/api.md, the list of what the unit offers programs, and platform/wince/generic.h,
// the generic names of its wide calls and records, from the platform's declarations; the list of
// what the platform lacks comes from docs/api-lacks.txt. With --check it writes nothing and says
// whether the committed files are what it would write, so that neither falls behind the headers.
//
//   apidoc --platform DIR --lacks FILE --api FILE --generic FILE [--check]
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "declarations.h"

namespace {

using apidoc::Platform;

constexpr const char* kGenericFile = "wince/generic.h";
// Wide calls that have no generic name on the platform.
const char* const kNoGeneric[] = {"NKDbgPrintfW"};
// What a module defines rather than calls.
const char* const kEntryPoints[] = {"WinMain", "DllMain", "DllGetClassObject", "DllCanUnloadNow"};

template <size_t N>
bool In(const char* const (&list)[N], const std::string& name) {
  for (const char* item : list)
    if (name == item) return true;
  return false;
}

struct Lack {
  std::string name;
  std::string reason;
};

std::vector<Lack> ReadLacks(const std::string& path, const Platform& platform) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<Lack> lacks;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    const size_t colon = line.find(':');
    auto trim = [](std::string s) {
      s.erase(0, s.find_first_not_of(" \t"));
      s.erase(s.find_last_not_of(" \t\r") + 1);
      return s;
    };
    const std::string where = path + ":" + std::to_string(number) + ": ";
    if (colon == std::string::npos) throw std::runtime_error(where + "expected NAME: REASON");
    Lack lack{trim(line.substr(0, colon)), trim(line.substr(colon + 1))};
    if (lack.name.empty() || lack.reason.empty()) throw std::runtime_error(where + "expected NAME: REASON");
    if (platform.defined.count(lack.name))
      throw std::runtime_error(where + lack.name + " is declared by the platform: take its line out");
    lacks.push_back(std::move(lack));
  }
  return lacks;
}

std::string Join(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) {
    if (!out.empty()) out += ", ";
    out += "`" + name + "`";
  }
  return out;
}

std::optional<std::string> GenericOf(const std::string& name, const Platform& platform) {
  if (name.size() < 2 || name.back() != 'W' || In(kNoGeneric, name)) return std::nullopt;
  std::string generic = name.substr(0, name.size() - 1);
  if (platform.defined.count(generic)) return std::nullopt;
  return generic;
}

std::string WriteGeneric(const Platform& platform) {
  std::string out =
      "// The generic names of the platform's wide calls and records, as a program built with UNICODE\n"
      "// (as the device's are) writes them: CreateWindow is CreateWindowW, WNDCLASS is WNDCLASSW.\n"
      "// Included by <windows.h> (device/windows.h), not by wince.h.\n"
      "//\n"
      "// Written by tools/apidoc from the declarations: cmake --build --preset default --target api_docs\n"
      "#pragma once\n";
  for (const apidoc::Header& header : platform.headers) {
    std::string block;
    for (const std::string& call : header.calls)
      if (auto generic = GenericOf(call, platform)) block += "#define " + *generic + " " + call + "\n";
    for (const std::string& record : header.recordNames)
      if (auto generic = GenericOf(record, platform)) block += "typedef " + record + " " + *generic + ";\n";
    if (!block.empty()) out += "\n// " + header.file + "\n" + block;
  }
  return out;
}

std::string WriteApi(const Platform& platform, const std::vector<Lack>& lacks) {
  std::ostringstream out;
  out << "# What the unit offers programs\n\n"
         "Every call, message, record, interface and window class that the unit declares for its programs,\n"
         "header by header, written by `tools/apidoc` from the declarations in `platform/` (a test holds this\n"
         "page to them: after changing a header, `cmake --build --preset default --target api_docs` writes it\n"
         "again). A program written for the device includes the device's header names; each gives the whole\n"
         "platform, with the generic names of the wide calls and records (`CreateWindow` for `CreateWindowW`,\n"
         "`WNDCLASS` for `WNDCLASSW`), as for a program built with UNICODE. How to build and run one of your\n"
         "own is in [programs.md](programs.md).\n\n"
         "## Headers\n\n";
  std::string names;
  for (const std::string& name : platform.deviceNames) {
    if (!names.empty()) names += ", ";
    names += "`<" + name + ">`";
  }
  out << names << ", and `wince.h`, the platform's own name for all of it (what the components include).\n\n";
  std::vector<std::string> entries;
  for (const apidoc::Header& header : platform.headers) {
    std::vector<std::string> calls;
    for (const std::string& call : header.calls) {
      if (In(kEntryPoints, call)) entries.push_back(call);
      else calls.push_back(call);
    }
    if (calls.empty() && header.messages.empty() && header.records.empty() && header.interfaces.empty() &&
        header.classes.empty())
      continue;
    out << "## " << header.file << "\n\n" << header.summary << "\n\n";
    if (!calls.empty()) out << "- Calls: " << Join(calls) << "\n";
    if (!header.messages.empty()) out << "- Messages: " << Join(header.messages) << "\n";
    if (!header.records.empty()) out << "- Records: " << Join(header.records) << "\n";
    if (!header.interfaces.empty()) out << "- Interfaces: " << Join(header.interfaces) << "\n";
    if (!header.classes.empty()) out << "- Window classes: " << Join(header.classes) << "\n";
    out << "\n";
  }
  out << "## Entry points\n\nWhat a module defines for the unit's loader: " << Join(entries) << ".\n\n";
  out << "## What the platform lacks\n\n"
         "Calls and names that desktop programs use and Windows CE 5.0 does not have, or that the unit leaves\n"
         "out; the list is `docs/api-lacks.txt` (one name a line, a colon, the reason).\n\n"
         "| name | why |\n|---|---|\n";
  for (const Lack& lack : lacks) out << "| `" << lack.name << "` | " << lack.reason << " |\n";
  return out.str();
}

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Emit(const std::string& path, const std::string& text, bool check) {
  if (check) {
    if (Read(path) == text) return true;
    std::fprintf(stderr,
                 "%s is not what the platform's headers give; write it again with\n"
                 "  cmake --build --preset default --target api_docs\n",
                 path.c_str());
    return false;
  }
  std::ofstream out(path + ".new");
  out << text;
  out.close();
  if (!out || std::rename((path + ".new").c_str(), path.c_str()) != 0)
    throw std::runtime_error("cannot write " + path);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--check") check = true;
    else if (i + 1 < argc && arg.rfind("--", 0) == 0) options[arg] = argv[++i];
    else {
      std::fprintf(stderr, "usage: apidoc --platform DIR --lacks FILE --api FILE --generic FILE [--check]\n");
      return 2;
    }
  }
  for (const char* needed : {"--platform", "--lacks", "--api", "--generic"})
    if (!options.count(needed)) {
      std::fprintf(stderr, "apidoc: %s is missing\n", needed);
      return 2;
    }
  try {
    const Platform platform = apidoc::ReadPlatform(options["--platform"], kGenericFile);
    const std::vector<Lack> lacks = ReadLacks(options["--lacks"], platform);
    bool ok = Emit(options["--generic"], WriteGeneric(platform), check);
    ok = Emit(options["--api"], WriteApi(platform, lacks), check) && ok;
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "apidoc: %s\n", e.what());
    return 1;
  }
}
