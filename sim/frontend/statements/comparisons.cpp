// The comparisons of the checks: log lines against queries, traced records against fields, pixels
// and pictures against colours and pictures.
#include "statements/comparisons.h"

#include <cstdio>

#include "gdi/color.h"
#include "kernel/text.h"
#include "script/lexer.h"

namespace unitsim {

bool LineMatches(const LogLine& line, const LogQuery& query) {
  if (!query.process.empty() && !unit::EqualsNoCase(line.process, query.process)) return false;
  if (query.pattern) return query.pattern->Search(line.text);
  if (query.whole) return line.text == query.text;
  return line.text.find(query.text) != std::u16string::npos;
}

size_t FindLine(const std::vector<LogLine>& lines, const LogQuery& query, size_t from) {
  for (size_t i = from; i < lines.size(); ++i)
    if (LineMatches(lines[i], query)) return i;
  return kNoLine;
}

namespace {

bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

bool RecordMatches(const TracedRecord& record, const std::vector<FieldMatch>& fields, std::string* unknown) {
  bool all = true;
  for (const FieldMatch& wanted : fields) {
    const std::pair<std::string, uint32_t>* found = nullptr;
    for (const auto& field : record.fields)
      if (SameNoCase(field.first, wanted.name)) found = &field;
    if (!found) {
      if (unknown && unknown->empty()) *unknown = wanted.name;
      all = false;
    } else if (found->second != wanted.value) {
      all = false;
    }
  }
  return all;
}

Colour PixelColour(uint16_t pixel) {
  const auto rgb = unit::gdi::ExpandRgb565(pixel);
  return Colour{rgb.r, rgb.g, rgb.b};
}

Colour OnPanel(Colour colour) { return PixelColour(unit::gdi::ToRgb565(colour.r, colour.g, colour.b)); }

bool ColourMatches(Colour actual, Colour expected, int tolerance) {
  const Colour panel = OnPanel(expected);
  auto near = [tolerance](int a, int b) { return (a > b ? a - b : b - a) <= tolerance; };
  return near(actual.r, panel.r) && near(actual.g, panel.g) && near(actual.b, panel.b);
}

PictureDifference ComparePictures(const Pixels& found, const Pixels& expected, int tolerance) {
  PictureDifference difference;
  if (found.width != expected.width || found.height != expected.height) {
    difference.sameSize = false;
    return difference;
  }
  difference.total = static_cast<size_t>(found.width) * found.height;
  for (int y = 0; y < found.height; ++y)
    for (int x = 0; x < found.width; ++x) {
      const Colour a = PixelColour(found.At(x, y)), b = PixelColour(expected.At(x, y));
      if (ColourMatches(a, b, tolerance)) continue;
      if (!difference.first) {
        difference.first = Point{x, y};
        difference.found = a;
        difference.expected = b;
      }
      ++difference.differing;
    }
  return difference;
}

std::string Quote(const std::u16string& text) {
  std::u16string escaped;
  for (char16_t c : text) {
    switch (c) {
      case u'\r':
        escaped += u"\\r";
        break;
      case u'\n':
        escaped += u"\\n";
        break;
      case u'\t':
        escaped += u"\\t";
        break;
      case u'"':
        escaped += u"\\\"";
        break;
      case u'\\':
        escaped += u"\\\\";
        break;
      default:
        if (c < 0x20) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c));
          for (const char* p = hex; *p; ++p) escaped.push_back(static_cast<char16_t>(*p));
        } else {
          escaped.push_back(c);
        }
    }
  }
  return "\"" + Utf8(escaped) + "\"";
}

std::string QuoteLine(const LogLine& line) {
  return std::to_string(line.time) + " ms " + Utf8(line.process) + ": " + Quote(line.text);
}

}  // namespace unitsim
