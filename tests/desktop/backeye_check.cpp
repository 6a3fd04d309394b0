// Backeye on the desktop: it starts, finds no multimedia device, says so in its debug output and
// ends cleanly when another program posts it WM_BACKEYE_EXIT. The check starts Backeye.exe with
// its standard error (where the desktop's NKDbgPrintfW also writes) on a pipe, reads its lines as
// they come, pokes it once it waits without a picture, and expects exit code 0.
#include <cstdio>
#include <string>
#include <vector>

#include "wince.h"

namespace {

std::wstring g_dir;  // the folder of this program, where the modules are

bool Start(const std::wstring& commandLine, HANDLE errorWrite, PROCESS_INFORMATION* process) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = errorWrite ? errorWrite : GetStdHandle(STD_ERROR_HANDLE);
  std::wstring line = commandLine;
  return CreateProcessW(NULL, line.data(), NULL, NULL, TRUE, 0, NULL, g_dir.c_str(), &startup, process) != FALSE;
}

// The next line of the pipe, without its end; false at its end.
bool ReadLine(HANDLE pipe, std::string* line) {
  line->clear();
  char c;
  DWORD read = 0;
  while (ReadFile(pipe, &c, 1, &read, NULL) && read == 1) {
    if (c == '\n') return true;
    *line += c;
  }
  return !line->empty();
}

bool Contains(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

int Fail(const char* what, const std::vector<std::string>& lines) {
  fprintf(stderr, "backeye_check: %s\nBackeye's debug output:\n", what);
  for (const auto& line : lines) fprintf(stderr, "  %s\n", line.c_str());
  return 1;
}

}  // namespace

int wmain(int, wchar_t** argv) {
  g_dir = argv[0];
  g_dir = g_dir.substr(0, g_dir.find_last_of(L"\\/") + 1);
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
  HANDLE readEnd = NULL, writeEnd = NULL;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return Fail("no pipe", {});
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

  PROCESS_INFORMATION backeye = {};
  if (!Start(L"\"" + g_dir + L"Backeye.exe\"", writeEnd, &backeye)) return Fail("Backeye.exe did not start", {});
  CloseHandle(writeEnd);

  // It waits without a picture once the pin has found no signal and the power monitor runs.
  std::vector<std::string> lines;
  std::string line;
  while (!(Contains(lines, "Not detect Single") && Contains(lines, "CAMERA_PowMonitorThread")) &&
         ReadLine(readEnd, &line))
    lines.push_back(line);
  if (!Contains(lines, "Not detect Single")) return Fail("Backeye ended before it waited for a picture", lines);

  const char* expected[] = {
      "----------GetVideoRegValue:m_FligData=0,m_Rotate=0----------",
      "[Backeye]: Get AV-IN Message ID = ",
      "[CAMERA] Fail to create MSDK",
      "CAMERA_InitPowerMonitorThread ok!!",
  };
  for (const char* text : expected)
    if (!Contains(lines, text)) return Fail((std::string("missing line: ") + text).c_str(), lines);

  PROCESS_INFORMATION poke = {};
  if (!Start(L"\"" + g_dir + L"poke.exe\" Backeye 0x7002", NULL, &poke)) return Fail("poke.exe did not start", lines);
  WaitForSingleObject(poke.hProcess, INFINITE);
  DWORD poked = 1;
  GetExitCodeProcess(poke.hProcess, &poked);
  if (poked != 0) return Fail("poke found no Backeye window", lines);

  while (ReadLine(readEnd, &line)) lines.push_back(line);  // to its end: Backeye has gone
  if (WaitForSingleObject(backeye.hProcess, 30000) != WAIT_OBJECT_0) {
    TerminateProcess(backeye.hProcess, 1);
    return Fail("Backeye did not end after WM_BACKEYE_EXIT", lines);
  }
  DWORD code = 1;
  GetExitCodeProcess(backeye.hProcess, &code);
  if (!Contains(lines, "[Backeye]------ WM_BACKEYE_EXIT --------")) return Fail("no WM_BACKEYE_EXIT line", lines);
  if (code != 0) return Fail("Backeye's exit code is not 0", lines);
  printf("Backeye started, found no device and ended on WM_BACKEYE_EXIT (%zu lines)\n", lines.size());
  return 0;
}
