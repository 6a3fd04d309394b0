// Reading the platform's headers. They are written in a plain, regular style (one declaration
// starts a line; a call's name is followed by its parenthesis), which is what this relies on.
#include "declarations.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace apidoc {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The header's opening comment, its lines joined.
std::string Summary(const std::string& text) {
  std::istringstream in(text);
  std::string line, summary;
  while (std::getline(in, line) && line.rfind("//", 0) == 0) {
    std::string part = line.substr(line[2] == ' ' ? 3 : 2);
    if (!summary.empty()) summary += ' ';
    summary += part;
  }
  return summary;
}

void Add(std::vector<std::string>& list, const std::string& name) {
  if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

// A message of a window or a control: WM_CREATE, EM_SETSEL, LB_ADDSTRING (not LB_ERR, a result).
bool IsMessage(const std::string& name) {
  static const char* const kPrefixes[] = {"WM_", "EM_", "BM_", "LB_", "CB_", "STM_", "SBM_", "LVM_",
                                          "TVM_", "TCM_", "PBM_", "TBM_", "UDM_", "HDM_", "DTM_", "MCM_"};
  static const char* const kResults[] = {"_ERR", "_ERRSPACE", "_OKAY"};
  bool prefixed = false;
  for (const char* prefix : kPrefixes) prefixed = prefixed || name.rfind(prefix, 0) == 0;
  if (!prefixed) return false;
  for (const char* result : kResults) {
    const std::string suffix = result;
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      return false;
  }
  return true;
}

// The platform's name of a runtime function declared under the unit's own (unit_wcslen: wcslen).
std::string PlatformName(const std::string& name) { return name.rfind("unit_", 0) == 0 ? name.substr(5) : name; }

void ReadHeader(const std::string& text, Header& header, std::set<std::string>& defined) {
  static const std::regex kDefine(R"(^\s*#\s*define\s+(\w+)(\()?)");
  static const std::regex kCall(R"((?:WINAPIV?|STDAPI|STDAPICALLTYPE)\s+\**\s*(\w+)\s*\()");
  static const std::regex kRuntimeCall(R"(^(?:inline\s+)?(?:const\s+)?(?:size_t|int|long|WCHAR\s*\*)\s*(\w+)\()");
  static const std::regex kTypedefName(R"(\}\s*([^;]*);)");
  static const std::regex kTypedef(R"(^\s*typedef\s+[^;{]*?\b(\w+)\s*;)");
  static const std::regex kFunctionType(R"(^\s*typedef\s+[^;{]*\(\s*(?:\w+\s*)?\*\s*(\w+)\))");
  static const std::regex kInterface(R"(^\s*interface\s+(\w+))");
  static const std::regex kHandle(R"(^\s*DECLARE_HANDLE\((\w+)\))");
  std::istringstream in(text);
  std::string line;
  bool inRecord = false;
  int depth = 0;
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_search(line, m, kDefine)) {
      const std::string name = m[1];
      defined.insert(name);
      if (IsMessage(name)) Add(header.messages, name);
      else if (name.rfind("WC_", 0) == 0) Add(header.classes, name);
      else if (m[2].matched && !name.empty() && std::isupper(static_cast<unsigned char>(name[0])) &&
               std::any_of(name.begin(), name.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); }))
        Add(header.calls, name);  // CreateWindowW(...), ZeroMemory(...)
      continue;
    }
    if (line.rfind("//", 0) == 0 || line.rfind("#", 0) == 0) continue;
    if (std::regex_search(line, m, kCall) || std::regex_search(line, m, kRuntimeCall)) {
      const std::string name = PlatformName(m[1]);
      defined.insert(name);
      Add(header.calls, name);
      continue;
    }
    if (std::regex_search(line, m, kInterface)) {
      defined.insert(m[1]);
      Add(header.interfaces, m[1]);
      continue;
    }
    if (std::regex_search(line, m, kHandle)) {
      defined.insert(m[1]);
      continue;
    }
    if (line.find("typedef struct") != std::string::npos && line.find('{') != std::string::npos) {
      inRecord = true;
      depth = 0;
    }
    if (inRecord) {
      depth += static_cast<int>(std::count(line.begin(), line.end(), '{'));
      depth -= static_cast<int>(std::count(line.begin(), line.end(), '}'));
      if (depth == 0 && std::regex_search(line, m, kTypedefName)) {
        inRecord = false;
        std::string names = m[1];
        std::regex word(R"(\w+)");
        bool first = true;
        for (auto it = std::sregex_iterator(names.begin(), names.end(), word); it != std::sregex_iterator(); ++it) {
          const std::string name = it->str();
          defined.insert(name);
          if (first) Add(header.records, name);
          Add(header.recordNames, name);
          first = false;
        }
      }
      continue;
    }
    if (std::regex_search(line, m, kFunctionType) || std::regex_search(line, m, kTypedef)) defined.insert(m[1]);
  }
}

}  // namespace

Platform ReadPlatform(const std::filesystem::path& root, const std::string& skip) {
  Platform platform;
  static const std::regex kInclude(R"(^\s*#\s*include\s+"([^"]+)\")");
  const std::string top = ReadFile(root / "wince.h");
  std::istringstream in(top);
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (!std::regex_search(line, m, kInclude) || m[1] == skip) continue;
    Header header;
    header.file = m[1];
    const std::string text = ReadFile(root / header.file);
    header.summary = Summary(text);
    ReadHeader(text, header, platform.defined);
    platform.headers.push_back(std::move(header));
  }
  for (const auto& entry : std::filesystem::directory_iterator(root / "device"))
    if (entry.path().extension() == ".h") platform.deviceNames.push_back(entry.path().filename().string());
  std::sort(platform.deviceNames.begin(), platform.deviceNames.end());
  return platform;
}

}  // namespace apidoc
