// The scenario lexer: UTF-8 script lines into words and quoted strings with their escapes, and the
// script's errors as text.
#include "script/lexer.h"

#include <optional>

#include "utf.h"

namespace unitsim {

namespace {

using codec::AppendUtf16;

int HexDigit(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

bool IsBlank(char32_t c) { return c == ' ' || c == '\t'; }

// The word after which /.../ is a regular expression.
bool IsMatches(const Token& token) {
  static constexpr std::string_view kWord = "matches";
  if (token.kind != Token::Kind::Word || token.text.size() != kWord.size()) return false;
  for (size_t i = 0; i < kWord.size(); ++i)
    if ((token.text[i] | 0x20) != kWord[i]) return false;
  return true;
}

class LineLexer {
 public:
  LineLexer(const std::u32string& codes, const std::string& file, int line) : codes_(codes), file_(file), line_(line) {}

  std::optional<ScriptError> Run(std::vector<Token>& tokens) {
    while (true) {
      while (pos_ < codes_.size() && IsBlank(codes_[pos_])) ++pos_;
      if (pos_ >= codes_.size()) return std::nullopt;
      const char32_t c = codes_[pos_];
      const bool first = tokens.empty();
      if (c == '#' && (first || pos_ + 1 >= codes_.size() || IsBlank(codes_[pos_ + 1]))) return std::nullopt;
      Token token;
      token.column = static_cast<int>(pos_) + 1;
      if (c == '"') {
        token.kind = Token::Kind::String;
        if (auto error = String(token)) return error;
      } else if (c == '/' && !first && IsMatches(tokens.back())) {
        token.kind = Token::Kind::Regex;
        if (auto error = Regex(token)) return error;
      } else {
        if (auto error = Word(token)) return error;
      }
      tokens.push_back(std::move(token));
    }
  }

 private:
  ScriptError Error(size_t at, std::string message) const {
    return ScriptError{Location{file_, line_, static_cast<int>(at) + 1}, std::move(message)};
  }

  std::optional<ScriptError> Word(Token& token) {
    while (pos_ < codes_.size() && !IsBlank(codes_[pos_])) {
      const char32_t c = codes_[pos_];
      if (c == '"') return Error(pos_, "a quote inside a word: put a blank before the string");
      if (c < 0x20 || c == 0x7F) return Error(pos_, "a control character in the line");
      AppendUtf16(token.wide, c);
      ++pos_;
    }
    token.text = Utf8(token.wide);
    return std::nullopt;
  }

  std::optional<ScriptError> String(Token& token) {
    const size_t open = pos_++;
    while (pos_ < codes_.size()) {
      const char32_t c = codes_[pos_];
      if (c == '"') {
        ++pos_;
        if (pos_ < codes_.size() && !IsBlank(codes_[pos_]))
          return Error(pos_, "a string must be followed by a blank or the end of the line");
        token.text = Utf8(token.wide);
        return std::nullopt;
      }
      if (c == '\\') {
        if (auto error = Escape(token.wide)) return error;
        continue;
      }
      if (c < 0x20 && c != '\t') return Error(pos_, "a control character in a string: write it as an escape");
      AppendUtf16(token.wide, c);
      ++pos_;
    }
    return Error(open, "the string is not closed");
  }

  // /pattern/ or /pattern/i: the pattern as written, "\/" standing for a slash.
  std::optional<ScriptError> Regex(Token& token) {
    const size_t open = pos_++;
    while (pos_ < codes_.size()) {
      const char32_t c = codes_[pos_];
      if (c == '/') {
        ++pos_;
        if (pos_ < codes_.size() && codes_[pos_] == 'i') {
          token.ignoreCase = true;
          ++pos_;
        }
        if (pos_ < codes_.size() && !IsBlank(codes_[pos_]))
          return Error(pos_, "a regular expression must be followed by a blank or the end of the line");
        token.text = Utf8(token.wide);
        return std::nullopt;
      }
      if (c == '\\' && pos_ + 1 < codes_.size()) {
        if (codes_[pos_ + 1] != '/') AppendUtf16(token.wide, c);
        AppendUtf16(token.wide, codes_[pos_ + 1]);
        pos_ += 2;
        continue;
      }
      if (c < 0x20 && c != '\t') return Error(pos_, "a control character in a regular expression");
      AppendUtf16(token.wide, c);
      ++pos_;
    }
    return Error(open, "the regular expression is not closed with '/'");
  }

  std::optional<ScriptError> Escape(std::u16string& out) {
    const size_t at = pos_++;
    if (pos_ >= codes_.size()) return Error(at, "the escape is cut off by the end of the line");
    const char32_t c = codes_[pos_++];
    switch (c) {
      case '\\':
        out.push_back(u'\\');
        return std::nullopt;
      case '"':
        out.push_back(u'"');
        return std::nullopt;
      case 'n':
        out.push_back(u'\n');
        return std::nullopt;
      case 'r':
        out.push_back(u'\r');
        return std::nullopt;
      case 't':
        out.push_back(u'\t');
        return std::nullopt;
      case '0':
        out.push_back(u'\0');
        return std::nullopt;
      case 'x':
      case 'u': {
        const int digits = c == 'x' ? 2 : 4;
        unsigned value = 0;
        for (int k = 0; k < digits; ++k) {
          const int d = pos_ < codes_.size() ? HexDigit(codes_[pos_]) : -1;
          if (d < 0)
            return Error(at, c == 'x' ? "\\x takes exactly two hex digits" : "\\u takes exactly four hex digits");
          value = value * 16 + static_cast<unsigned>(d);
          ++pos_;
        }
        out.push_back(static_cast<char16_t>(value));
        return std::nullopt;
      }
      default:
        return Error(at,
                     "unknown escape: use \\\\ \\\" \\n \\r \\t \\0 \\xHH or \\uHHHH; write a backslash as \\\\ "
                     "(or a path without quotes: \\APP\\Options.txt)");
    }
  }

  const std::u32string& codes_;
  const std::string& file_;
  int line_;
  size_t pos_ = 0;
};

}  // namespace

std::string ScriptError::ToString() const {
  std::string out = where.file;
  if (where.line > 0) {
    out += ":" + std::to_string(where.line);
    if (where.column > 0) out += ":" + std::to_string(where.column);
  }
  return out + ": " + message;
}

std::string Utf8(std::u16string_view text) { return *codec::Utf16ToUtf8(text, codec::OnError::Replace); }

LexResult Lex(std::string_view source, const std::string& file) {
  LexResult result;
  if (source.starts_with("\xEF\xBB\xBF")) source.remove_prefix(3);
  int number = 0;
  size_t start = 0;
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string_view raw = source.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

    LexedLine line;
    line.number = number;
    line.text = std::string(raw);
    std::u32string codes;
    std::optional<ScriptError> error;
    for (size_t i = 0; i < raw.size();) {
      const codec::Decoded decoded = codec::DecodeUtf8(raw, i);
      if (!decoded.valid) {
        error = ScriptError{Location{file, number, static_cast<int>(codes.size()) + 1}, "the line is not valid UTF-8"};
        break;
      }
      codes.push_back(decoded.code);
      i += decoded.length;
    }
    if (!error) error = LineLexer(codes, file, number).Run(line.tokens);
    if (error) {
      result.errors.push_back(*error);
      line.error = std::move(error);
      line.tokens.clear();
    }
    result.lines.push_back(std::move(line));
  }
  return result;
}

}  // namespace unitsim
