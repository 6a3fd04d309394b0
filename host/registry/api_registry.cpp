// Exported registry calls. Each checks its arguments, turns the HKEY into its key and works on
// the registry service's tree. Errors are returned, as the platform's registry does, and also
// left as the thread's last error. Access masks are accepted and ignored, as on Windows CE: a
// key opened with samDesired 0 can be read and written.
#include <algorithm>
#include <cstring>
#include <memory>

#include "kernel/kernel.h"
#include "kernel/text.h"
#include "registry/registry.h"
#include "wince/errors.h"
#include "wince/registry.h"

namespace {

using unit::Registry;
using unit::registry::Key;
using unit::registry::Value;

Registry& TheRegistry() { return Registry::Of(unit::TheKernel()); }

LONG Result(uint32_t error) {
  if (error != ERROR_SUCCESS) unit::SetError(error);
  return static_cast<LONG>(error);
}

// A new handle for `key` in *result.
LONG OpenHandle(std::shared_ptr<Key> key, PHKEY result) {
  void* handle = unit::MakeHandle(std::make_shared<unit::RegistryKeyObject>(std::move(key)));
  if (!handle) return Result(ERROR_TOO_MANY_OPEN_FILES);
  *result = static_cast<HKEY>(handle);
  return ERROR_SUCCESS;
}

// Copies a name with its terminator into a buffer of *count characters. The platform's rule:
// the terminator must fit, and on success *count is the length without it.
bool CopyName(std::u16string_view name, LPWSTR buffer, LPDWORD count) {
  if (name.size() >= *count) return false;
  std::copy(name.begin(), name.end(), buffer);
  buffer[name.size()] = 0;
  *count = static_cast<DWORD>(name.size());
  return true;
}

}  // namespace

extern "C" {

LONG WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult) {
  UNIT_CALL("RegOpenKeyExW");
  (void)ulOptions;
  (void)samDesired;
  if (!phkResult) return Result(ERROR_INVALID_PARAMETER);
  *phkResult = nullptr;
  std::shared_ptr<Key> key;
  if (uint32_t error = TheRegistry().Resolve(hKey, key)) return Result(error);
  if (uint32_t error = Registry::Walk(key, lpSubKey, false)) return Result(error);
  return OpenHandle(std::move(key), phkResult);
}

LONG WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions,
                            REGSAM samDesired, LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                            LPDWORD lpdwDisposition) {
  UNIT_CALL("RegCreateKeyExW");
  // Classes, options (every key of the unit lives as long as its image) and security are not kept.
  (void)Reserved;
  (void)lpClass;
  (void)dwOptions;
  (void)samDesired;
  (void)lpSecurityAttributes;
  // A null name opens the key itself, as RegOpenKeyExW would.
  if (!phkResult) return Result(ERROR_INVALID_PARAMETER);
  *phkResult = nullptr;
  std::shared_ptr<Key> key;
  bool created = false;
  if (uint32_t error = TheRegistry().Resolve(hKey, key)) return Result(error);
  if (uint32_t error = Registry::Walk(key, lpSubKey, true, &created)) return Result(error);
  if (LONG error = OpenHandle(std::move(key), phkResult)) return error;
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LONG WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                             LPDWORD lpcbData) {
  UNIT_CALL("RegQueryValueExW");
  if (lpReserved || (lpData && !lpcbData)) return Result(ERROR_INVALID_PARAMETER);
  std::shared_ptr<Key> key;
  if (uint32_t error = TheRegistry().Resolve(hKey, key)) return Result(error);
  const Value* value = key->FindValue(unit::View(lpValueName));
  if (!value) return Result(ERROR_FILE_NOT_FOUND);
  const auto size = static_cast<DWORD>(value->data.size());
  if (lpType) *lpType = value->type;
  // A buffer that is too small gets nothing at all, only the size it would need.
  if (lpData && *lpcbData < size) {
    *lpcbData = size;
    return Result(ERROR_MORE_DATA);
  }
  if (lpData && size) std::memcpy(lpData, value->data.data(), size);
  if (lpcbData) *lpcbData = size;
  return ERROR_SUCCESS;
}

LONG WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                           DWORD cbData) {
  UNIT_CALL("RegSetValueExW");
  (void)Reserved;
  if (!lpData && cbData) return Result(ERROR_INVALID_PARAMETER);
  std::shared_ptr<Key> key;
  if (uint32_t error = TheRegistry().Resolve(hKey, key)) return Result(error);
  // Stored exactly as given: a string keeps the terminator only if the caller counted it.
  std::vector<uint8_t> data(lpData, lpData + (lpData ? cbData : 0));
  key->SetValue(unit::View(lpValueName), dwType, std::move(data));
  return ERROR_SUCCESS;
}

LONG WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  UNIT_CALL("RegDeleteValueW");
  std::shared_ptr<Key> key;
  if (uint32_t error = TheRegistry().Resolve(hKey, key)) return Result(error);
  if (!key->RemoveValue(unit::View(lpValueName))) return Result(ERROR_FILE_NOT_FOUND);
  return ERROR_SUCCESS;
}

LONG WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  UNIT_CALL("RegDeleteKeyW");
  if (!lpSubKey) return Result(ERROR_INVALID_PARAMETER);
  std::shared_ptr<Key> key;
  if (uint32_t error = TheRegistry().Resolve(hKey, key)) return Result(error);
  if (uint32_t error = Registry::Walk(key, lpSubKey, false)) return Result(error);
  // As on Windows CE the key goes with all its subkeys. Handles still open on any of them
  // answer ERROR_KEY_DELETED from now on.
  Key* parent = key->parent();
  if (!parent) return Result(ERROR_ACCESS_DENIED);  // a predefined root
  parent->RemoveSubkey(key->name());
  return ERROR_SUCCESS;
}

LONG WINAPI RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                          LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  UNIT_CALL("RegEnumKeyExW");
  if (!lpName || !lpcchName || lpReserved || (lpClass && !lpcchClass)) return Result(ERROR_INVALID_PARAMETER);
  std::shared_ptr<Key> key;
  if (uint32_t error = TheRegistry().Resolve(hKey, key)) return Result(error);
  std::shared_ptr<Key> subkey = key->SubkeyAt(dwIndex);
  if (!subkey) return Result(ERROR_NO_MORE_ITEMS);
  if (!CopyName(subkey->name(), lpName, lpcchName)) return Result(ERROR_MORE_DATA);
  // Keys have no class and no recorded write time here.
  if (lpClass) {
    if (*lpcchClass) lpClass[0] = 0;
    *lpcchClass = 0;
  }
  if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LONG WINAPI RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                          LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  UNIT_CALL("RegEnumValueW");
  if (!lpValueName || !lpcchValueName || lpReserved || (lpData && !lpcbData)) return Result(ERROR_INVALID_PARAMETER);
  std::shared_ptr<Key> key;
  if (uint32_t error = TheRegistry().Resolve(hKey, key)) return Result(error);
  const Value* value = key->ValueAt(dwIndex);
  if (!value) return Result(ERROR_NO_MORE_ITEMS);
  const auto size = static_cast<DWORD>(value->data.size());
  // Nothing is written unless everything fits; a short data buffer learns the size it needs.
  if (value->name.size() >= *lpcchValueName) return Result(ERROR_MORE_DATA);
  if (lpData && *lpcbData < size) {
    if (lpType) *lpType = value->type;
    *lpcbData = size;
    return Result(ERROR_MORE_DATA);
  }
  CopyName(value->name, lpValueName, lpcchValueName);
  if (lpType) *lpType = value->type;
  if (lpData && size) std::memcpy(lpData, value->data.data(), size);
  if (lpcbData) *lpcbData = size;
  return ERROR_SUCCESS;
}

LONG WINAPI RegCloseKey(HKEY hKey) {
  UNIT_CALL("RegCloseKey");
  if (Registry::IsPredefined(hKey)) return ERROR_SUCCESS;  // the roots are never opened or closed
  // A handle to a deleted key closes like any other.
  if (!unit::ResolveHandle(hKey, unit::ObjectType::RegistryKey)) return Result(ERROR_INVALID_HANDLE);
  unit::TheKernel().handles().Remove(unit::ToValue(hKey));
  return ERROR_SUCCESS;
}

}  // extern "C"
