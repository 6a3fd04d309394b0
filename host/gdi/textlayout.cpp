#include "gdi/textlayout.h"

#include "gdi/textdraw.h"

namespace unit::gdi {
namespace {

// Takes the mnemonic prefixes out of one line.
TextLine StripPrefixes(std::u16string_view text, bool prefix) {
  TextLine line;
  if (!prefix) {
    line.text.assign(text);
    return line;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != u'&' && line.underline < 0) line.underline = static_cast<int>(line.text.size());
    } else if (text[i] == u'&') {
      continue;  // a lone '&' at the end marks nothing and shows nothing
    }
    line.text.push_back(text[i]);
  }
  return line;
}

bool IsSpace(char16_t c) { return c == u' '; }

// Greedy word wrap of one line: a line takes words while it fits the width; a word wider than
// the whole width stands on a line of its own (words are never split). The spaces where a line
// is broken are dropped.
void Wrap(FontEngine& fonts, const FontSpec& pixelSize, const TextLine& line, const TextLayoutOptions& options,
          std::vector<TextLine>& out) {
  const std::u16string& s = line.text;
  const size_t n = s.size();
  size_t start = 0;
  do {
    size_t end = start;  // end of the last word that fits
    size_t i = start;
    while (i < n) {
      size_t word = i;
      while (word < n && IsSpace(s[word])) ++word;
      size_t next = word;
      while (next < n && !IsSpace(s[next])) ++next;
      const int width = LineWidth(fonts, pixelSize, std::u16string_view(s).substr(start, next - start), options.tabStop);
      if (width > options.width && end > start) break;
      end = next;
      i = next;
      if (width > options.width) break;
    }
    TextLine piece;
    piece.text = s.substr(start, end - start);
    if (line.underline >= static_cast<int>(start) && line.underline < static_cast<int>(end))
      piece.underline = line.underline - static_cast<int>(start);
    out.push_back(std::move(piece));
    start = end;
    while (start < n && IsSpace(s[start])) ++start;
  } while (start < n);
}

// Cuts a line wider than `width` to the longest start that fits with "..." after it; when not even
// the ellipsis fits, the line is the ellipsis alone. A prefix mark in the part cut off goes with it.
void EndWithEllipsis(FontEngine& fonts, const FontSpec& pixelSize, int tabStop, int width, TextLine& line) {
  if (LineWidth(fonts, pixelSize, line.text, tabStop) <= width) return;
  static constexpr std::u16string_view kEllipsis = u"...";
  auto fits = [&](size_t keep) {
    std::u16string cut = line.text.substr(0, keep);
    cut.append(kEllipsis);
    return LineWidth(fonts, pixelSize, cut, tabStop) <= width;
  };
  // A longer start is never narrower: the longest that fits is found by halving.
  size_t keep = 0, tooLong = line.text.size();
  while (tooLong - keep > 1) {
    const size_t mid = keep + (tooLong - keep) / 2;
    (fits(mid) ? keep : tooLong) = mid;
  }
  line.text.resize(keep);
  line.text.append(kEllipsis);
  if (line.underline >= static_cast<int>(keep)) line.underline = -1;
}

}  // namespace

std::vector<TextLine> LayoutText(FontEngine& fonts, const FontSpec& pixelSize, std::u16string_view text,
                                 const TextLayoutOptions& options) {
  std::vector<TextLine> lines;
  auto addLine = [&](std::u16string_view part) {
    TextLine line = StripPrefixes(part, options.prefix);
    if (options.wordBreak && !options.singleLine)
      Wrap(fonts, pixelSize, line, options, lines);
    else
      lines.push_back(std::move(line));
  };
  if (options.singleLine) {
    addLine(text);
  } else {
    // CR LF, LF and CR each end a line.
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != u'\r' && text[i] != u'\n') continue;
      addLine(text.substr(start, i - start));
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
    if (start < text.size() || lines.empty()) addLine(text.substr(start));
  }
  for (TextLine& line : lines) {
    if (options.endEllipsis) EndWithEllipsis(fonts, pixelSize, options.tabStop, options.width, line);
    line.width = LineWidth(fonts, pixelSize, line.text, options.tabStop);
  }
  return lines;
}

}  // namespace unit::gdi
