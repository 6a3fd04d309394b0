// The .reg writer: a tree as a version 5 file in UTF-8 with CR LF line ends.
#include <optional>
#include <string>
#include <vector>

#include "registry/regfile.h"
#include "utf.h"
#include "wince/registry.h"

namespace unit::registry {

namespace {

bool IsLineBreak(char16_t c) { return c == u'\n' || c == u'\r'; }

// UTF-8 of a name or string; false when it holds half a surrogate pair.
bool AppendUtf8(std::string& out, std::u16string_view text) {
  std::optional<std::string> bytes = codec::Utf16ToUtf8(text, codec::OnError::Reject);
  if (!bytes) return false;
  out += *bytes;
  return true;
}

bool Writable(std::u16string_view name) {
  for (char16_t c : name)
    if (IsLineBreak(c) || c == 0) return false;
  std::string ignored;
  return AppendUtf8(ignored, name);
}

void AppendQuoted(std::string& out, std::u16string_view text) {
  out += '"';
  std::u16string escaped;
  escaped.reserve(text.size());
  for (char16_t c : text) {
    if (c == u'\\' || c == u'"') escaped += u'\\';
    escaped += c;
  }
  AppendUtf8(out, escaped);
  out += '"';
}

// REG_SZ data that a "..." string gives back byte for byte: UTF-16 text with exactly one
// terminator, at the end, and nothing that cannot stand inside a quoted line.
std::optional<std::u16string> AsQuotedText(const Value& value) {
  const auto& data = value.data;
  if (value.type != REG_SZ || data.size() < 2 || data.size() % 2) return std::nullopt;
  std::u16string text;
  for (size_t i = 0; i + 2 < data.size(); i += 2) {
    auto c = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    if (c == 0) return std::nullopt;
    text += c;
  }
  if (data[data.size() - 2] != 0 || data[data.size() - 1] != 0 || !Writable(text)) return std::nullopt;
  return text;
}

void AppendHex(std::string& out, const Value& value, size_t lineLength) {
  static constexpr char kDigits[] = "0123456789abcdef";
  if (value.type == REG_BINARY) {
    out += "hex:";
  } else {
    out += "hex(";
    std::string type;
    for (uint32_t t = value.type; t || type.empty(); t >>= 4) type.insert(type.begin(), kDigits[t & 15]);
    out += type + "):";
  }
  lineLength += out.size();
  // Lines are kept within 80 columns, continued after the ':' or a comma as regedit does.
  constexpr size_t kWidth = 80;
  for (size_t i = 0; i < value.data.size(); ++i) {
    const bool last = i + 1 == value.data.size();
    const size_t piece = last ? 2 : 3;
    if (lineLength + piece + (last ? 0 : 1) > kWidth) {
      out += "\\\r\n  ";
      lineLength = 2;
    }
    out += kDigits[value.data[i] >> 4];
    out += kDigits[value.data[i] & 15];
    if (!last) out += ',';
    lineLength += piece;
  }
}

void AppendValue(std::string& out, const Value& value) {
  const size_t lineStart = out.size();
  if (value.name.empty()) {
    out += '@';
  } else {
    AppendQuoted(out, value.name);
  }
  out += '=';
  if (auto text = AsQuotedText(value)) {
    AppendQuoted(out, *text);
  } else if (value.type == REG_DWORD && value.data.size() == 4) {
    static constexpr char kDigits[] = "0123456789abcdef";
    uint32_t v = static_cast<uint32_t>(value.data[0]) | static_cast<uint32_t>(value.data[1]) << 8 |
                 static_cast<uint32_t>(value.data[2]) << 16 | static_cast<uint32_t>(value.data[3]) << 24;
    out += "dword:";
    for (int shift = 28; shift >= 0; shift -= 4) out += kDigits[v >> shift & 15];
  } else {
    std::string hex;
    AppendHex(hex, value, out.size() - lineStart);
    out += hex;
  }
  out += "\r\n";
}

RegError Unwritable(std::string what, std::u16string_view name) {
  return RegError{
      {}, 0, 0, what + " \"" + Quote(name) + "\" cannot be written to a .reg file (line break or broken UTF-16)"};
}

}  // namespace

std::optional<RegError> WriteImage(const Tree& tree, std::string& text) {
  std::string out = "Windows Registry Editor Version 5.00\r\n";
  for (size_t r = 0; r < kRootCount; ++r) {
    const Key& root = tree.root(static_cast<Root>(r));
    // Depth first without recursion; `path` grows and shrinks with the walk.
    struct Frame {
      const Key* key;
      size_t pathLength;
    };
    std::vector<Frame> pending{{&root, 0}};
    std::u16string path;
    while (!pending.empty()) {
      auto [key, pathLength] = pending.back();
      pending.pop_back();
      path.resize(pathLength);
      if (!path.empty()) path += u'\\';
      if (key != &root && !Writable(key->name())) return Unwritable("key", key->name());
      path += key->name();
      const bool isRoot = key == &root;
      if (key->ValueCount() > 0 || (!isRoot && key->SubkeyCount() == 0)) {
        out += "\r\n[";
        AppendUtf8(out, path);
        out += "]\r\n";
        for (const Value* value : key->Values()) {
          if (!Writable(value->name)) return Unwritable("value", value->name);
          AppendValue(out, *value);
        }
      }
      // Pushed in reverse so that subkeys come out in their sorted order.
      const auto subkeys = key->Subkeys();
      for (auto it = subkeys.rbegin(); it != subkeys.rend(); ++it) pending.push_back({*it, path.size()});
    }
  }
  text = std::move(out);
  return std::nullopt;
}

}  // namespace unit::registry
