// unitsim: runs the simulated unit.
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/kernel.h"
#include "wince.h"

namespace {

HANDLE g_picture;
HANDLE g_done;

// A stand-in camera driver: finds a picture now and then.
DWORD WINAPI CameraDriver(LPVOID) {
  for (int i = 1; i <= 3; ++i) {
    Sleep(1000);
    NKDbgPrintfW(TEXT("[CAMERA] picture %d found\r\n"), i);
    SetEvent(g_picture);
  }
  SetEvent(g_done);
  return 0;
}

// A program thread that waits for the driver's event at a more urgent priority.
DWORD WINAPI Watcher(LPVOID) {
  HANDLE events[2] = {g_picture, g_done};
  for (;;) {
    DWORD index = WaitForMultipleObjects(2, events, FALSE, INFINITE);
    if (index != WAIT_OBJECT_0) break;
    NKDbgPrintfW(TEXT("[Watcher] woke at %u ms, priority %d\r\n"), GetTickCount(),
                 CeGetThreadPriority(GetCurrentThread()));
  }
  NKDbgPrintfW(TEXT("[Watcher] done\r\n"));
  return 0;
}

int Demo() {
  unit::Kernel kernel;
  kernel.log().AddSink([](const unit::LogLine& line) { std::printf("%s\n", unit::FormatLogLine(line).c_str()); });
  std::printf("unitsim demo: a unit booted on virtual time\n");
  {
    unit::Attachment shell(kernel, u"shell.exe");
    g_picture = CreateEventW(NULL, FALSE, FALSE, TEXT("CameraGetImage"));
    g_done = CreateEventW(NULL, TRUE, FALSE, NULL);
    HANDLE watcher = CreateThread(NULL, 0, Watcher, NULL, 0, NULL);
    CeSetThreadPriority(watcher, 200);
    HANDLE driver = CreateThread(NULL, 0, CameraDriver, NULL, 0, NULL);
    NKDbgPrintfW(TEXT("[shell] started the watcher and the camera driver\r\n"));
    unit::RunResult result = kernel.RunUntilIdle();
    HANDLE both[2] = {watcher, driver};
    WaitForMultipleObjects(2, both, TRUE, INFINITE);
    std::printf("unit idle at %llu ms: %s\n", static_cast<unsigned long long>(kernel.Now()),
                result.idle ? "all threads done" : result.report.c_str());
  }
  return 0;
}

void Usage(FILE* out) {
  std::fprintf(out,
               "usage: unitsim <command> [options]\n"
               "\n"
               "commands:\n"
               "  demo     boot the default unit and run the showcase, printing the unit's debug output\n"
               "  help     show this text\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !std::strcmp(argv[1], "help") || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
    Usage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  std::string command = argv[1];
  if (command == "demo") return Demo();
  std::fprintf(stderr, "unitsim: unknown command '%s'\n", argv[1]);
  Usage(stderr);
  return 2;
}
