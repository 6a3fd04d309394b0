// Conformance of the loader: programs in processes of their own, DLLs by name and ordinal.
#include "harness.h"

namespace {

DWORD Launch(LPCWSTR name, LPWSTR commandLine) {
  PROCESS_INFORMATION pi = {};
  EXPECT_TRUE(CreateProcessW(name, commandLine, NULL, NULL, FALSE, 0, NULL, NULL, NULL, &pi));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

}  // namespace

TEST_F(PlatformTest, EveryStartOfAProgramHasFreshStaticState) {
  WCHAR args[] = TEXT("one two");
  EXPECT_EQ(Launch(TEXT("counter.exe"), args), 41u);
  EXPECT_EQ(Launch(TEXT("\\Windows\\Counter.exe"), NULL), 41u) << "a new process, a new copy of the statics";
  auto lines = DebugLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::u16string(u"counter: start 1, command line \"one two\", show 5, module 1\r\n"));
  EXPECT_EQ(lines[1], std::u16string(u"counter: start 1, command line \"\", show 5, module 1\r\n"));
}

TEST_F(PlatformTest, TwoInstancesRunSideBySide) {
  PROCESS_INFORMATION first = {}, second = {};
  WCHAR wait[] = TEXT("wait");
  ASSERT_TRUE(CreateProcessW(TEXT("counter.exe"), wait, NULL, NULL, FALSE, 0, NULL, NULL, NULL, &first));
  ASSERT_TRUE(CreateProcessW(TEXT("counter.exe"), wait, NULL, NULL, FALSE, 0, NULL, NULL, NULL, &second));
  EXPECT_NE(first.dwProcessId, second.dwProcessId);
  EXPECT_EQ(WaitForSingleObject(first.hProcess, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(first.hProcess, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(second.hProcess, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(second.hProcess, &code);
  EXPECT_EQ(code, 41u);
}

TEST_F(PlatformTest, AMissingProgramOrLibraryFails) {
  PROCESS_INFORMATION pi = {};
  EXPECT_FALSE(CreateProcessW(TEXT("nothere.exe"), NULL, NULL, NULL, FALSE, 0, NULL, NULL, NULL, &pi));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(LoadLibraryW(TEXT("nothere.dll")), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
}

TEST_F(PlatformTest, DllsLoadOncePerProcessAndExportByOrdinalAndName) {
  HMODULE probe = LoadLibraryW(TEXT("probe.dll"));
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(LoadLibraryW(TEXT("PROBE")), probe) << "counted, not loaded again";
  typedef int(WINAPI * ProbeFn)();
  ProbeFn byOrdinal = (ProbeFn)GetProcAddressW(probe, MAKEINTRESOURCEW(5));
  ProbeFn byName = (ProbeFn)GetProcAddressW(probe, TEXT("ProbeCall"));
  ASSERT_NE(byOrdinal, nullptr);
  EXPECT_EQ(byOrdinal, byName);
  EXPECT_EQ(byOrdinal(), 1);
  EXPECT_EQ(byName(), 2);
  EXPECT_EQ(GetProcAddressW(probe, MAKEINTRESOURCEW(2)), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(GetModuleHandleW(TEXT("probe.dll")), probe);
  EXPECT_TRUE(FreeLibrary(probe));
  EXPECT_TRUE(FreeLibrary(probe));
  EXPECT_EQ(GetModuleHandleW(TEXT("probe.dll")), nullptr);
  EXPECT_FALSE(FreeLibrary(probe)) << "a stale module handle";
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  auto lines = DebugLines();
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"probe: DllMain 1\r\n", u"probe: DllMain 0\r\n"}));
  // Loaded again: a fresh copy with fresh statics.
  probe = LoadLibraryW(TEXT("probe.dll"));
  EXPECT_EQ(((ProbeFn)GetProcAddressW(probe, MAKEINTRESOURCEW(5)))(), 1);
}

// A touch screen's platform: the wait cursor is its one predefined cursor, which a program sets and
// takes back as on any platform.
TEST_F(PlatformTest, TheWaitCursorIsThePredefinedOne) {
  HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  ASSERT_NE(wait, nullptr);
  SetLastError(0);
  EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_NAME_NOT_FOUND);
  HMODULE probe = LoadLibraryW(TEXT("probe.dll"));
  EXPECT_EQ(LoadCursorW((HINSTANCE)probe, MAKEINTRESOURCEW(1)), nullptr) << "the probe has no cursors";

  EXPECT_EQ(SetCursor(wait), nullptr);
  EXPECT_EQ(GetCursor(), wait);
  EXPECT_EQ(SetCursor(nullptr), wait);
  EXPECT_EQ(GetCursor(), nullptr);
  EXPECT_TRUE(DestroyCursor(wait));
  EXPECT_FALSE(DestroyCursor(wait));
  EXPECT_EQ(SetCursor(wait), nullptr) << "a destroyed cursor is not set";
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  EXPECT_EQ(GetCursor(), nullptr);
  FreeLibrary(probe);
}

TEST_F(PlatformTest, ResourcesOfAModule) {
  HMODULE probe = LoadLibraryW(TEXT("probe.dll"));
  ASSERT_NE(probe, nullptr);
  WCHAR text[100];
  EXPECT_EQ(LoadStringW((HINSTANCE)probe, 103, text, 100), 13);
  EXPECT_EQ(std::u16string(text), u"Probe \"title\"");
  EXPECT_EQ(LoadStringW((HINSTANCE)probe, 103, text, 6), 5) << "cut to the buffer, terminated";
  EXPECT_EQ(std::u16string(text), u"Probe");
  SetLastError(0);
  EXPECT_EQ(LoadStringW((HINSTANCE)probe, 104, text, 100), 0);
  EXPECT_EQ(text[0], 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_NAME_NOT_FOUND);

  EXPECT_NE(LoadIconW((HINSTANCE)probe, MAKEINTRESOURCEW(107)), nullptr);
  EXPECT_EQ(LoadIconW((HINSTANCE)probe, MAKEINTRESOURCEW(108)), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_NE(LoadAcceleratorsW((HINSTANCE)probe, MAKEINTRESOURCEW(200)), nullptr);
  // The type is there, the name is not: as the viewer asks for accelerator table 109.
  EXPECT_EQ(LoadAcceleratorsW((HINSTANCE)probe, MAKEINTRESOURCEW(109)), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(FindResourceW(probe, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(10)), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_TYPE_NOT_FOUND) << "no RCDATA at all";
  HRSRC found = FindResourceW(probe, MAKEINTRESOURCEW(107), RT_GROUP_ICON);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(SizeofResource(probe, found), 6u + 2 * 14u) << "a group of two images";

  // A bitmap resource keeps its 8 bits per pixel.
  HBITMAP bitmap = LoadBitmapW((HINSTANCE)probe, MAKEINTRESOURCEW(300));
  ASSERT_NE(bitmap, nullptr);
  BITMAP info = {};
  ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), (int)sizeof info);
  EXPECT_EQ(info.bmWidth, 6);
  EXPECT_EQ(info.bmHeight, 3);
  EXPECT_EQ(info.bmBitsPixel, 8);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_EQ(LoadBitmapW((HINSTANCE)probe, MAKEINTRESOURCEW(301)), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_NAME_NOT_FOUND);
}
