// Conformance of the unit's storage: paths under the image, dispositions, reading, writing and
// seeking, access, folders and attributes.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "harness.h"

namespace fs = std::filesystem;

namespace {

// Stored as the last error before a call, it shows whether that call set the error itself, even
// when the expected result is ERROR_SUCCESS. It also seeds output counts, so a count that must
// become 0 has to be written.
const DWORD kUntouched = 0xDEADBEEF;  // a last error that no call sets

// A fresh unit image in a temporary folder, with a sibling folder "outside" that the unit must
// never reach.
class FilesTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // mkdtemp replaces the XXXXXX in place, so the pattern has to be a writable string, and base_
    // can be taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "unit-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    base_ = pattern;
    image_ = base_ / "image";
    outside_ = base_ / "outside";
    fs::create_directories(image_);
    fs::create_directories(outside_);
    // The folders exist before the storage is pointed at them. The characters belong to a member,
    // so the pointer stays valid for the whole test.
    UseStorage(image_.c_str());
  }
  // The base class is torn down while the image still exists, and only then is the tree removed.
  // The error_code overloads keep a failed cleanup from throwing.
  void TearDown() override {
    PlatformTest::TearDown();
    std::error_code ec;
    // This changes the base folder alone, not what lies in it. On POSIX, removing an entry takes
    // write permission on its folder, not on the entry itself.
    fs::permissions(base_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(base_, ec);
  }

  // Writes a file of the image (its folders made as needed).
  void Put(const fs::path& relative, const std::string& content) {
    // The argument must not start with a slash: operator/ would then drop image_ and give a path
    // outside it.
    fs::path path = image_ / relative;
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the content is in the file
    // before the next call looks at it.
    std::ofstream(path, std::ios::binary) << content;
  }
  // Reads through the host's file system instead of the unit's calls, so it shows independently
  // what really reached the disk. A missing file gives the same empty string as an empty one.
  static std::string Content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path base_, image_, outside_;
};

// Fails with INVALID_HANDLE_VALUE, not NULL, and never creates a file. The caller closes the
// handle.
HANDLE OpenForReading(const WCHAR* path) {
  return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
}

// The whole file as the keyboard reads it: size, then one read.
std::string ReadAll(HANDLE file) {
  // Needs a valid handle whose position is still 0. For a bad handle the size would be
  // INVALID_FILE_SIZE, 0xFFFFFFFF, and become the length of the string.
  DWORD size = GetFileSize(file, NULL);
  std::string data(size, '\0');
  DWORD read = 0;
  EXPECT_TRUE(ReadFile(file, data.data(), size, &read, NULL));
  // Cutting the string to the count read makes a short read show up as a shorter text instead of
  // one padded with zeros.
  data.resize(read);
  return data;
}

}  // namespace

TEST_F(FilesTest, PathsAreMatchedWithoutRegardToCase) {
  Put("APP/Options.txt", "language=2");
  Put("APP/LanguageTXT/LANGUAGE.txt", "sz_language3=RUSSIAN.XML");
  const WCHAR* hits[] = {
      TEXT("\\APP\\Options.txt"),   TEXT("\\app\\OPTIONS.TXT"), TEXT("/APP/Options.txt"),
      TEXT("APP\\Options.txt"),      // no current directory: taken from the root
      TEXT("\\APP\\\\Options.txt"),  // empty components are skipped
  };
  for (const WCHAR* path : hits) {
    HANDLE file = OpenForReading(path);
    // Going through a u16string makes the message show the characters of the path.
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << testing::PrintToString(std::u16string(path));
    EXPECT_EQ(ReadAll(file), "language=2");
    EXPECT_TRUE(CloseHandle(file));
  }
  // All three components differ in case from the names on disk, so the folders must be matched as
  // loosely as the file.
  HANDLE nested = OpenForReading(TEXT("\\App\\languagetxt\\language.TXT"));
  ASSERT_NE(nested, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadAll(nested), "sz_language3=RUSSIAN.XML");
  CloseHandle(nested);
}

TEST_F(FilesTest, AnExactlyNamedEntryWinsOverOnesThatDifferInCase) {
  // Needs a host file system that tells case apart. On any other the three calls would write one
  // file, which would end up holding "mixed".
  Put("data.txt", "lower");
  Put("DATA.TXT", "upper");
  Put("Data.Txt", "mixed");
  HANDLE file = OpenForReading(TEXT("\\DATA.TXT"));
  EXPECT_EQ(ReadAll(file), "upper");
  CloseHandle(file);
  // The entry expected here comes first in byte order (DATA.TXT, Data.Txt, data.txt). It is
  // neither the first nor the last one created.
  file = OpenForReading(TEXT("\\data.TXT"));  // no exact match: the same entry every time
  EXPECT_EQ(ReadAll(file), "upper");
  CloseHandle(file);
}

TEST_F(FilesTest, PathsThatLeaveTheImageAreRefused) {
  Put("APP/Options.txt", "inside");
  std::ofstream(outside_ / "secret") << "outside";
  // These links are made on the host, and their targets decide the outcome: three lead out of the
  // image and must be refused, while the fourth leads back into it and must work.
  fs::create_directory_symlink(outside_, image_ / "out");
  fs::create_symlink(outside_ / "secret", image_ / "APP" / "secret.txt");
  fs::create_symlink(outside_ / "missing", image_ / "dangling.txt");
  fs::create_directory_symlink(image_ / "APP", image_ / "inner");  // stays inside: allowed

  struct Case {
    const WCHAR* path;
    DWORD error;
  };
  // Dot components are refused even where the result would stay inside: \APP\.\Options.txt would
  // name a file that exists, yet gives ERROR_PATH_NOT_FOUND. Links that lead out give
  // ERROR_ACCESS_DENIED instead.
  const Case cases[] = {
      {TEXT("\\..\\outside\\secret"), ERROR_PATH_NOT_FOUND},
      {TEXT("\\APP\\..\\..\\outside\\secret"), ERROR_PATH_NOT_FOUND},
      {TEXT("\\APP\\.\\Options.txt"), ERROR_PATH_NOT_FOUND},
      {TEXT("C:\\APP\\Options.txt"), ERROR_PATH_NOT_FOUND},
      {TEXT("/etc/passwd"), ERROR_PATH_NOT_FOUND},  // a host path is just a path under the image
      {TEXT("\\out\\secret"), ERROR_ACCESS_DENIED},
      {TEXT("\\APP\\secret.txt"), ERROR_ACCESS_DENIED},
      {TEXT("\\dangling.txt"), ERROR_ACCESS_DENIED},
      {TEXT("\\APP\\Opt*.txt"), ERROR_INVALID_NAME},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c.path)));
    // Opening alone could only reveal a file. CREATE_ALWAYS could also empty the secret or create
    // the target of the dangling link, so both must fail, and with the same error.
    for (DWORD disposition : {OPEN_EXISTING, CREATE_ALWAYS}) {
      // Resetting the error each round keeps a value left by the previous case from passing as
      // this one's.
      SetLastError(kUntouched);
      EXPECT_EQ(CreateFileW(c.path, GENERIC_READ | GENERIC_WRITE, 0, NULL, disposition, 0, NULL), INVALID_HANDLE_VALUE);
      EXPECT_EQ(GetLastError(), c.error) << "disposition " << disposition;
    }
    EXPECT_EQ(GetFileAttributesW(c.path), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(DeleteFileW(c.path));
  }
  // Nothing was created, emptied or removed outside the image.
  EXPECT_EQ(Content(outside_ / "secret"), "outside");
  // Creating a file through dangling.txt on the host would have made exactly this file.
  EXPECT_FALSE(fs::exists(outside_ / "missing"));
  EXPECT_FALSE(CreateDirectoryW(TEXT("\\out\\made"), NULL));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_FALSE(fs::exists(outside_ / "made"));

  // The link resolves to the image's own APP folder, and its name is matched without regard to
  // case like any other component.
  HANDLE inner = OpenForReading(TEXT("\\INNER\\options.txt"));
  ASSERT_NE(inner, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadAll(inner), "inside");
  CloseHandle(inner);
}

TEST_F(FilesTest, DispositionsCreateOpenAndTruncateWithThePlatformsErrors) {
  struct Case {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD error;
    const char* contentAfter;  // null: no file
  };
  // Five dispositions, each with and without an existing file. CREATE_ALWAYS and OPEN_ALWAYS over
  // a file succeed and still report ERROR_ALREADY_EXISTS, so a last error that is not zero does
  // not mean failure here.
  const Case cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << (c.exists ? " over a file" : " new"));
    std::error_code ec;
    // Clears what the previous round left. In the first round there is nothing to remove, and the
    // error_code keeps that quiet.
    fs::remove(image_ / "f.txt", ec);
    if (c.exists) Put("f.txt", "old");
    // The rows that expect ERROR_SUCCESS pass only if a successful open sets the last error
    // itself.
    SetLastError(kUntouched);
    HANDLE file = CreateFileW(TEXT("\\f.txt"), GENERIC_READ | GENERIC_WRITE, 0, NULL, c.disposition, 0, NULL);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
    EXPECT_EQ(GetLastError(), c.error);
    // Closed only after the last error was compared, since another call could change it, and
    // before the content is read from the host.
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (c.contentAfter)
      EXPECT_EQ(Content(image_ / "f.txt"), c.contentAfter);
    else
      EXPECT_FALSE(fs::exists(image_ / "f.txt"));
  }
  // A new file keeps the name as the program spelled it.
  HANDLE file = CreateFileW(TEXT("\\New.Txt"), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
  CloseHandle(file);
  // The host compares the exact spelling where its file system tells case apart, so a name folded
  // to one case would not be found.
  EXPECT_TRUE(fs::exists(image_ / "New.Txt"));
}

TEST_F(FilesTest, CreationArgumentsAreChecked) {
  Put("APP/x.txt", "x");
  struct Case {
    const WCHAR* path;
    DWORD access;
    DWORD disposition;
    DWORD error;
  };
  // The dispositions run from 1 to 5, so 0 and 6 lie just outside them. A missing or unusable
  // folder gives ERROR_PATH_NOT_FOUND, while a missing file in an existing folder gives
  // ERROR_FILE_NOT_FOUND.
  const Case cases[] = {
      {NULL, GENERIC_READ, OPEN_EXISTING, ERROR_INVALID_PARAMETER},
      {TEXT("\\APP\\x.txt"), GENERIC_READ, 0, ERROR_INVALID_PARAMETER},
      {TEXT("\\APP\\x.txt"), GENERIC_READ, 6, ERROR_INVALID_PARAMETER},
      {TEXT("\\APP\\x.txt"), GENERIC_READ, TRUNCATE_EXISTING, ERROR_INVALID_PARAMETER},  // needs write access
      {TEXT("\\APP"), GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},                 // a folder
      {TEXT("\\NoSuch\\x.txt"), GENERIC_WRITE, CREATE_NEW, ERROR_PATH_NOT_FOUND},
      {TEXT("\\APP\\x.txt\\y.txt"), GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},  // a file is no folder
      {TEXT("\\APP\\missing.txt"), GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    // A u16string cannot be built from a null pointer, so the row without a path gets a text of
    // its own.
    SCOPED_TRACE(testing::PrintToString(c.path ? std::u16string(c.path) : u"(null)"));
    EXPECT_EQ(CreateFileW(c.path, c.access, 0, NULL, c.disposition, 0, NULL), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST_F(FilesTest, ReadWriteSeekAndSizeRoundTrip) {
  HANDLE file = CreateFileW(TEXT("\\data.bin"), GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD done = kUntouched;
  ASSERT_TRUE(WriteFile(file, "hello world", 11, &done, NULL));
  EXPECT_EQ(done, 11u);
  EXPECT_EQ(GetFileSize(file, NULL), 11u);

  char buffer[32] = {};
  EXPECT_EQ(SetFilePointer(file, 0, NULL, FILE_BEGIN), 0u);
  ASSERT_TRUE(ReadFile(file, buffer, 5, &done, NULL));
  EXPECT_EQ(std::string(buffer, done), "hello");
  // Reading 5 bytes moved the position to 5, and one step past the space gives 6, where "world"
  // begins.
  EXPECT_EQ(SetFilePointer(file, 1, NULL, FILE_CURRENT), 6u);
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &done, NULL));  // a short read at the end
  EXPECT_EQ(std::string(buffer, done), "world");
  // Reset so that the 0 expected below must have been written by the read at the end.
  done = kUntouched;
  EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &done, NULL)) << "reading at the end succeeds";
  EXPECT_EQ(done, 0u);

  // Distances from the end are signed: 11 - 5 = 6.
  EXPECT_EQ(SetFilePointer(file, -5, NULL, FILE_END), 6u);
  SetLastError(kUntouched);
  // 6 - 7 = -1 lies before the start of the file.
  EXPECT_EQ(SetFilePointer(file, -7, NULL, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(SetFilePointer(file, 0, NULL, FILE_CURRENT), 6u) << "a failed seek leaves the position";
  EXPECT_EQ(SetFilePointer(file, 0, NULL, 3), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  // The furthest position there is: a low part of 0xFFFFFFFF told apart by the last error, and no
  // step beyond it.
  LONG farHigh = 0x7FFFFFFF;
  SetLastError(kUntouched);
  // With a high part given, the -1 is taken as the unsigned low half: 0x7FFFFFFF and 0xFFFFFFFF
  // together make 2^63 - 1. The result equals INVALID_SET_FILE_POINTER, so only NO_ERROR marks it
  // as a success.
  EXPECT_EQ(SetFilePointer(file, -1, &farHigh, FILE_BEGIN), 0xFFFFFFFFu);
  EXPECT_EQ(GetLastError(), (DWORD)NO_ERROR);
  // One step more would no longer fit a signed 64-bit position.
  EXPECT_EQ(SetFilePointer(file, 1, NULL, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  SetFilePointer(file, 6, NULL, FILE_BEGIN);

  // Past the end: the gap reads as zeros; the high part of the distance and of the size.
  LONG high = 0;
  // Seeking to 16 in a file of 11 bytes is allowed. It is the write below that extends the file,
  // to 16 + 1 = 17 bytes.
  EXPECT_EQ(SetFilePointer(file, 16, &high, FILE_BEGIN), 16u);
  EXPECT_EQ(high, 0);
  ASSERT_TRUE(WriteFile(file, "!", 1, &done, NULL));
  DWORD sizeHigh = kUntouched;
  EXPECT_EQ(GetFileSize(file, &sizeHigh), 17u);
  EXPECT_EQ(sizeHigh, 0u);
  SetFilePointer(file, 11, NULL, FILE_BEGIN);
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &done, NULL));
  // Offsets 11 to 15 are the gap and 16 holds the mark, six bytes in all. The length is spelled
  // out because the literal contains zeros.
  EXPECT_EQ(std::string(buffer, done), std::string("\0\0\0\0\0!", 6));

  SetFilePointer(file, 5, NULL, FILE_BEGIN);
  // The file ends where the position stands, so the seek to 5 decides that 17 bytes become 5.
  EXPECT_TRUE(SetEndOfFile(file));
  EXPECT_EQ(GetFileSize(file, NULL), 5u);
  EXPECT_TRUE(FlushFileBuffers(file));
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(Content(image_ / "data.bin"), "hello");

  // Nothing to read or write, and no count to report: both succeed.
  file = OpenForReading(TEXT("\\data.bin"));
  EXPECT_TRUE(ReadFile(file, NULL, 0, NULL, NULL));
  CloseHandle(file);
}

TEST_F(FilesTest, AccessAndHandlesAreChecked) {
  Put("rw.txt", "data");
  char buffer[8];
  DWORD done = kUntouched;

  HANDLE writeOnly = CreateFileW(TEXT("\\rw.txt"), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
  EXPECT_FALSE(ReadFile(writeOnly, buffer, sizeof buffer, &done, NULL));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  // A refused read still sets the count to 0; the variable held kUntouched before.
  EXPECT_EQ(done, 0u);
  HANDLE readOnly = OpenForReading(TEXT("\\rw.txt"));
  EXPECT_FALSE(WriteFile(readOnly, "x", 1, &done, NULL));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_FALSE(SetEndOfFile(readOnly));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  // A null buffer is refused because 4 bytes are asked for; with a count of 0 it is accepted.
  EXPECT_FALSE(ReadFile(readOnly, NULL, 4, &done, NULL));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  // An access of 0 opens the file for queries: its size can be asked, but its data cannot be read.
  HANDLE queryOnly = CreateFileW(TEXT("\\rw.txt"), 0, 0, NULL, OPEN_EXISTING, 0, NULL);
  EXPECT_EQ(GetFileSize(queryOnly, NULL), 4u);
  EXPECT_FALSE(ReadFile(queryOnly, buffer, sizeof buffer, &done, NULL));
  EXPECT_FALSE(DeviceIoControl(readOnly, 1, NULL, 0, NULL, 0, NULL, NULL));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED) << "a file knows no control codes";

  // A closed handle, the failure value and a handle of another kind are refused.
  CloseHandle(readOnly);
  // A live handle of another kind shows that the calls check what a handle refers to and not
  // merely that it is open.
  HANDLE event = CreateEventW(NULL, FALSE, FALSE, NULL);
  for (HANDLE bad : {readOnly, INVALID_HANDLE_VALUE, event, (HANDLE)NULL}) {
    EXPECT_FALSE(ReadFile(bad, buffer, sizeof buffer, &done, NULL));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetFileSize(bad, NULL), INVALID_FILE_SIZE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetFilePointer(bad, 0, NULL, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  }
  // This handle is still open, so the failure comes from its kind.
  EXPECT_EQ(WaitForSingleObject(writeOnly, 0), WAIT_FAILED) << "a file is not waitable";
  CloseHandle(writeOnly);
  CloseHandle(queryOnly);
  CloseHandle(event);
}

TEST_F(FilesTest, ReadOnlyFilesRefuseWritingAndDeletion) {
  // The attribute governs later opens. The handle that creates the file keeps the write access it
  // asked for.
  HANDLE file = CreateFileW(TEXT("\\ro.txt"), GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_READONLY, NULL);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD done;
  EXPECT_TRUE(WriteFile(file, "kept", 4, &done, NULL)) << "the creating handle may write";
  CloseHandle(file);
  // The new file carries the archive attribute as well, though only read-only was asked for.
  EXPECT_EQ(GetFileAttributesW(TEXT("\\RO.TXT")), (DWORD)(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY));
  // CREATE_ALWAYS would empty the file if it got through; the content check below shows that it
  // did not.
  for (DWORD disposition : {OPEN_EXISTING, CREATE_ALWAYS}) {
    EXPECT_EQ(CreateFileW(TEXT("\\ro.txt"), GENERIC_WRITE, 0, NULL, disposition, 0, NULL), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  }
  EXPECT_FALSE(DeleteFileW(TEXT("\\ro.txt")));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_EQ(Content(image_ / "ro.txt"), "kept");
  file = OpenForReading(TEXT("\\ro.txt"));
  EXPECT_NE(file, INVALID_HANDLE_VALUE) << "reading is allowed";
  CloseHandle(file);
}

TEST_F(FilesTest, FoldersAttributesAndDeletion) {
  EXPECT_TRUE(CreateDirectoryW(TEXT("\\Logs"), NULL));
  EXPECT_FALSE(CreateDirectoryW(TEXT("\\LOGS"), NULL));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  // Only the last component is created, so a missing parent makes the call fail.
  EXPECT_FALSE(CreateDirectoryW(TEXT("\\a\\b"), NULL));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesW(TEXT("\\logs")), (DWORD)FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesW(TEXT("\\")), (DWORD)FILE_ATTRIBUTE_DIRECTORY);

  HANDLE file = CreateFileW(TEXT("\\logs\\run.log"), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  // Opening through \logs used the existing folder under its own spelling and did not make a
  // second one.
  EXPECT_TRUE(fs::exists(image_ / "Logs" / "run.log"));
  EXPECT_EQ(GetFileAttributesW(TEXT("\\Logs\\RUN.LOG")), (DWORD)FILE_ATTRIBUTE_ARCHIVE);

  // DeleteFileW refuses a folder, even an empty one it could find.
  EXPECT_FALSE(DeleteFileW(TEXT("\\Logs")));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_TRUE(DeleteFileW(TEXT("\\LOGS\\Run.Log")));
  EXPECT_FALSE(DeleteFileW(TEXT("\\Logs\\run.log")));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesW(TEXT("\\Logs\\run.log")), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  // Here the folder itself is missing, so the error differs from the one for a missing file just
  // above.
  EXPECT_EQ(GetFileAttributesW(TEXT("\\Nowhere\\run.log")), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
}

// Runs on the plain PlatformTest fixture, which is why UseStorage is not called here.
TEST_F(PlatformTest, AUnitWithoutStorageFindsNoFiles) {
  EXPECT_EQ(CreateFileW(TEXT("\\APP\\Options.txt"), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
  // With storage, CREATE_ALWAYS in the root makes a new file, so this failure comes from the
  // missing storage and not from a missing folder.
  EXPECT_EQ(CreateFileW(TEXT("\\x.txt"), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL), INVALID_HANDLE_VALUE);
}
