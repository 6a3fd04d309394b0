// Conformance of the registry calls: what the viewer and the keyboard rely on when they read and
// store their settings, and what the input-panel manager needs to enumerate keys. Windows CE
// behaviour where it differs from desktop Windows is marked where a test meets it.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "harness.h"
#include "wince.h"

namespace {

constexpr char kImage[] =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\AVIN]\r\n"
    "\"AvinRote\"=dword:00000003\r\n"
    "\"AvinFlag\"=dword:00000001\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\OEM\\ShellEx]\r\n"
    "\"Language\"=\"RUSSIAN.XML\"\r\n"
    "\"Long\"=\"0123456789012345678901234567890123456789012345678901234567890\"\r\n";

class RegistryTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    LoadRegistryText(kImage);
  }

  // Keys are opened for everything: the access mask is a difference of its own (AccessMaskIsIgnored).
  HKEY Open(HKEY root, const WCHAR* path, REGSAM access = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(root, path, 0, access, &key), ERROR_SUCCESS);
    return key;
  }
  HKEY Create(HKEY root, const WCHAR* path) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
    return key;
  }
};

std::vector<BYTE> Utf16Bytes(WStringView text, bool terminated = true) {
  std::vector<BYTE> out;
  for (WCHAR c : text) out.insert(out.end(), {static_cast<BYTE>(c), static_cast<BYTE>(c >> 8)});
  if (terminated) out.insert(out.end(), {0, 0});
  return out;
}

TEST_F(RegistryTest, OpenNeverCreates) {
  for (const WCHAR* path : {TEXT("NoSuchKey"), TEXT("AVIN\\Missing"), TEXT("NoSuchKey\\Deeper")}) {
    HKEY key = reinterpret_cast<HKEY>(0x1234);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, 0, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, 0, &key), ERROR_FILE_NOT_FOUND);  // still missing
  }

  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, TEXT("New\\Key"), 0, nullptr, 0, 0, nullptr, &key, &disposition), 0);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  RegCloseKey(key);
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, TEXT("new\\KEY"), 0, nullptr, 0, 0, nullptr, &key, &disposition), 0);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  RegCloseKey(key);
  RegCloseKey(Open(HKEY_LOCAL_MACHINE, TEXT("New")));
}

// The viewer reads "AvinFlag" and "AvinRote" with a 4-byte size straight into an int.
TEST_F(RegistryTest, DwordQueryBySize) {
  struct {
    DWORD sizeIn;
    LONG result;
    DWORD value;  // what the buffer holds afterwards
  } cases[] = {
      {4, ERROR_SUCCESS, 3},
      {8, ERROR_SUCCESS, 3},
      {2, ERROR_MORE_DATA, 0xCCCCCCCC},  // nothing written into a short buffer
      {0, ERROR_MORE_DATA, 0xCCCCCCCC},
  };
  HKEY key = Open(HKEY_LOCAL_MACHINE, TEXT("AVIN"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sizeIn);
    DWORD value = 0xCCCCCCCC, type = 0, size = c.sizeIn;
    EXPECT_EQ(RegQueryValueExW(key, TEXT("AvinRote"), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), c.result);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value, c.value);
  }
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

// The keyboard reads "Language" into a zero-filled 50-unit buffer with the size limited to 100.
TEST_F(RegistryTest, StringIntoHundredByteBuffer) {
  struct {
    const WCHAR* name;
    LONG result;
    DWORD size;
    std::vector<BYTE> data;  // empty: the buffer stays untouched
  } cases[] = {
      {TEXT("Language"), ERROR_SUCCESS, 24, Utf16Bytes(TEXT("RUSSIAN.XML"))},
      {TEXT("Long"), ERROR_MORE_DATA, 124, {}},
      {TEXT("Exactly100"), ERROR_SUCCESS, 100, Utf16Bytes(WString(50, TEXT('x')), false)},
  };
  HKEY key = Open(HKEY_CURRENT_USER, TEXT("OEM\\ShellEx"));
  const auto exact = Utf16Bytes(WString(50, TEXT('x')), false);  // no room for a terminator
  ASSERT_EQ(RegSetValueExW(key, TEXT("Exactly100"), 0, REG_SZ, exact.data(), 100), ERROR_SUCCESS);
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    BYTE buffer[100 + 16];
    std::memset(buffer, 0xCC, sizeof buffer);
    DWORD type = 0, size = 100;
    EXPECT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, buffer, &size), c.result);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    const size_t written = c.data.size();
    EXPECT_TRUE(std::equal(c.data.begin(), c.data.end(), buffer));
    EXPECT_TRUE(std::all_of(buffer + written, buffer + sizeof buffer, [](BYTE b) { return b == 0xCC; }))
        << "a byte was written past the value";
  }
  RegCloseKey(key);
}

TEST_F(RegistryTest, NullDataAsksForTheSize) {
  HKEY key = Open(HKEY_CURRENT_USER, TEXT("OEM\\ShellEx"));
  DWORD type = 0, size = 0;
  EXPECT_EQ(RegQueryValueExW(key, TEXT("Language"), nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 24u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(RegQueryValueExW(key, TEXT("Language"), nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(key, TEXT("Missing"), nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  BYTE buffer[4];
  EXPECT_EQ(RegQueryValueExW(key, TEXT("Language"), nullptr, &type, buffer, nullptr), ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
}

TEST_F(RegistryTest, NamesIgnoreCase) {
  struct {
    HKEY root;
    const WCHAR* path;
    const WCHAR* value;
  } cases[] = {
      {HKEY_LOCAL_MACHINE, TEXT("avin"), TEXT("AVINROTE")},
      {HKEY_LOCAL_MACHINE, TEXT("Avin\\"), TEXT("avinflag")},
      {HKEY_CURRENT_USER, TEXT("oem\\SHELLEX"), TEXT("language")},
  };
  for (const auto& c : cases) {
    HKEY key = Open(c.root, c.path);
    ASSERT_NE(key, nullptr);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, c.value, nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    RegCloseKey(key);
  }
}

TEST_F(RegistryTest, SetThenReadBackEachType) {
  const std::vector<BYTE> multi = Utf16Bytes(WString(TEXT("one\0two\0"), 8));
  struct {
    const WCHAR* name;
    DWORD type;
    std::vector<BYTE> data;
  } cases[] = {
      {TEXT("Dword"), REG_DWORD, {0x1f, 0, 0, 0}},
      {TEXT("Text"), REG_SZ, Utf16Bytes(TEXT("\\Storage Card"))},
      {TEXT("Unterminated"), REG_SZ, Utf16Bytes(TEXT("abc"), false)},  // kept exactly as the caller counted it
      {TEXT("Multi"), REG_MULTI_SZ, multi},
      {TEXT("Binary"), REG_BINARY, {0, 1, 2, 0xff}},
      {TEXT("Empty"), REG_BINARY, {}},
      {TEXT(""), REG_SZ, Utf16Bytes(TEXT("default"))},
      {TEXT("AvinRote"), REG_SZ, Utf16Bytes(TEXT("replaced with another type"))},
  };
  HKEY key = Open(HKEY_LOCAL_MACHINE, TEXT("AVIN"));
  for (const auto& c : cases)
    EXPECT_EQ(RegSetValueExW(key, c.name, 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size())), 0);
  RegCloseKey(key);

  key = Open(HKEY_LOCAL_MACHINE, TEXT("AVIN"));  // a second handle sees what the first one stored
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    std::vector<BYTE> buffer(64, 0xCC);
    DWORD type = 0, size = static_cast<DWORD>(buffer.size());
    ASSERT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, buffer.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    buffer.resize(size);
    // The desktop ends a string stored without its terminator with one where the buffer has room.
    const size_t n = c.data.size();
    const bool terminated = !OnTheUnit() && c.type == REG_SZ && n >= 2 && (c.data[n - 2] != 0 || c.data[n - 1] != 0);
    EXPECT_EQ(buffer, terminated ? Utf16Bytes(TEXT("abc")) : c.data);
  }
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);  // the default value
  EXPECT_EQ(size, 16u);
  RegCloseKey(key);
}

TEST_F(RegistryTest, AccessMaskIsIgnored) {
  // Windows CE: a key opened with samDesired 0 can be written (desktop Windows refuses the write).
  HKEY key = Open(HKEY_LOCAL_MACHINE, TEXT("AVIN"), 0);
  const DWORD rotation = 2;
  EXPECT_EQ(RegSetValueExW(key, TEXT("AvinRote"), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&rotation), 4),
            PerPlatform<LONG>(ERROR_SUCCESS, ERROR_ACCESS_DENIED));
  RegCloseKey(key);
}

TEST_F(RegistryTest, DeleteValue) {
  HKEY key = Open(HKEY_LOCAL_MACHINE, TEXT("AVIN"));
  EXPECT_EQ(RegDeleteValueW(key, TEXT("avinflag")), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(key, TEXT("AvinFlag")), ERROR_FILE_NOT_FOUND);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key, TEXT("AvinFlag"), nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueExW(key, TEXT("AvinRote"), nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(RegistryTest, EnumerateKeys) {
  HKEY parent = Create(HKEY_LOCAL_MACHINE, TEXT("Enum"));
  for (const WCHAR* name : {TEXT("beta"), TEXT("Alpha"), TEXT("gamma\\child")}) RegCloseKey(Create(parent, name));

  std::vector<WString> names;
  WCHAR name[32];
  DWORD index = 0, count = 32;
  LONG result;
  while ((result = RegEnumKeyExW(parent, index, name, &count, nullptr, nullptr, nullptr, nullptr)) == 0) {
    EXPECT_EQ(count, std::char_traits<WCHAR>::length(name));  // without the terminator
    names.emplace_back(name);
    ++index;
    count = 32;
  }
  EXPECT_EQ(result, ERROR_NO_MORE_ITEMS);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<WString>{TEXT("Alpha"), TEXT("beta"), TEXT("gamma")}));

  // The terminator must fit: five characters need six.
  for (DWORD i = 0; i < 3; ++i) {
    count = 32;
    ASSERT_EQ(RegEnumKeyExW(parent, i, name, &count, nullptr, nullptr, nullptr, nullptr), 0);
    if (count != 5) continue;
    std::memset(name, 0xCC, sizeof name);
    count = 5;
    EXPECT_EQ(RegEnumKeyExW(parent, i, name, &count, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    count = 6;
    EXPECT_EQ(RegEnumKeyExW(parent, i, name, &count, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(count, 5u);
  }
  RegCloseKey(parent);
}

TEST_F(RegistryTest, EnumerateValues) {
  HKEY key = Open(HKEY_LOCAL_MACHINE, TEXT("AVIN"));
  std::vector<WString> names;
  WCHAR name[32];
  DWORD count = 32, type = 0, value = 0, size = 4;
  DWORD index = 0;
  LONG result;
  while ((result = RegEnumValueW(key, index, name, &count, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size)) ==
         0) {
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(size, 4u);
    names.emplace_back(name);
    ++index;
    count = 32;
    size = 4;
  }
  EXPECT_EQ(result, ERROR_NO_MORE_ITEMS);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<WString>{TEXT("AvinFlag"), TEXT("AvinRote")}));

  count = 32;
  size = 2;
  EXPECT_EQ(RegEnumValueW(key, 0, name, &count, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u);
  count = 8;  // "AvinRote" and "AvinFlag" need nine
  size = 4;
  EXPECT_EQ(RegEnumValueW(key, 0, name, &count, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_MORE_DATA);
  RegCloseKey(key);
}

TEST_F(RegistryTest, DeletedOpenKey) {
  HKEY avin = Open(HKEY_LOCAL_MACHINE, TEXT("AVIN"));
  HKEY sub = Create(avin, TEXT("Sub"));
  // Windows CE deletes a key together with its subkeys; the desktop refuses a key that has any.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, TEXT("avin")), PerPlatform<LONG>(ERROR_SUCCESS, ERROR_ACCESS_DENIED));
  if (!OnTheUnit()) {
    ASSERT_EQ(RegDeleteKeyW(avin, TEXT("sub")), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, TEXT("avin")), ERROR_SUCCESS);
  }

  const DWORD one = 1;
  DWORD value = 0, size = 4;
  HKEY other = nullptr;
  for (HKEY key : {avin, sub}) {
    EXPECT_EQ(RegQueryValueExW(key, TEXT("AvinRote"), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_KEY_DELETED);
    EXPECT_EQ(RegSetValueExW(key, TEXT("AvinRote"), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
              ERROR_KEY_DELETED);
    EXPECT_EQ(RegOpenKeyExW(key, TEXT(""), 0, 0, &other), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  }
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("AVIN"), 0, 0, &other), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, TEXT("AVIN")), ERROR_FILE_NOT_FOUND);

  // A key of the same name made afterwards is a new key.
  HKEY again = Create(HKEY_LOCAL_MACHINE, TEXT("AVIN"));
  EXPECT_EQ(RegQueryValueExW(again, TEXT("AvinRote"), nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(again);
}

TEST_F(RegistryTest, BadHandles) {
  // The event is made first: the desktop would give it the closed key's value.
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  HKEY closed = Open(HKEY_LOCAL_MACHINE, TEXT("AVIN"));
  ASSERT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
  const HKEY unknownRoot = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000010));
  const HKEY handles[] = {nullptr, closed, reinterpret_cast<HKEY>(event), reinterpret_cast<HKEY>(0x1234),
                          unknownRoot};
  for (HKEY bad : handles) {
    SCOPED_TRACE(reinterpret_cast<ULONG_PTR>(bad));
    HKEY key = nullptr;
    WCHAR name[16];
    DWORD value = 0, size = 4, count = 16;
    EXPECT_EQ(RegOpenKeyExW(bad, TEXT("AVIN"), 0, 0, &key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCreateKeyExW(bad, TEXT("X"), 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExW(bad, TEXT("AvinRote"), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegSetValueExW(bad, TEXT("AvinRote"), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteValueW(bad, TEXT("AvinRote")), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteKeyW(bad, TEXT("AVIN")), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegEnumKeyExW(bad, 0, name, &count, nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegEnumValueW(bad, 0, name, &count, nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
    // The desktop's RegCloseKey closes whatever kernel handle it is given (the event, or whatever
    // holds the closed key's value by then): it is tried there only with values that are no handle.
    // Wine takes anything in the range of the predefined keys for one and answers ERROR_SUCCESS.
    if (bad == unknownRoot)
      EXPECT_EQ(RegCloseKey(bad), PerPlatform<LONG>(ERROR_INVALID_HANDLE, ERROR_SUCCESS));
    else if (OnTheUnit() || bad == nullptr || bad == reinterpret_cast<HKEY>(0x1234))
      EXPECT_EQ(RegCloseKey(bad), ERROR_INVALID_HANDLE);
  }
  CloseHandle(event);
}

// A trailing backslash ends a path without naming another key; a failed open leaves no handle.
TEST_F(RegistryTest, APathMayEndInABackslash) {
  HKEY made = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, TEXT("Trail\\Sub"), 0, NULL, 0, 0, NULL, &made, NULL), ERROR_SUCCESS);
  RegCloseKey(made);
  const struct {
    const WCHAR* path;
    LONG unit, desktop;
  } cases[] = {
      {TEXT("Trail\\"), ERROR_SUCCESS, ERROR_SUCCESS},
      {TEXT("Trail\\Sub\\"), ERROR_SUCCESS, ERROR_SUCCESS},
      {TEXT("Trail\\Missing\\"), ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    HKEY key = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x1234));
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, c.path, 0, 0, &key), PerPlatform(c.unit, c.desktop));
    if (key && key != reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x1234))) {
      RegCloseKey(key);
    } else {
      EXPECT_EQ(key, nullptr) << "a failed open gives no handle";
    }
  }
  HKEY again = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, TEXT("Trail\\Sub\\"), 0, NULL, 0, 0, NULL, &again, NULL), ERROR_SUCCESS);
  RegCloseKey(again);
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, TEXT("Trail\\Sub"));
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, TEXT("Trail"));
}

TEST_F(RegistryTest, BadArguments) {
  HKEY key = nullptr;
  WCHAR name[16];
  DWORD count = 16;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("AVIN"), 0, 0, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("\\AVIN"), 0, 0, &key), ERROR_BAD_PATHNAME);
  // The desktop answers as for a key that is not there.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("OEM\\\\ShellEx"), 0, 0, &key),
            PerPlatform<LONG>(ERROR_BAD_PATHNAME, ERROR_FILE_NOT_FOUND));
  // Wine makes a key of a name longer than 255 characters. A null name opens the key itself.
  const WString tooLong(256, TEXT('k'));
  const LONG refused = PerPlatform<LONG>(ERROR_INVALID_PARAMETER, ERROR_SUCCESS);
  key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, tooLong.c_str(), 0, nullptr, 0, 0, nullptr, &key, nullptr), refused);
  if (key) RegCloseKey(key);
  key = nullptr;
  DWORD disposition = 0;
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, nullptr, 0, nullptr, 0, 0, nullptr, &key, &disposition), ERROR_SUCCESS);
  EXPECT_NE(key, nullptr);
  // Wine says it created the key it opened.
  EXPECT_EQ(disposition, PerPlatform<DWORD>(REG_OPENED_EXISTING_KEY, REG_CREATED_NEW_KEY));
  if (key) RegCloseKey(key);
  EXPECT_EQ(RegSetValueExW(HKEY_LOCAL_MACHINE, TEXT("x"), 0, REG_BINARY, nullptr, 4),
            PerPlatform<LONG>(ERROR_INVALID_PARAMETER, 998));  // the desktop's ERROR_NOACCESS
  if (OnTheUnit()) {  // the desktop writes through the missing name or count and faults
    EXPECT_EQ(RegEnumKeyExW(HKEY_LOCAL_MACHINE, 0, nullptr, &count, nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegEnumKeyExW(HKEY_LOCAL_MACHINE, 0, name, nullptr, nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, TEXT("")), ERROR_ACCESS_DENIED);  // a root stays
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

}  // namespace
