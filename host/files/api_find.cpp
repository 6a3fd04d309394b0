// Exported calls: searching the storage's folders (FindFirstFileW, FindNextFileW, FindClose).
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "files/file_times.h"
#include "files/search.h"
#include "files/storage.h"
#include "kernel/kernel.h"
#include "kernel/text.h"
#include "wince.h"

using namespace unit;
namespace fs = std::filesystem;

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// Characters that no name holds; the wildcards are allowed in a pattern.
bool IsReservedInPattern(char16_t c) { return c < 0x20 || c == u'<' || c == u'>' || c == u'|' || c == u'"'; }

// Fills the record of one entry; false when the entry went away since the search began.
bool Describe(const fs::path& entry, WIN32_FIND_DATAW* data) {
  struct stat st;
  if (::stat(entry.c_str(), &st) != 0) return false;
  *data = WIN32_FIND_DATAW{};
  const bool folder = S_ISDIR(st.st_mode);
  data->dwFileAttributes = folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if ((st.st_mode & 0222) == 0) data->dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
  const FileTime time = FileTimeOf(st);
  const FILETIME value{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
  data->ftCreationTime = data->ftLastAccessTime = data->ftLastWriteTime = value;
  const uint64_t size = folder ? 0 : static_cast<uint64_t>(st.st_size);
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size);
  // The entry's identity on the host stands for its object identifier.
  data->dwOID = static_cast<DWORD>(st.st_ino);
  std::u16string name = ToUtf16(entry.filename().string());
  name.resize(std::min<size_t>(name.size(), MAX_PATH - 1));
  std::copy(name.begin(), name.end(), data->cFileName);
  return true;
}

// Hands out the search's next entry that still exists.
bool NextEntry(FileSearch& search, WIN32_FIND_DATAW* data) {
  while (search.next < search.entries.size())
    if (Describe(search.entries[search.next++], data)) return true;
  return false;
}

}  // namespace

extern "C" {

HANDLE WINAPI FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
  UNIT_CALL("FindFirstFileW");
  if (!lpFileName || !lpFindFileData) {
    SetError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // The pattern is the last component; what comes before it names the folder.
  std::u16string_view path = View(lpFileName);
  size_t cut = path.size();
  while (cut > 0 && !IsSeparator(path[cut - 1])) --cut;
  std::u16string_view folderPath = path.substr(0, cut);
  std::u16string_view pattern = path.substr(cut);
  if (pattern.empty() || pattern == u"." || pattern == u"..") {
    SetError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  if (std::any_of(pattern.begin(), pattern.end(), IsReservedInPattern) || pattern.find(u':') != pattern.npos) {
    SetError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  Storage& storage = TheKernel().Get<Storage>();
  Storage::Resolved folder = storage.Resolve(folderPath);
  if (folder.error || !folder.exists || !folder.directory) {
    SetError(folder.error ? folder.error : ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto search = std::make_shared<FileSearch>();
  for (fs::path& entry : FileSearch::Matching(folder.host, pattern))
    if (storage.Reaches(entry)) search->entries.push_back(std::move(entry));
  if (!NextEntry(*search, lpFindFileData)) {
    SetError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE handle = MakeHandle(search);
  if (!handle) return INVALID_HANDLE_VALUE;
  SetError(ERROR_SUCCESS);
  return handle;
}

BOOL WINAPI FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
  UNIT_CALL("FindNextFileW");
  auto search = Resolve<FileSearch>(hFindFile, ObjectType::FileSearch);
  if (!search) return FALSE;
  if (!lpFindFileData) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!NextEntry(*search, lpFindFileData)) {
    SetError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI FindClose(HANDLE hFindFile) {
  UNIT_CALL("FindClose");
  // A search is closed here and not by CloseHandle, as on the platform.
  auto search = Resolve<FileSearch>(hFindFile, ObjectType::FileSearch);
  if (!search) return FALSE;
  auto removed = TheKernel().handles().Remove(ToValue(hFindFile));
  return TRUE;
}

}  // extern "C"
