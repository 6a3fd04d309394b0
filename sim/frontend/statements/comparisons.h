// The comparisons behind the checks, apart from the runner: text of log lines, fields of traced
// records, colours of pixels and pictures against pictures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "script/pattern.h"
#include "script/script.h"
#include "targets/target.h"

namespace unitsim {

struct LogQuery {
  std::u16string text;
  bool whole = false;              // the line's text equals `text`, line ends included
  std::u16string process;          // empty: any
  std::optional<Pattern> pattern;  // a regular expression in place of the text
};
bool LineMatches(const LogLine& line, const LogQuery& query);
// The index of the first matching line in [from, end), or kNoLine.
size_t FindLine(const std::vector<LogLine>& lines, const LogQuery& query, size_t from);

// Whether every field is in the record with that value (names compare without case). `unknown`
// receives the first field name that the record lacks.
bool RecordMatches(const TracedRecord& record, const std::vector<FieldMatch>& fields, std::string* unknown = nullptr);

// Colours as the screen holds them: the expected colour is taken to the panel's 16 bits first, so
// #FF0000 matches a red pixel exactly; the tolerance is per 8-bit channel.
Colour PixelColour(uint16_t pixel);
Colour OnPanel(Colour colour);
bool ColourMatches(Colour actual, Colour expected, int tolerance);

struct PictureDifference {
  bool sameSize = true;
  size_t differing = 0;  // pixels beyond the tolerance
  size_t total = 0;
  std::optional<Point> first;
  Colour expected, found;  // at `first`
};
PictureDifference ComparePictures(const Pixels& found, const Pixels& expected, int tolerance);

// A line of the log as a report quotes it: time, process and the text with its line end escaped.
std::string QuoteLine(const LogLine& line);
// A text with \r, \n and other control characters escaped, in quotes.
std::string Quote(const std::u16string& text);

}  // namespace unitsim
