#include "crt/format.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "crt/codepage.h"
#include "crt/transcode.h"
#include "wince.h"

namespace unit {
namespace {

// Widths and precisions past this are taken as this; the output limit ends such a field anyway.
constexpr size_t kMaxField = 100000000;

// The caller's arguments, read through a copy of its list.
class ArgList {
 public:
  explicit ArgList(va_list args) { va_copy(list_, args); }
  ~ArgList() { va_end(list_); }
  ArgList(const ArgList&) = delete;
  ArgList& operator=(const ArgList&) = delete;

  template <class T>
  T Next() {
    return va_arg(list_, T);
  }

 private:
  va_list list_;
};

// The text so far; what passes the capacity is dropped.
class Output {
 public:
  explicit Output(size_t capacity) : capacity_(capacity) {}

  bool full() const { return text_.size() >= capacity_; }
  size_t room() const { return capacity_ - text_.size(); }

  void Put(char16_t c) {
    if (!full()) text_.push_back(c);
  }
  void Put(std::u16string_view s) { text_.append(s.substr(0, room())); }
  void Fill(char16_t c, size_t count) { text_.append(count < room() ? count : room(), c); }

  std::u16string Take() { return std::move(text_); }

 private:
  size_t capacity_;
  std::u16string text_;
};

enum class Size { Default, Short, Long, Wide, Int64 };

struct Field {
  bool left = false;
  bool alternate = false;
  bool zero = false;
  size_t width = 0;
  bool hasPrecision = false;
  size_t precision = 0;
  Size size = Size::Default;
};

size_t ReadNumber(const char16_t*& p) {
  size_t value = 0;
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    if (value < kMaxField) value = value * 10 + static_cast<size_t>(*p - u'0');
  }
  return value < kMaxField ? value : kMaxField;
}

void PutPadded(Output& out, const Field& field, std::u16string_view prefix, size_t zeros, std::u16string_view digits) {
  size_t length = prefix.size() + zeros + digits.size();
  if (field.zero && !field.left && !field.hasPrecision && field.width > length) {
    zeros += field.width - length;
    length = field.width;
  }
  size_t padding = field.width > length ? field.width - length : 0;
  if (!field.left) out.Fill(u' ', padding);
  out.Put(prefix);
  out.Fill(u'0', zeros);
  out.Put(digits);
  if (field.left) out.Fill(u' ', padding);
}

void PutInteger(Output& out, const Field& field, uint64_t magnitude, bool negative, unsigned base, bool upper,
                size_t minDigits = 1) {
  const char* symbols = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char16_t buffer[24];
  size_t start = sizeof buffer / sizeof buffer[0];
  do {
    buffer[--start] = static_cast<char16_t>(symbols[magnitude % base]);
    magnitude /= base;
  } while (magnitude != 0);
  std::u16string_view digits(buffer + start, sizeof buffer / sizeof buffer[0] - start);

  std::u16string_view prefix;
  if (negative) prefix = u"-";
  if (base == 16 && field.alternate) prefix = upper ? u"0X" : u"0x";
  size_t wanted = field.hasPrecision && field.precision > minDigits ? field.precision : minDigits;
  size_t zeros = wanted > digits.size() ? wanted - digits.size() : 0;
  PutPadded(out, field, prefix, zeros, digits);
}

void PutText(Output& out, const Field& field, std::u16string_view text) {
  if (field.hasPrecision && text.size() > field.precision) text = text.substr(0, field.precision);
  Field padding = field;
  padding.zero = false;  // strings and characters are filled with spaces
  padding.hasPrecision = false;
  PutPadded(out, padding, {}, 0, text);
}

// Narrow text in the ANSI code page, as the platform's wide formatter reads a char string.
std::u16string Widen(std::string_view bytes) {
  std::u16string wide;
  auto page = crt::ResolveCodePage(CP_ACP);
  if (!bytes.empty() && page && crt::Decode(*page, bytes, false, wide) == crt::TranscodeStatus::Ok) return wide;
  wide.clear();
  for (char c : bytes) wide.push_back(static_cast<unsigned char>(c) < 0x80 ? static_cast<char16_t>(c) : u'?');
  return wide;
}

size_t WideLength(const char16_t* s, size_t most) {
  size_t n = 0;
  while (n < most && s[n]) ++n;
  return n;
}

void PutWideString(Output& out, const Field& field, const char16_t* s) {
  if (!s) s = u"(null)";
  PutText(out, field, {s, WideLength(s, field.hasPrecision ? field.precision : SIZE_MAX)});
}

void PutNarrowString(Output& out, const Field& field, const char* s) {
  if (!s) s = "(null)";
  // With a precision the string need not be terminated: read no further than it allows.
  size_t length = field.hasPrecision ? strnlen(s, field.precision) : std::strlen(s);
  PutText(out, field, Widen({s, length}));
}

// One conversion: reads its argument, if the type takes one, and writes the field.
void Convert(Output& out, const Field& field, char16_t type, ArgList& args) {
  bool narrow = field.size == Size::Short;
  bool wide = field.size == Size::Long || field.size == Size::Wide;
  switch (type) {
    case u'd':
    case u'i': {
      int64_t value = field.size == Size::Int64   ? args.Next<long long>()
                      : field.size == Size::Short ? static_cast<int16_t>(args.Next<int>())
                                                  : static_cast<int32_t>(args.Next<int>());
      uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
      PutInteger(out, field, magnitude, value < 0, 10, false);
      break;
    }
    case u'u':
    case u'x':
    case u'X': {
      uint64_t value = field.size == Size::Int64   ? args.Next<unsigned long long>()
                       : field.size == Size::Short ? static_cast<uint16_t>(args.Next<unsigned>())
                                                   : static_cast<uint32_t>(args.Next<unsigned>());
      PutInteger(out, field, value, false, type == u'u' ? 10 : 16, type == u'X');
      break;
    }
    case u'p':
      PutInteger(out, field, reinterpret_cast<uintptr_t>(args.Next<void*>()), false, 16, true, 8);
      break;
    case u'c':
    case u'C':
      // A character whose value is zero is left out, with its field.
      if (type == u'c' ? narrow : !wide) {
        char c = static_cast<char>(args.Next<int>());
        if (c) PutText(out, field, Widen({&c, 1}));
      } else {
        char16_t c = static_cast<char16_t>(args.Next<int>());
        if (c) PutText(out, field, {&c, 1});
      }
      break;
    case u's':
    case u'S':
      if (type == u's' ? narrow : !wide) {
        PutNarrowString(out, field, args.Next<const char*>());
      } else {
        PutWideString(out, field, args.Next<const char16_t*>());
      }
      break;
    default:
      out.Put(type);  // "%%" and every unknown type: the character itself
      break;
  }
}

}  // namespace

std::u16string FormatW(const char16_t* fmt, va_list args, size_t limit) {
  Output out(limit > 0 ? limit - 1 : 0);
  if (!fmt) return out.Take();
  ArgList list(args);
  const char16_t* p = fmt;
  while (*p && !out.full()) {
    if (*p != u'%') {
      out.Put(*p++);
      continue;
    }
    ++p;
    Field field;
    for (;; ++p) {
      if (*p == u'-') {
        field.left = true;
      } else if (*p == u'#') {
        field.alternate = true;
      } else if (*p == u'0') {
        field.zero = true;
      } else {
        break;
      }
    }
    field.width = ReadNumber(p);
    if (*p == u'.') {
      ++p;
      field.hasPrecision = true;
      field.precision = ReadNumber(p);
    }
    if (*p == u'l') {
      field.size = Size::Long;
      ++p;
    } else if (*p == u'h') {
      field.size = Size::Short;
      ++p;
    } else if (*p == u'w') {
      field.size = Size::Wide;
      ++p;
    } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
      field.size = Size::Int64;
      p += 3;
    }
    if (!*p) break;
    Convert(out, field, *p++, list);
  }
  return out.Take();
}

}  // namespace unit
