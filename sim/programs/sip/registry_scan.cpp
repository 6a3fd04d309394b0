#include "registry_scan.h"

namespace sip {
namespace {

// An open registry key, closed when it goes.
class Key {
 public:
  Key(HKEY root, const WCHAR* path) {
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  explicit operator bool() const { return key_ != nullptr; }
  HKEY get() const { return key_; }

  // A string value (null name: the default value), or nothing when it is missing or not a string.
  std::optional<std::u16string> String(const WCHAR* name) const {
    WCHAR buffer[MAX_PATH] = {};
    DWORD type = 0;
    DWORD size = sizeof(buffer) - sizeof(WCHAR);  // room for a terminator the value may lack
    if (!key_ || RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
      return std::nullopt;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
    return std::u16string(buffer);
  }

 private:
  HKEY key_ = nullptr;
};

int HexDigit(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool SameText(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x -= 0x20;
    if (y >= 'a' && y <= 'z') y -= 0x20;
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::optional<CLSID> ParseClsid(std::u16string_view text) {
  // {8-4-4-4-12}: 38 characters with the braces.
  static constexpr size_t kDashes[] = {9, 14, 19, 24};
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return std::nullopt;
  uint8_t bytes[16] = {};
  size_t nibble = 0;
  for (size_t i = 1; i < 37; ++i) {
    if (i == kDashes[0] || i == kDashes[1] || i == kDashes[2] || i == kDashes[3]) {
      if (text[i] != '-') return std::nullopt;
      continue;
    }
    int digit = HexDigit(text[i]);
    if (digit < 0) return std::nullopt;
    bytes[nibble / 2] = static_cast<uint8_t>(bytes[nibble / 2] << 4 | digit);
    ++nibble;
  }
  // The text gives the fields most significant digit first, as numbers.
  CLSID clsid{};
  clsid.Data1 = static_cast<DWORD>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
  clsid.Data2 = static_cast<WORD>(bytes[4] << 8 | bytes[5]);
  clsid.Data3 = static_cast<WORD>(bytes[6] << 8 | bytes[7]);
  for (int i = 0; i < 8; ++i) clsid.Data4[i] = bytes[8 + i];
  return clsid;
}

std::vector<InputMethodEntry> FindInputMethods() {
  std::vector<InputMethodEntry> found;
  Key classes(HKEY_CLASSES_ROOT, u"CLSID");
  if (!classes) return found;
  for (DWORD index = 0;; ++index) {
    WCHAR name[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    LONG result = RegEnumKeyExW(classes.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (result != ERROR_SUCCESS) break;  // ERROR_NO_MORE_ITEMS, or a registry that changed under us

    auto clsid = ParseClsid(name);
    if (!clsid) continue;
    std::u16string base = std::u16string(name);
    Key marker(classes.get(), (base + u"\\IsSIPInputMethod").c_str());
    if (!marker || marker.String(nullptr).value_or(u"") != u"1") continue;
    Key server(classes.get(), (base + u"\\InprocServer32").c_str());
    auto module = server.String(nullptr);
    if (!module || module->empty()) continue;
    found.push_back({*clsid, base, *module});
  }
  return found;
}

std::optional<InputMethodEntry> ChooseInputMethod(const std::vector<InputMethodEntry>& methods) {
  if (methods.empty()) return std::nullopt;
  Key settings(HKEY_CURRENT_USER, u"ControlPanel\\Sip");
  if (auto wanted = settings.String(u"DefaultIm")) {
    for (const auto& method : methods)
      if (SameText(method.clsidText, *wanted)) return method;
  }
  return methods.front();
}

}  // namespace sip
