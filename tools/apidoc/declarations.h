// What the platform's headers declare, read from their text: the calls, messages, records,
// interfaces and window classes of each header, and every name they define.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace apidoc {

struct Header {
  std::string file;     // "wince/user.h"
  std::string summary;  // its opening comment
  std::vector<std::string> calls;       // functions and call-like macros, in the order declared
  std::vector<std::string> messages;    // WM_, EM_, LB_, ... constants
  std::vector<std::string> records;     // typedef'd structures, by their first name
  std::vector<std::string> recordNames;  // every name of each record (WNDCLASSW, PWNDCLASSW, ...)
  std::vector<std::string> interfaces;  // COM interfaces
  std::vector<std::string> classes;     // WC_ window class names
};

struct Platform {
  std::vector<Header> headers;           // in the order wince.h includes them
  std::set<std::string> defined;         // every name a header declares or defines
  std::vector<std::string> deviceNames;  // <windows.h>, <tchar.h>, ... (platform/device)
};

// Reads `root`/wince.h, the headers it includes and the names of `root`/device. A header named
// `skip` (the generated one) is left out.
Platform ReadPlatform(const std::filesystem::path& root, const std::string& skip);

}  // namespace apidoc
