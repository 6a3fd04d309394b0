// Exported calls on the storage's entries by name: moving, copying, removing folders and setting
// attributes. The read-only attribute is the host entry's lack of write permission.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "files/file_times.h"
#include "files/storage.h"
#include "kernel/kernel.h"
#include "kernel/text.h"
#include "wince.h"

using namespace unit;

namespace {

BOOL FailBool(uint32_t error) {
  SetError(error);
  return FALSE;
}

bool ResolveName(LPCWSTR name, Storage::Resolved* out) {
  if (!name) {
    SetError(ERROR_INVALID_PARAMETER);
    return false;
  }
  *out = TheKernel().Get<Storage>().Resolve(View(name));
  if (out->error) {
    SetError(out->error);
    return false;
  }
  return true;
}

std::u16string_view LastComponent(std::u16string_view path) {
  size_t cut = path.find_last_of(u"\\/");
  return cut == path.npos ? path : path.substr(cut + 1);
}

bool IsRoot(const Storage::Resolved& entry) { return entry.host == TheKernel().Get<Storage>().root(); }

// Copies the bytes of one open file into another.
uint32_t CopyBytes(int from, int to) {
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrorFromErrno(errno);
    }
    if (n == 0) return 0;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(to, buffer + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return ErrorFromErrno(errno);
      }
      done += w;
    }
  }
}

// A file descriptor closed when it goes out of scope.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

extern "C" {

BOOL WINAPI MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName) {
  UNIT_CALL("MoveFileW");
  Storage::Resolved from, to;
  if (!ResolveName(lpExistingFileName, &from) || !ResolveName(lpNewFileName, &to)) return FALSE;
  if (!from.exists) return FailBool(ERROR_FILE_NOT_FOUND);
  if (IsRoot(from)) return FailBool(ERROR_ACCESS_DENIED);
  // The same entry under another spelling is renamed to it; any other entry is in the way.
  if (to.exists && to.host != from.host) return FailBool(ERROR_ALREADY_EXISTS);
  std::filesystem::path target = to.host;
  if (to.exists) target = to.host.parent_path() / ToUtf8(LastComponent(View(lpNewFileName)));
  // A folder cannot go inside itself.
  if (from.directory) {
    auto [fromEnd, targetEnd] = std::mismatch(from.host.begin(), from.host.end(), target.begin(), target.end());
    if (fromEnd == from.host.end() && targetEnd != target.end()) return FailBool(ERROR_ACCESS_DENIED);
  }
  if (::rename(from.host.c_str(), target.c_str()) != 0) return FailBool(ErrorFromErrno(errno));
  return TRUE;
}

BOOL WINAPI CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
  UNIT_CALL("CopyFileW");
  Storage::Resolved from, to;
  if (!ResolveName(lpExistingFileName, &from) || !ResolveName(lpNewFileName, &to)) return FALSE;
  if (!from.exists) return FailBool(ERROR_FILE_NOT_FOUND);
  if (from.directory || to.directory) return FailBool(ERROR_ACCESS_DENIED);
  if (to.exists && bFailIfExists) return FailBool(ERROR_FILE_EXISTS);
  struct stat st;
  if (::stat(from.host.c_str(), &st) != 0) return FailBool(ErrorFromErrno(errno));
  if (to.exists) {
    struct stat old;
    if (::stat(to.host.c_str(), &old) != 0) return FailBool(ErrorFromErrno(errno));
    if ((old.st_mode & 0222) == 0) return FailBool(ERROR_ACCESS_DENIED);
    if (to.host == from.host) return FailBool(ERROR_SHARING_VIOLATION);
  }
  Fd in{::open(from.host.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) return FailBool(ErrorFromErrno(errno));
  Fd out{::open(to.host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644)};
  if (out.fd < 0) return FailBool(ErrorFromErrno(errno));
  if (uint32_t error = CopyBytes(in.fd, out.fd)) return FailBool(error);
  // The copy keeps the original's time and its read-only attribute.
  SetFileTimeOf(out.fd, FileTimeOf(st));
  if ((st.st_mode & 0222) == 0) ::fchmod(out.fd, 0444);
  return TRUE;
}

BOOL WINAPI RemoveDirectoryW(LPCWSTR lpPathName) {
  UNIT_CALL("RemoveDirectoryW");
  Storage::Resolved target;
  if (!ResolveName(lpPathName, &target)) return FALSE;
  if (!target.exists) return FailBool(ERROR_FILE_NOT_FOUND);
  if (!target.directory) return FailBool(ERROR_DIRECTORY);
  if (IsRoot(target)) return FailBool(ERROR_ACCESS_DENIED);
  if (::rmdir(target.host.c_str()) != 0) return FailBool(ErrorFromErrno(errno));
  return TRUE;
}

BOOL WINAPI SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes) {
  UNIT_CALL("SetFileAttributesW");
  constexpr DWORD kSettable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                              FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL;
  if (dwFileAttributes & ~kSettable) return FailBool(ERROR_INVALID_PARAMETER);
  Storage::Resolved target;
  if (!ResolveName(lpFileName, &target)) return FALSE;
  if (!target.exists) return FailBool(ERROR_FILE_NOT_FOUND);
  // The storage keeps the read-only attribute alone; the others are accepted and not kept.
  struct stat st;
  if (::stat(target.host.c_str(), &st) != 0) return FailBool(ErrorFromErrno(errno));
  mode_t mode = st.st_mode & 07777;
  mode = (dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~0222) : (mode | 0200);
  if (::chmod(target.host.c_str(), mode) != 0) return FailBool(ErrorFromErrno(errno));
  return TRUE;
}

}  // extern "C"
