// Parsing of the text picture format described in picture.h.
#include "picture.h"

#include <array>
#include <charconv>
#include <optional>

namespace iconpack {
namespace {

// Parses the text in one forward pass and stops at the first error. The parser takes a line at a
// time from the reader, splits it into words and hands them to the handler that the first word
// selects. The image handler pulls its pixel rows from the same reader, so the main loop resumes
// after the last row and line numbers stay right for messages. Pixels become palette indexes as
// they are read, which is why colours and the transparent character must precede the first image.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    size_t end = pos;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    if (end > pos) words.push_back(line.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

// The whole word must be a number: "32x" and a value too large for an int both give nullopt. A
// minus sign is accepted, so the caller has to check the range.
std::optional<int> ParseNumber(std::string_view word) {
  int value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

std::optional<Rgb> ParseHexColour(std::string_view word) {
  if (word.size() != 6) return std::nullopt;
  uint32_t value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  // Each cast keeps the low byte: FF8000 gives red 255, green 128 and blue 0.
  return Rgb{static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

// Walks the text line by line, keeping the line number for messages.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  // The line is a view into the text, which must outlive it. A newline at the very end adds no
  // empty last line, and the number stays on the last line read once the text runs out.
  bool Next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(pos_, end - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos_ = end + 1;
    ++number_;
    return true;
  }
  int number() const { return number_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  int number_ = 0;
};

class Parser {
 public:
  explicit Parser(std::string_view text) : lines_(text) {}

  std::variant<Picture, ParseError> Run() {
    std::string_view line;
    while (lines_.Next(line)) {
      std::vector<std::string_view> words = SplitWords(line);
      // Applies between statements only; inside an image a row starting with '#' is pixel data.
      if (words.empty() || words[0].front() == '#') continue;
      std::optional<ParseError> error;
      if (words[0] == "colour") {
        error = Colour(words);
      } else if (words[0] == "transparent") {
        error = Transparent(words);
      } else if (words[0] == "image") {
        error = ImageBlock(words);
      } else {
        error = Fail("unknown statement \"" + std::string(words[0]) + "\"");
      }
      if (error) return *error;
    }
    if (picture_.images.empty()) return ParseError{0, "no image"};
    return std::move(picture_);
  }

 private:
  ParseError Fail(std::string message) const { return ParseError{lines_.number(), std::move(message)}; }

  bool Known(char c) const {
    // The cast matters where char is signed: a byte above 127 would otherwise index below the
    // array.
    return index_[static_cast<unsigned char>(c)] >= 0 || (transparent_ && *transparent_ == c);
  }

  std::optional<ParseError> Colour(const std::vector<std::string_view>& words) {
    if (!picture_.images.empty()) return Fail("colours must come before the images");
    if (words.size() < 3 || words[1].size() != 1) return Fail("expected: colour <character> <RRGGBB> [name]");
    char c = words[1][0];
    if (Known(c)) return Fail(std::string("character '") + c + "' is already in use");
    if (picture_.palette.size() == kMaxColours) return Fail("more than 16 colours");
    std::optional<Rgb> rgb = ParseHexColour(words[2]);
    if (!rgb) return Fail("colour must be six hexadecimal digits");
    // The index is the palette size before the push, so the first colour gets 0 and the sixteenth
    // 15.
    index_[static_cast<unsigned char>(c)] = static_cast<int>(picture_.palette.size());
    picture_.palette.push_back(*rgb);
    return std::nullopt;
  }

  std::optional<ParseError> Transparent(const std::vector<std::string_view>& words) {
    if (!picture_.images.empty()) return Fail("transparent must come before the images");
    if (words.size() != 2 || words[1].size() != 1) return Fail("expected: transparent <character>");
    if (transparent_) return Fail("transparent is given twice");
    if (Known(words[1][0])) return Fail("the transparent character is a colour already");
    transparent_ = words[1][0];
    return std::nullopt;
  }

  // Rows are taken raw, without splitting into words, and must match the width exactly. The image
  // joins the picture only once its last row has passed.
  std::optional<ParseError> ImageBlock(const std::vector<std::string_view>& words) {
    if (picture_.palette.empty()) return Fail("an image needs colours first");
    if (words.size() != 3) return Fail("expected: image <width> <height>");
    std::optional<int> width = ParseNumber(words[1]);
    std::optional<int> height = ParseNumber(words[2]);
    if (!width || !height || *width < 1 || *height < 1 || *width > kMaxImageSize || *height > kMaxImageSize) {
      return Fail("image size must be 1 to 256 pixels each way");
    }
    Image image{*width, *height, {}};
    image.pixels.reserve(static_cast<size_t>(*width) * *height);
    for (int y = 0; y < *height; ++y) {
      std::string_view row;
      if (!lines_.Next(row)) return Fail("the image ends after " + std::to_string(y) + " rows");
      if (row.size() != static_cast<size_t>(*width)) {
        return Fail("row has " + std::to_string(row.size()) + " pixels, expected " + std::to_string(*width));
      }
      for (char c : row) {
        if (transparent_ && c == *transparent_) {
          image.pixels.push_back(Pixel{0, true});
        } else if (int index = index_[static_cast<unsigned char>(c)]; index >= 0) {
          image.pixels.push_back(Pixel{static_cast<uint8_t>(index), false});
        } else {
          return Fail(std::string("unknown pixel character '") + c + "'");
        }
      }
    }
    picture_.images.push_back(std::move(image));
    return std::nullopt;
  }

  LineReader lines_;
  Picture picture_;
  // Maps a character's byte value to its palette index; -1 marks an unused one, since 0 is a valid
  // index.
  std::array<int, 256> index_ = MakeEmptyIndex();
  std::optional<char> transparent_;

  static std::array<int, 256> MakeEmptyIndex() {
    std::array<int, 256> index;
    index.fill(-1);
    return index;
  }
};

}  // namespace

std::variant<Picture, ParseError> ParsePicture(std::string_view text) { return Parser(text).Run(); }

}  // namespace iconpack
