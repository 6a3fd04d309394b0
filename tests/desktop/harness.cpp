// The conformance fixture on the desktop. Each test runs in a process of its own (ctest starts one
// per test under Wine), the desktop's counterpart of a freshly booted unit; the registry, which the
// desktop keeps, is a scratch tree of the test's own in place of HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER, removed again when the test ends.
#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"

namespace {

std::vector<WString> g_lines;
bool g_sawWide = false;  // where the desktop raises the wide form, the narrow one repeats it
PVOID g_debugHandler = NULL;
HKEY g_scratch = NULL;
WString g_scratchPath;

// The debug output a debugger would receive: OutputDebugString raises it as an exception that
// the process's own handlers see first.
LONG CALLBACK CatchDebugOutput(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  constexpr DWORD kWide = 0x4001000A;   // DBG_PRINTEXCEPTION_WIDE_C
  constexpr DWORD kNarrow = 0x40010006;  // DBG_PRINTEXCEPTION_C
  if (record->NumberParameters < 2) return EXCEPTION_CONTINUE_SEARCH;
  if (record->ExceptionCode == kWide) {
    const WCHAR* text = reinterpret_cast<const WCHAR*>(record->ExceptionInformation[1]);
    size_t length = record->ExceptionInformation[0];
    while (length > 0 && text[length - 1] == 0) --length;
    g_lines.emplace_back(text, length);
    g_sawWide = true;
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  if (record->ExceptionCode == kNarrow) {
    const char* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
    size_t length = record->ExceptionInformation[0];
    while (length > 0 && text[length - 1] == 0) --length;
    if (!g_sawWide) {
      int n = MultiByteToWideChar(CP_ACP, 0, text, (int)length, NULL, 0);
      WString line(n, 0);
      MultiByteToWideChar(CP_ACP, 0, text, (int)length, line.data(), n);
      g_lines.push_back(line);
    }
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

HKEY Scratch(const WCHAR* name) {
  HKEY key = NULL;
  RegCreateKeyExW(g_scratch, name, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL);
  return key;
}

}  // namespace

bool OnTheUnit() { return false; }

void PlatformTest::SetUp() {
  g_lines.clear();
  g_debugHandler = AddVectoredExceptionHandler(1, CatchDebugOutput);
  HKEY software = NULL;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_ALL_ACCESS, &software), ERROR_SUCCESS);
  g_scratchPath = L"UnitConformance" + std::to_wstring(GetCurrentProcessId());
  RegDeleteTreeW(software, g_scratchPath.c_str());
  ASSERT_EQ(RegCreateKeyExW(software, g_scratchPath.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &g_scratch, NULL),
            ERROR_SUCCESS);
  HKEY machine = Scratch(L"LocalMachine");
  HKEY user = Scratch(L"CurrentUser");
  ASSERT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine), ERROR_SUCCESS);
  ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, user), ERROR_SUCCESS);
  RegCloseKey(machine);
  RegCloseKey(user);
  RegCloseKey(software);
  SetLastError(ERROR_SUCCESS);
}

void PlatformTest::TearDown() {
  RegOverridePredefKey(HKEY_LOCAL_MACHINE, NULL);
  RegOverridePredefKey(HKEY_CURRENT_USER, NULL);
  if (g_scratch) {
    RegCloseKey(g_scratch);
    g_scratch = NULL;
    HKEY software = NULL;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_ALL_ACCESS, &software) == ERROR_SUCCESS) {
      RegDeleteTreeW(software, g_scratchPath.c_str());
      RegCloseKey(software);
    }
  }
  if (g_debugHandler) RemoveVectoredExceptionHandler(g_debugHandler);
  g_debugHandler = NULL;
}

bool RunUntilIdle(DWORD) {
  ADD_FAILURE() << "the desktop has no idle unit to run to: the check is for the unit only (UNIT_ONLY)";
  return false;
}

void RunFor(DWORD) { ADD_FAILURE() << "the desktop has no unit clock: the check is for the unit only (UNIT_ONLY)"; }

std::vector<WString> DebugLines() { return g_lines; }

namespace {

// Folders made by ScratchFolder, removed with what they hold as the program ends.
struct ScratchFolders {
  static void Remove(const WString& folder) {
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        WString name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        WString path = folder + L"\\" + name;
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          Remove(path);
        else
          DeleteFileW(path.c_str());
      } while (FindNextFileW(search, &data));
      FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
  }
  ~ScratchFolders() {
    for (const WString& folder : folders) Remove(folder);
  }
  std::vector<WString> folders;
};

ScratchFolders g_scratchFolders;

}  // namespace

WString ScratchFolder() {
  WCHAR temp[MAX_PATH];
  DWORD length = GetTempPathW(MAX_PATH, temp);
  if (length == 0 || length >= MAX_PATH) {
    ADD_FAILURE() << "no temporary folder";
    return WString();
  }
  WString base(temp, length);
  if (!base.empty() && base.back() == L'\\') base.pop_back();
  for (int n = 0;; ++n) {
    WString folder = base + L"\\unit-scratch-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(n);
    if (CreateDirectoryW(folder.c_str(), NULL)) {
      g_scratchFolders.folders.push_back(folder);
      return folder;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      ADD_FAILURE() << "cannot make a scratch folder";
      return WString();
    }
  }
}

// The registry texts of the conformance tests: keys, strings and dwords, in version 5 format.
void LoadRegistryText(const char* utf8RegText) {
  std::string text = utf8RegText ? utf8RegText : "";
  HKEY key = NULL;
  size_t lineNumber = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.rfind("Windows Registry Editor", 0) == 0) continue;
    auto wide = [](const std::string& s) {
      int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), NULL, 0);
      WString out(n, 0);
      MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), out.data(), n);
      return out;
    };
    if (line.front() == '[' && line.back() == ']') {
      if (key) RegCloseKey(key);
      key = NULL;
      WString path = wide(line.substr(1, line.size() - 2));
      HKEY root = NULL;
      for (auto [name, predefined] : {std::pair{L"HKEY_LOCAL_MACHINE\\", HKEY_LOCAL_MACHINE},
                                      std::pair{L"HKEY_CURRENT_USER\\", HKEY_CURRENT_USER},
                                      std::pair{L"HKEY_CLASSES_ROOT\\", HKEY_CLASSES_ROOT}}) {
        if (path.rfind(name, 0) == 0) {
          root = predefined;
          path = path.substr(wcslen(name));
        }
      }
      if (!root || RegCreateKeyExW(root, path.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL) != ERROR_SUCCESS)
        ADD_FAILURE() << "registry text line " << lineNumber << ": cannot create the key";
      continue;
    }
    size_t equals = line.find("\"=");
    if (!key || line.front() != '"' || equals == std::string::npos) {
      ADD_FAILURE() << "registry text line " << lineNumber << ": not a key, string or dword line";
      continue;
    }
    WString name = wide(line.substr(1, equals - 1));
    std::string value = line.substr(equals + 2);
    if (value.rfind("dword:", 0) == 0) {
      DWORD number = strtoul(value.c_str() + 6, NULL, 16);
      RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    } else if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      WString string = wide(value.substr(1, value.size() - 2));
      RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(string.c_str()),
                     static_cast<DWORD>((string.size() + 1) * sizeof(WCHAR)));
    } else {
      ADD_FAILURE() << "registry text line " << lineNumber << ": not a string or a dword";
    }
  }
  if (key) RegCloseKey(key);
}
