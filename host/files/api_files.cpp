// Exported calls: files of the unit's storage and devices behind names.
//
// Share modes are accepted and not enforced: the unit's programs never open one file twice in
// conflicting ways, and enforcing them would only add failures the device would not show.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "files/device.h"
#include "files/file.h"
#include "files/file_times.h"
#include "files/storage.h"
#include "kernel/kernel.h"
#include "kernel/text.h"
#include "wince.h"

using namespace unit;

namespace {

constexpr DWORD kReadAccess = GENERIC_READ | GENERIC_ALL;
constexpr DWORD kWriteAccess = GENERIC_WRITE | GENERIC_ALL;

bool IsReadOnly(const struct stat& st) { return (st.st_mode & 0222) == 0; }

HANDLE Fail(uint32_t error) {
  SetError(error);
  return INVALID_HANDLE_VALUE;
}

BOOL FailBool(uint32_t error) {
  SetError(error);
  return FALSE;
}

// A handle that ReadFile, WriteFile and DeviceIoControl accept: a file or a device.
std::shared_ptr<Stream> ResolveStream(HANDLE handle) {
  auto object = TheKernel().handles().Lookup(ToValue(handle));
  if (object && object->type() == ObjectType::Device) return Resolve<DeviceObject>(handle, ObjectType::Device);
  return Resolve<File>(handle, ObjectType::File);
}

// The storage entry a path names, or null with the error set.
bool ResolvePath(LPCWSTR name, Storage::Resolved* out) {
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

HANDLE OpenDeviceHandle(std::u16string_view name, DWORD access, DWORD share) {
  uint32_t error = 0;
  auto device = TheKernel().Get<Devices>().Open(name, access, share, &error);
  if (!device) return Fail(error);
  HANDLE handle = MakeHandle(device);
  if (!handle) return INVALID_HANDLE_VALUE;
  SetError(ERROR_SUCCESS);
  return handle;
}

}  // namespace

extern "C" {

HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                          DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE) {
  UNIT_CALL("CreateFileW");
  if (lpFileName && Devices::IsDeviceName(View(lpFileName)))
    return OpenDeviceHandle(View(lpFileName), dwDesiredAccess, dwShareMode);
  if (dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING)
    return Fail(ERROR_INVALID_PARAMETER);
  bool canRead = (dwDesiredAccess & kReadAccess) != 0;
  bool canWrite = (dwDesiredAccess & kWriteAccess) != 0;
  bool truncate = dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == TRUNCATE_EXISTING;
  if (dwCreationDisposition == TRUNCATE_EXISTING && !canWrite) return Fail(ERROR_INVALID_PARAMETER);

  Storage::Resolved target;
  if (!ResolvePath(lpFileName, &target)) return INVALID_HANDLE_VALUE;
  if (target.directory) return Fail(ERROR_ACCESS_DENIED);

  int fd;
  uint32_t resultError = ERROR_SUCCESS;
  if (target.exists) {
    if (dwCreationDisposition == CREATE_NEW) return Fail(ERROR_FILE_EXISTS);
    struct stat st;
    if (::stat(target.host.c_str(), &st) != 0) return Fail(ErrorFromErrno(errno));
    if (IsReadOnly(st) && (canWrite || truncate)) return Fail(ERROR_ACCESS_DENIED);
    int flags = (canWrite || truncate ? O_RDWR : O_RDONLY) | (truncate ? O_TRUNC : 0);
    fd = ::open(target.host.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
    if (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS)
      resultError = ERROR_ALREADY_EXISTS;
  } else {
    if (dwCreationDisposition == OPEN_EXISTING || dwCreationDisposition == TRUNCATE_EXISTING)
      return Fail(ERROR_FILE_NOT_FOUND);
    mode_t mode = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0644;
    fd = ::open(target.host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  }
  if (fd < 0) return Fail(ErrorFromErrno(errno));
  // A file made or emptied now has the unit's time.
  if (!target.exists || truncate) StampWithClock(fd);

  HANDLE handle = MakeHandle(std::make_shared<File>(fd, canRead, canWrite));
  if (!handle) return INVALID_HANDLE_VALUE;
  SetError(resultError);
  return handle;
}

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                     LPOVERLAPPED) {
  UNIT_CALL("ReadFile");
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
  auto stream = ResolveStream(hFile);
  if (!stream) return FALSE;
  DWORD done = 0;
  uint32_t error = stream->Read(lpBuffer, nNumberOfBytesToRead, &done);
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
  return error ? FailBool(error) : TRUE;
}

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
                      LPOVERLAPPED) {
  UNIT_CALL("WriteFile");
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
  auto stream = ResolveStream(hFile);
  if (!stream) return FALSE;
  DWORD done = 0;
  uint32_t error = stream->Write(lpBuffer, nNumberOfBytesToWrite, &done);
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
  return error ? FailBool(error) : TRUE;
}

DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  UNIT_CALL("GetFileSize");
  auto file = Resolve<File>(hFile, ObjectType::File);
  if (!file) return INVALID_FILE_SIZE;
  uint64_t size = 0;
  if (uint32_t error = file->Size(&size)) {
    SetError(error);
    return INVALID_FILE_SIZE;
  }
  if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
  // A size whose low part is INVALID_FILE_SIZE is told apart by the last error.
  SetError(NO_ERROR);
  return static_cast<DWORD>(size);
}

DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
  UNIT_CALL("SetFilePointer");
  auto file = Resolve<File>(hFile, ObjectType::File);
  if (!file) return INVALID_SET_FILE_POINTER;
  // Without the high part the distance is a signed 32-bit value; with it, the two halves form one
  // signed 64-bit distance.
  int64_t distance =
      lpDistanceToMoveHigh
          ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*lpDistanceToMoveHigh)) << 32) |
                                 static_cast<uint32_t>(lDistanceToMove))
          : static_cast<int64_t>(lDistanceToMove);
  int64_t base;
  switch (dwMoveMethod) {
    case FILE_BEGIN:
      base = 0;
      break;
    case FILE_CURRENT:
      base = static_cast<int64_t>(file->position());
      break;
    case FILE_END: {
      uint64_t size = 0;
      if (uint32_t error = file->Size(&size)) {
        SetError(error);
        return INVALID_SET_FILE_POINTER;
      }
      base = static_cast<int64_t>(size);
      break;
    }
    default:
      SetError(ERROR_INVALID_PARAMETER);
      return INVALID_SET_FILE_POINTER;
  }
  // The base is never negative, so only a move forwards can overflow.
  int64_t sum;
  if (__builtin_add_overflow(base, distance, &sum)) {
    SetError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (sum < 0) {
    SetError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  uint64_t target = static_cast<uint64_t>(sum);
  if (!lpDistanceToMoveHigh && target > UINT32_MAX) {
    SetError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  file->setPosition(target);
  if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(target >> 32);
  SetError(NO_ERROR);
  return static_cast<DWORD>(target);
}

BOOL WINAPI SetEndOfFile(HANDLE hFile) {
  UNIT_CALL("SetEndOfFile");
  auto file = Resolve<File>(hFile, ObjectType::File);
  if (!file) return FALSE;
  if (!file->canWrite()) return FailBool(ERROR_ACCESS_DENIED);
  if (uint32_t error = file->SetEnd()) return FailBool(error);
  return TRUE;
}

// Writes go straight to the host file, so there is nothing to flush.
BOOL WINAPI FlushFileBuffers(HANDLE hFile) {
  UNIT_CALL("FlushFileBuffers");
  return Resolve<File>(hFile, ObjectType::File) ? TRUE : FALSE;
}

BOOL WINAPI GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                        LPFILETIME lpLastWriteTime) {
  UNIT_CALL("GetFileTime");
  auto file = Resolve<File>(hFile, ObjectType::File);
  if (!file) return FALSE;
  FileTime time = 0;
  if (uint32_t error = file->Time(&time)) return FailBool(error);
  const FILETIME value{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
  for (LPFILETIME out : {lpCreationTime, lpLastAccessTime, lpLastWriteTime})
    if (out) *out = value;
  return TRUE;
}

// The entry keeps one time: the last write time sets it; creation and last access times are
// accepted and not kept.
BOOL WINAPI SetFileTime(HANDLE hFile, const FILETIME* lpCreationTime, const FILETIME* lpLastAccessTime,
                        const FILETIME* lpLastWriteTime) {
  UNIT_CALL("SetFileTime");
  (void)lpCreationTime;
  (void)lpLastAccessTime;
  auto file = Resolve<File>(hFile, ObjectType::File);
  if (!file) return FALSE;
  if (!file->canWrite()) return FailBool(ERROR_ACCESS_DENIED);
  if (!lpLastWriteTime) return TRUE;
  const FileTime time = (static_cast<FileTime>(lpLastWriteTime->dwHighDateTime) << 32) | lpLastWriteTime->dwLowDateTime;
  if (time >= (FileTime{1} << 63)) return FailBool(ERROR_INVALID_PARAMETER);
  if (uint32_t error = file->SetTime(time)) return FailBool(error);
  return TRUE;
}

BOOL WINAPI DeleteFileW(LPCWSTR lpFileName) {
  UNIT_CALL("DeleteFileW");
  Storage::Resolved target;
  if (!ResolvePath(lpFileName, &target)) return FALSE;
  if (!target.exists) return FailBool(ERROR_FILE_NOT_FOUND);
  if (target.directory) return FailBool(ERROR_ACCESS_DENIED);
  struct stat st;
  if (::stat(target.host.c_str(), &st) != 0) return FailBool(ErrorFromErrno(errno));
  if (IsReadOnly(st)) return FailBool(ERROR_ACCESS_DENIED);
  if (::unlink(target.host.c_str()) != 0) return FailBool(ErrorFromErrno(errno));
  return TRUE;
}

BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  UNIT_CALL("CreateDirectoryW");
  Storage::Resolved target;
  if (!ResolvePath(lpPathName, &target)) return FALSE;
  if (target.exists) return FailBool(ERROR_ALREADY_EXISTS);
  if (::mkdir(target.host.c_str(), 0755) != 0) return FailBool(ErrorFromErrno(errno));
  return TRUE;
}

DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName) {
  UNIT_CALL("GetFileAttributesW");
  Storage::Resolved target;
  if (!ResolvePath(lpFileName, &target)) return INVALID_FILE_ATTRIBUTES;
  if (!target.exists) {
    SetError(ERROR_FILE_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  struct stat st;
  if (::stat(target.host.c_str(), &st) != 0) {
    SetError(ErrorFromErrno(errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attributes = target.directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (IsReadOnly(st)) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes;
}

BOOL WINAPI DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer, DWORD nInBufferSize,
                            LPVOID lpOutBuffer, DWORD nOutBufferSize, LPDWORD lpBytesReturned, LPOVERLAPPED) {
  UNIT_CALL("DeviceIoControl");
  auto stream = ResolveStream(hDevice);
  if (!stream) return FALSE;
  uint32_t error =
      stream->IoControl(dwIoControlCode, lpInBuffer, nInBufferSize, lpOutBuffer, nOutBufferSize, lpBytesReturned);
  return error ? FailBool(error) : TRUE;
}

}  // extern "C"
