// Conformance of the storage's entries by name on both platforms: searching a folder with
// wildcards, moving, copying, removing folders, attributes and file times. Each test works in a
// scratch folder of its own.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "harness.h"

namespace {

class StorageTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    folder_ = ScratchFolder();
    ASSERT_FALSE(folder_.empty());
  }
  WString Path(const WCHAR* name) const { return folder_ + TEXT("\\") + name; }
  // Makes a file of the scratch folder holding `content`.
  void Put(const WCHAR* name, const char* content, DWORD attributes = 0) {
    HANDLE file = CreateFileW(Path(name).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, attributes, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(file, content, (DWORD)strlen(content), &done, NULL));
    CloseHandle(file);
  }
  std::string Content(const WCHAR* name) const {
    HANDLE file = CreateFileW(Path(name).c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) return "(none)";
    char buffer[256];
    DWORD done = 0;
    ReadFile(file, buffer, sizeof buffer, &done, NULL);
    CloseHandle(file);
    return std::string(buffer, done);
  }
  // The names a search finds, sorted; the desktop's "." and ".." of a folder are left out, and
  // `dots` says whether it gave them.
  std::vector<WString> Find(const WCHAR* pattern, bool* dots = nullptr) const {
    std::vector<WString> names;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(Path(pattern).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return names;
    int found = 0;
    do {
      WString name = data.cFileName;
      if (name == TEXT(".") || name == TEXT("..")) {
        ++found;
        continue;
      }
      names.push_back(name);
    } while (FindNextFileW(search, &data));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));
    if (dots) *dots = found == 2;
    std::sort(names.begin(), names.end());
    return names;
  }

  WString folder_;
};

using Names = std::vector<WString>;

ULONGLONG Value(const FILETIME& time) { return ((ULONGLONG)time.dwHighDateTime << 32) | time.dwLowDateTime; }

ULONGLONG SystemNow() {
  SYSTEMTIME now;
  GetSystemTime(&now);
  FILETIME time;
  SystemTimeToFileTime(&now, &time);
  return Value(time);
}

}  // namespace

TEST_F(StorageTest, ASearchMatchesWildcardsWithoutRegardToCase) {
  Put(TEXT("Alpha.txt"), "alpha");
  Put(TEXT("beta.TXT"), "b");
  Put(TEXT("gamma.log"), "");
  Put(TEXT("delta"), "");
  ASSERT_TRUE(CreateDirectoryW(Path(TEXT("Sub")).c_str(), NULL));

  const Names all = {TEXT("Alpha.txt"), TEXT("Sub"), TEXT("beta.TXT"), TEXT("delta"), TEXT("gamma.log")};
  struct Case {
    const WCHAR* pattern;
    Names expected;
  };
  const Case cases[] = {
      {TEXT("*"), all},
      {TEXT("*.*"), all},  // names without a dot too
      {TEXT("*.txt"), {TEXT("Alpha.txt"), TEXT("beta.TXT")}},
      {TEXT("?ETA.txt"), {TEXT("beta.TXT")}},
      {TEXT("ALPHA.TXT"), {TEXT("Alpha.txt")}},
      {TEXT("g*g"), {TEXT("gamma.log")}},
      {TEXT("*a"), {TEXT("delta")}},
      {TEXT("sub"), {TEXT("Sub")}},
      {TEXT("a?pha.txt?"), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Find(c.pattern), c.expected) << testing::PrintToString(WString(c.pattern));

  // A folder's own "." and ".." are entries on the desktop and not on the device.
  bool dots = false;
  Find(TEXT("*"), &dots);
  EXPECT_EQ(dots, PerPlatform(false, true));

  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW(Path(TEXT("alpha.*")).c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(WString(data.cFileName), TEXT("Alpha.txt")) << "the name as it was made";
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_FALSE(FindNextFileW(search, &data));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(search));
  search = FindFirstFileW(Path(TEXT("SUB")).c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  FindClose(search);
  // The device's record holds an object identifier where the desktop's has reserved words and a
  // short name.
  EXPECT_EQ(sizeof(WIN32_FIND_DATAW), PerPlatform<size_t>(560, 592));

  struct Failure {
    WString pattern;
    DWORD error;
  };
  const Failure failures[] = {
      {Path(TEXT("*.bmp")), ERROR_FILE_NOT_FOUND},
      {Path(TEXT("Nowhere\\*")), ERROR_PATH_NOT_FOUND},
  };
  for (const Failure& f : failures) {
    SetLastError(0xDEADBEEF);
    EXPECT_EQ(FindFirstFileW(f.pattern.c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), f.error) << testing::PrintToString(f.pattern);
  }
  EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST_F(StorageTest, FilesAreMovedCopiedAndFoldersRemoved) {
  Put(TEXT("a.txt"), "first");
  Put(TEXT("other.txt"), "other");

  EXPECT_TRUE(CopyFileW(Path(TEXT("a.txt")).c_str(), Path(TEXT("b.txt")).c_str(), TRUE));
  EXPECT_EQ(Content(TEXT("b.txt")), "first");
  SetLastError(0xDEADBEEF);
  EXPECT_FALSE(CopyFileW(Path(TEXT("other.txt")).c_str(), Path(TEXT("B.TXT")).c_str(), TRUE));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_EXISTS);
  EXPECT_EQ(Content(TEXT("b.txt")), "first");
  EXPECT_TRUE(CopyFileW(Path(TEXT("other.txt")).c_str(), Path(TEXT("b.txt")).c_str(), FALSE)) << "overwrites";
  EXPECT_EQ(Content(TEXT("b.txt")), "other");

  EXPECT_TRUE(MoveFileW(Path(TEXT("b.txt")).c_str(), Path(TEXT("c.txt")).c_str()));
  EXPECT_EQ(GetFileAttributesW(Path(TEXT("b.txt")).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(Content(TEXT("c.txt")), "other");
  EXPECT_TRUE(MoveFileW(Path(TEXT("c.txt")).c_str(), Path(TEXT("C.TXT")).c_str())) << "the same entry";
  EXPECT_EQ(Find(TEXT("c.*")).size(), 1u);

  // A read-only file is copied read-only, and nothing is copied over it.
  Put(TEXT("ro.txt"), "kept", FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(CopyFileW(Path(TEXT("ro.txt")).c_str(), Path(TEXT("ro2.txt")).c_str(), TRUE));
  EXPECT_NE(GetFileAttributesW(Path(TEXT("ro2.txt")).c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  SetLastError(0xDEADBEEF);
  EXPECT_EQ(CopyFileW(Path(TEXT("a.txt")).c_str(), Path(TEXT("ro2.txt")).c_str(), FALSE), PerPlatform(FALSE, TRUE));
  EXPECT_EQ(GetLastError(), PerPlatform<DWORD>(ERROR_ACCESS_DENIED, ERROR_SUCCESS));
  EXPECT_TRUE(SetFileAttributesW(Path(TEXT("ro2.txt")).c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(Path(TEXT("ro2.txt")).c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_TRUE(DeleteFileW(Path(TEXT("ro2.txt")).c_str()));

  // Folders move with what they hold, and are removed only when empty.
  ASSERT_TRUE(CreateDirectoryW(Path(TEXT("Sub")).c_str(), NULL));
  Put(TEXT("Sub\\inner.txt"), "inner");
  EXPECT_TRUE(MoveFileW(Path(TEXT("Sub")).c_str(), Path(TEXT("Moved")).c_str()));
  EXPECT_EQ(Content(TEXT("Moved\\inner.txt")), "inner");

  struct Failure {
    const char* name;
    std::function<BOOL()> call;
    DWORD error;
  };
  const Failure failures[] = {
      {"MoveFileW onto an entry there", [&] { return MoveFileW(Path(TEXT("a.txt")).c_str(), Path(TEXT("other.txt")).c_str()); },
       ERROR_ALREADY_EXISTS},
      {"MoveFileW of nothing", [&] { return MoveFileW(Path(TEXT("none.txt")).c_str(), Path(TEXT("x.txt")).c_str()); },
       ERROR_FILE_NOT_FOUND},
      {"CopyFileW of nothing",
       [&] { return CopyFileW(Path(TEXT("none.txt")).c_str(), Path(TEXT("x.txt")).c_str(), FALSE); },
       ERROR_FILE_NOT_FOUND},
      {"RemoveDirectoryW of a folder that holds a file", [&] { return RemoveDirectoryW(Path(TEXT("Moved")).c_str()); },
       ERROR_DIR_NOT_EMPTY},
      {"RemoveDirectoryW of a file", [&] { return RemoveDirectoryW(Path(TEXT("a.txt")).c_str()); }, ERROR_DIRECTORY},
      {"RemoveDirectoryW of nothing", [&] { return RemoveDirectoryW(Path(TEXT("Gone")).c_str()); },
       ERROR_FILE_NOT_FOUND},
  };
  for (const Failure& f : failures) {
    SetLastError(0xDEADBEEF);
    EXPECT_FALSE(f.call()) << f.name;
    EXPECT_EQ(GetLastError(), f.error) << f.name;
  }
  EXPECT_EQ(Content(TEXT("other.txt")), "other") << "nothing was moved over it";

  EXPECT_TRUE(DeleteFileW(Path(TEXT("Moved\\inner.txt")).c_str()));
  EXPECT_TRUE(RemoveDirectoryW(Path(TEXT("Moved")).c_str()));
  EXPECT_EQ(GetFileAttributesW(Path(TEXT("Moved")).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(StorageTest, AFileTakesTheTimeOfItsLastWrite) {
  HANDLE file = CreateFileW(Path(TEXT("t.txt")).c_str(), GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD done;
  ASSERT_TRUE(WriteFile(file, "x", 1, &done, NULL));
  const ULONGLONG now = SystemNow();
  FILETIME created, accessed, written;
  ASSERT_TRUE(GetFileTime(file, &created, &accessed, &written));
  // On the unit no time passes between the write and the look at the clock; the desktop's clock
  // runs on.
  const ULONGLONG slack = OnTheUnit() ? 0 : 20000000;
  EXPECT_LE(Value(written), now + slack);
  EXPECT_GE(Value(written) + slack, now);
  EXPECT_TRUE(GetFileTime(file, NULL, NULL, NULL));

  // A time of the program's choosing, kept to the 100 nanoseconds.
  SYSTEMTIME chosen = {2020, 5, 0, 6, 7, 8, 9, 123};
  FILETIME set;
  ASSERT_TRUE(SystemTimeToFileTime(&chosen, &set));
  set.dwLowDateTime += 4567;
  EXPECT_TRUE(SetFileTime(file, NULL, NULL, &set));
  ASSERT_TRUE(GetFileTime(file, NULL, NULL, &written));
  EXPECT_EQ(Value(written), Value(set));
  CloseHandle(file);

  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW(Path(TEXT("t.txt")).c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Value(data.ftLastWriteTime), Value(set));
  FindClose(search);

  // Setting a time needs a handle that may write.
  HANDLE reading = CreateFileW(Path(TEXT("t.txt")).c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  SetLastError(0xDEADBEEF);
  EXPECT_EQ(SetFileTime(reading, NULL, NULL, &set), PerPlatform(FALSE, TRUE));
  EXPECT_EQ(GetLastError(), PerPlatform<DWORD>(ERROR_ACCESS_DENIED, 0xDEADBEEF));
  CloseHandle(reading);
  EXPECT_FALSE(GetFileTime(reading, NULL, NULL, &written));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST_F(StorageTest, TheUnitsFilesKeepOneTimeFromItsClock) {
  UNIT_ONLY("the unit's clock and its files' one time");
  Sleep(90000);  // a minute and a half of unit time
  Put(TEXT("late.txt"), "late");
  const ULONGLONG now = SystemNow();
  HANDLE file = CreateFileW(Path(TEXT("late.txt")).c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
  FILETIME created, accessed, written;
  ASSERT_TRUE(GetFileTime(file, &created, &accessed, &written));
  EXPECT_EQ(Value(written), now);
  EXPECT_EQ(Value(created), now);
  EXPECT_EQ(Value(accessed), now);
  CloseHandle(file);
  SYSTEMTIME when;
  FileTimeToSystemTime(&written, &when);
  EXPECT_EQ(when.wYear, 2027);
  EXPECT_EQ(when.wMinute, 1);
  EXPECT_EQ(when.wSecond, 30);
}
