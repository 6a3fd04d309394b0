// The .reg reader: the file decoded into UTF-16, parsed into operations whole, then applied.
#include "registry/regfile.h"

#include <utility>
#include <vector>

#include "kernel/text.h"
#include "utf.h"
#include "wince/registry.h"

namespace unit::registry {

namespace {

constexpr std::u16string_view kHeader4 = u"REGEDIT4";
constexpr std::u16string_view kHeader5 = u"Windows Registry Editor Version 5.00";

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsLineBreak(char16_t c) { return c == u'\n' || c == u'\r'; }
using codec::IsHighSurrogate;
using codec::IsLowSurrogate;

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// ---- Decoding the file into UTF-16

// Tracks line and column while the bytes are decoded, so that a fault in the encoding itself is
// reported at a place like any other fault. Line breaks are CR LF, LF or a lone CR, as the
// parser counts them.
class Place {
 public:
  void Advance(char32_t c) {
    if (c == U'\n' && afterCr_) {
      afterCr_ = false;
      return;
    }
    afterCr_ = c == U'\r';
    if (c == U'\n' || c == U'\r') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
  }
  uint32_t line() const { return line_; }
  uint32_t column() const { return column_; }

 private:
  uint32_t line_ = 1;
  uint32_t column_ = 1;
  bool afterCr_ = false;
};

struct Decoded {
  std::u16string text;
  std::optional<RegError> error;
};

Decoded Fault(const Place& place, std::string message) {
  return Decoded{{}, RegError{{}, place.line(), place.column(), std::move(message)}};
}

// Both decoders refuse a malformed file: a registry image is read whole or not at all.
Decoded DecodeUtf16(std::string_view bytes) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  Decoded out;
  Place place;
  out.text.reserve(units.size());
  for (size_t i = 0; i < units.size();) {
    const codec::Decoded d = codec::DecodeUtf16(units, i);
    if (!d.valid) return Fault(place, "invalid UTF-16: a surrogate without its pair");
    if (d.code == 0) return Fault(place, "NUL character in the text");
    out.text.append(units, i, d.length);
    place.Advance(d.code);
    i += d.length;
  }
  if (bytes.size() % 2) return Fault(place, "UTF-16 text ends in the middle of a character");
  return out;
}

Decoded DecodeUtf8(std::string_view bytes) {
  Decoded out;
  Place place;
  out.text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const codec::Decoded d = codec::DecodeUtf8(bytes, i);
    if (!d.valid) return Fault(place, "invalid UTF-8");
    if (d.code == 0) return Fault(place, "NUL character in the text");
    codec::AppendUtf16(out.text, d.code);
    place.Advance(d.code);
    i += d.length;
  }
  return out;
}

Decoded Decode(std::string_view bytes) {
  auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  if (starts("\xFF\xFE")) return DecodeUtf16(bytes.substr(2));
  if (starts("\xFE\xFF")) return Fault(Place{}, "UTF-16 big-endian text is not supported; use UTF-16LE or UTF-8");
  if (starts("\xEF\xBB\xBF")) return DecodeUtf8(bytes.substr(3));
  return DecodeUtf8(bytes);
}

// ---- Parsing

// What the file asks for, collected in full before the tree is touched.
struct Op {
  enum class Kind : uint8_t { OpenKey, DeleteKey, SetValue, DeleteValue };
  Kind kind = Kind::OpenKey;
  Root root = Root::LocalMachine;
  std::vector<std::u16string> path;  // OpenKey, DeleteKey
  std::u16string name;               // SetValue, DeleteValue
  uint32_t type = 0;
  std::vector<uint8_t> data;
};

class Parser {
 public:
  explicit Parser(std::u16string_view text) : text_(text) {}

  // Fills `ops`; on a fault returns it with line and column set (the file name is the caller's).
  std::optional<RegError> Run(std::vector<Op>& ops) {
    ops_ = &ops;
    BeginLine(0);
    if (!ParseHeader()) return error_;
    while (NextLine()) {
      SkipBlanks();
      if (AtLineEnd() || Peek() == u';') continue;
      bool ok;
      if (Peek() == u'[') {
        ok = ParseKeyLine();
      } else if (Peek() == u'"' || Peek() == u'@') {
        ok = ParseValueLine();
      } else {
        ok = Fail(pos_, "expected a [key] line, a \"name\"=value line or a ';' comment");
      }
      if (!ok) return error_;
    }
    return std::nullopt;
  }

 private:
  enum class Section { None, Key, Deleted };

  // -- Lines and places

  void BeginLine(size_t start) {
    lineStart_ = pos_ = start;
    lineEnd_ = start;
    while (lineEnd_ < text_.size() && !IsLineBreak(text_[lineEnd_])) ++lineEnd_;
  }

  bool NextLine() {
    size_t next = lineEnd_;
    if (next >= text_.size()) return false;
    if (text_[next] == u'\r' && next + 1 < text_.size() && text_[next + 1] == u'\n') ++next;
    ++next;
    if (next >= text_.size()) return false;
    ++line_;
    BeginLine(next);
    return true;
  }

  bool AtLineEnd() const { return pos_ >= lineEnd_; }
  char16_t Peek() const { return AtLineEnd() ? 0 : text_[pos_]; }
  void SkipBlanks() {
    while (!AtLineEnd() && IsBlank(text_[pos_])) ++pos_;
  }
  bool RestIsBlank() {
    SkipBlanks();
    return AtLineEnd();
  }

  uint32_t ColumnOf(size_t pos) const {
    uint32_t column = 1;
    for (size_t i = lineStart_; i < pos; ++i)
      if (!(IsLowSurrogate(text_[i]) && i > lineStart_ && IsHighSurrogate(text_[i - 1]))) ++column;
    return column;
  }

  bool Fail(size_t pos, std::string message) {
    error_ = RegError{{}, line_, ColumnOf(pos), std::move(message)};
    return false;
  }

  // -- The header

  bool ParseHeader() {
    std::u16string_view first = text_.substr(lineStart_, lineEnd_ - lineStart_);
    while (!first.empty() && IsBlank(first.back())) first.remove_suffix(1);
    if (first == kHeader5) return true;
    if (first == kHeader4) {
      regedit4_ = true;
      return true;
    }
    return Fail(lineStart_, "the file must begin with \"Windows Registry Editor Version 5.00\" or \"REGEDIT4\"");
  }

  // -- [key] and [-key]

  bool ParseKeyLine() {
    ++pos_;  // '['
    const bool remove = Peek() == u'-';
    if (remove) ++pos_;
    // The path ends at the last ']' of the line: key names may hold a ']' themselves.
    size_t close = lineEnd_;
    while (close > pos_ && text_[close - 1] != u']') --close;
    if (close == pos_) return Fail(lineEnd_, "']' missing at the end of the key");
    --close;
    const size_t pathStart = pos_;
    const size_t pathEnd = close;
    pos_ = close + 1;
    if (!RestIsBlank()) return Fail(pos_, "unexpected text after the key");

    Op op;
    op.kind = remove ? Op::Kind::DeleteKey : Op::Kind::OpenKey;
    size_t partStart = pathStart;
    size_t end = pathEnd;
    if (end > pathStart && text_[end - 1] == u'\\') --end;  // one trailing backslash is allowed
    bool first = true;
    while (true) {
      size_t partEnd = partStart;
      while (partEnd < end && text_[partEnd] != u'\\') ++partEnd;
      std::u16string_view part = text_.substr(partStart, partEnd - partStart);
      if (first) {
        auto root = ParseRoot(part);
        if (!root) return Fail(partStart, "unknown root key \"" + Quote(part) + "\"");
        op.root = *root;
        first = false;
      } else {
        if (part.empty()) return Fail(partStart, "empty key name in the path");
        if (part.size() > kMaxKeyNameLength) return Fail(partStart, "key name longer than 255 characters");
        op.path.emplace_back(part);
      }
      if (partEnd >= end) break;
      partStart = partEnd + 1;
    }
    if (remove && op.path.empty()) return Fail(pathStart, "a root key cannot be deleted");
    section_ = remove ? Section::Deleted : Section::Key;
    ops_->push_back(std::move(op));
    return true;
  }

  // -- "name"=value and @=value

  bool ParseValueLine() {
    const size_t start = pos_;
    if (section_ == Section::None) return Fail(start, "a value before the first [key] line");
    if (section_ == Section::Deleted) return Fail(start, "a value under a deleted [-key]");
    Op op;
    op.kind = Op::Kind::SetValue;
    if (Peek() == u'@') {
      ++pos_;
    } else if (!ParseString(op.name)) {
      return false;
    }
    SkipBlanks();
    if (Peek() != u'=') return Fail(pos_, "'=' expected after the value name");
    ++pos_;
    SkipBlanks();
    if (!ParseData(op)) return false;
    if (!RestIsBlank()) return Fail(pos_, "unexpected text after the value");
    ops_->push_back(std::move(op));
    return true;
  }

  // A quoted string with the escapes \\ and \" (pos_ at the opening quote).
  bool ParseString(std::u16string& out) {
    const size_t open = pos_++;
    while (true) {
      if (AtLineEnd()) return Fail(open, "the string is not closed on its line");
      char16_t c = text_[pos_];
      if (c == u'"') {
        ++pos_;
        return true;
      }
      if (c == u'\\') {
        if (pos_ + 1 >= lineEnd_) return Fail(open, "the string is not closed on its line");
        char16_t escaped = text_[pos_ + 1];
        if (escaped != u'\\' && escaped != u'"') return Fail(pos_, "unknown escape in a string (only \\\\ and \\\")");
        out += escaped;
        pos_ += 2;
        continue;
      }
      out += c;
      ++pos_;
    }
  }

  bool MatchWord(std::u16string_view word) {
    if (lineEnd_ - pos_ < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
      char16_t c = text_[pos_ + i];
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 0x20);
      if (c != word[i]) return false;
    }
    pos_ += word.size();
    return true;
  }

  // Up to eight hex digits as one number.
  bool ParseNumber(uint32_t& value, const char* what) {
    const size_t start = pos_;
    value = 0;
    while (!AtLineEnd() && HexDigit(text_[pos_]) >= 0) {
      if (pos_ - start == 8) return Fail(start, std::string(what) + " has more than 8 hex digits");
      value = value << 4 | static_cast<uint32_t>(HexDigit(text_[pos_]));
      ++pos_;
    }
    if (pos_ == start) return Fail(start, std::string(what) + " needs hex digits");
    return true;
  }

  bool ParseData(Op& op) {
    const size_t start = pos_;
    if (Peek() == u'"') {
      std::u16string text;
      if (!ParseString(text)) return false;
      op.type = REG_SZ;
      op.data.reserve((text.size() + 1) * 2);
      for (char16_t c : text) {
        op.data.push_back(static_cast<uint8_t>(c));
        op.data.push_back(static_cast<uint8_t>(c >> 8));
      }
      op.data.insert(op.data.end(), {0, 0});
      return true;
    }
    if (Peek() == u'-') {
      ++pos_;
      op.kind = Op::Kind::DeleteValue;
      return true;
    }
    if (MatchWord(u"dword:")) {
      uint32_t value;
      if (!ParseNumber(value, "a dword")) return false;
      op.type = REG_DWORD;
      op.data = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
                 static_cast<uint8_t>(value >> 24)};
      return true;
    }
    if (MatchWord(u"hex")) {
      op.type = REG_BINARY;
      if (Peek() == u'(') {
        ++pos_;
        if (!ParseNumber(op.type, "a value type")) return false;
        if (Peek() != u')') return Fail(pos_, "')' expected after the value type");
        ++pos_;
      }
      if (Peek() != u':') return Fail(pos_, "':' expected before the hex bytes");
      ++pos_;
      if (!ParseBytes(op.data)) return false;
      // REGEDIT4 files carry the string types as 8-bit text; the unit keeps every string in
      // UTF-16, so each byte is widened as a Latin-1 character.
      if (regedit4_ && (op.type == REG_SZ || op.type == REG_EXPAND_SZ || op.type == REG_MULTI_SZ)) {
        std::vector<uint8_t> wide;
        wide.reserve(op.data.size() * 2);
        for (uint8_t b : op.data) wide.insert(wide.end(), {b, 0});
        op.data = std::move(wide);
      }
      return true;
    }
    return Fail(start, "unknown value: expected \"text\", dword:, hex:, hex(type): or -");
  }

  // Comma-separated bytes of one or two hex digits. Where a byte is due (after the ':' or a
  // ','), a backslash ending the line continues the list on the next line, whose leading blanks
  // are skipped.
  bool ParseBytes(std::vector<uint8_t>& out) {
    bool afterComma = false;
    while (true) {
      SkipBlanks();
      if (AtLineEnd()) {
        if (afterComma) return Fail(pos_, "a hex byte is expected after ','");
        return true;  // "hex:" alone is an empty value
      }
      if (text_[pos_] == u'\\') {
        const size_t backslash = pos_++;
        if (!RestIsBlank()) return Fail(backslash, "a line continuation '\\' must end its line");
        if (!NextLine()) return Fail(backslash, "the value continues past the end of the file");
        SkipBlanks();
        if (AtLineEnd() || HexDigit(text_[pos_]) < 0) return Fail(pos_, "a hex byte is expected on the continued line");
        continue;
      }
      const size_t byteStart = pos_;
      int value = 0;
      while (!AtLineEnd() && HexDigit(text_[pos_]) >= 0) {
        if (pos_ - byteStart == 2) return Fail(byteStart, "a hex byte has at most two digits");
        value = value << 4 | HexDigit(text_[pos_]);
        ++pos_;
      }
      if (pos_ == byteStart) return Fail(pos_, "a hex byte is expected");
      out.push_back(static_cast<uint8_t>(value));
      SkipBlanks();
      if (AtLineEnd()) return true;
      if (text_[pos_] != u',') return Fail(pos_, "',' expected between hex bytes");
      ++pos_;
      afterComma = true;
    }
  }

  std::u16string_view text_;
  size_t pos_ = 0;
  size_t lineStart_ = 0;
  size_t lineEnd_ = 0;
  uint32_t line_ = 1;
  bool regedit4_ = false;
  Section section_ = Section::None;
  std::vector<Op>* ops_ = nullptr;
  std::optional<RegError> error_;
};

void Apply(Tree& tree, std::vector<Op>& ops) {
  std::shared_ptr<Key> current;
  for (Op& op : ops) {
    switch (op.kind) {
      case Op::Kind::OpenKey:
        current = tree.RootNode(op.root);
        for (const auto& part : op.path) current = current->AddSubkey(part);
        break;
      case Op::Kind::DeleteKey: {
        current = nullptr;
        std::shared_ptr<Key> parent = tree.RootNode(op.root);
        for (size_t i = 0; parent && i + 1 < op.path.size(); ++i) parent = parent->FindSubkey(op.path[i]);
        if (parent) parent->RemoveSubkey(op.path.back());
        break;
      }
      case Op::Kind::SetValue:
        current->SetValue(op.name, op.type, std::move(op.data));
        break;
      case Op::Kind::DeleteValue:
        current->RemoveValue(op.name);
        break;
    }
  }
}

}  // namespace

std::optional<RegError> LoadInto(Tree& tree, std::string_view bytes, std::string_view fileName) {
  Decoded decoded = Decode(bytes);
  std::optional<RegError> error = std::move(decoded.error);
  std::vector<Op> ops;
  if (!error) error = Parser(decoded.text).Run(ops);
  if (error) {
    error->file = std::string(fileName);
    return error;
  }
  Apply(tree, ops);
  return std::nullopt;
}

}  // namespace unit::registry
