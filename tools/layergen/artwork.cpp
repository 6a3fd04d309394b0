#include "artwork.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string_view>

namespace layergen {
namespace {

constexpr Rgb kEdge{180, 174, 174};
constexpr Rgb kShadow{112, 110, 110};
constexpr int kFaceHeight = 28;
constexpr int kCornerRadius = 3;
constexpr int kShadowDepth = 3;

constexpr int kCharacterSize = 17;
// Punctuation that is only a dot or a tick at the letters' size is drawn larger, so that it reads
// as well as the letters beside it.
constexpr int kMarkSize = 22;
constexpr std::u16string_view kMarks = u".,;:'\"`-";
constexpr int kArrowSize = 16;
// Labels try these in turn and take the first that fits the face: the regular face where the word
// is short, the condensed one for the longer names.
struct LabelFont {
  bool condensed;
  int size;
};
constexpr LabelFont kLabelFonts[] = {{false, 12}, {true, 12}, {true, 11}, {true, 10}, {true, 9}};
constexpr int kLabelLineGap = 1;  // extra pixels between the lines of a two-line label
constexpr int kLegendMargin = 1;  // ink keeps this far from the face's edges

int InkAlpha(int step) { return (step * 255 + (kInkSteps - 1) / 2) / (kInkSteps - 1); }

int InkStep(int coverage) { return (coverage * (kInkSteps - 1) + 127) / 255; }

struct Line {
  TextMask mask;
  int size = 0;
  int cap = 0;  // the cap height the line is centred by
};

struct PlacedLegend {
  std::vector<Line> lines;
  bool single_line() const { return lines.size() == 1; }
};

std::vector<std::u16string> SplitLines(const std::u16string& text) {
  std::vector<std::u16string> lines(1);
  for (char16_t c : text) {
    if (c == u'\n')
      lines.emplace_back();
    else
      lines.back().push_back(c);
  }
  return lines;
}

int UsableWidth(const PixelBox& face) { return face.width() - 2 * kLegendMargin; }

PlacedLegend Shape(const Legend& legend, const PixelBox& face, const Fonts& fonts) {
  PlacedLegend placed;
  switch (legend.kind) {
    case Legend::Kind::kBlank:
      break;
    case Legend::Kind::kCharacter: {
      const bool mark = legend.text.size() == 1 && kMarks.find(legend.text[0]) != std::u16string_view::npos;
      const int size = mark ? kMarkSize : kCharacterSize;
      // A mark sits where the letters' size would put it, only bigger.
      placed.lines.push_back({fonts.sans.Render(legend.text, size), size, fonts.sans.CapHeight(kCharacterSize)});
      break;
    }
    case Legend::Kind::kArrow:
      placed.lines.push_back(
          {fonts.sans.Render(legend.text, kArrowSize), kArrowSize, fonts.sans.CapHeight(kArrowSize)});
      break;
    case Legend::Kind::kLabel: {
      const std::vector<std::u16string> texts = SplitLines(legend.text);
      for (const LabelFont& choice : kLabelFonts) {
        const Font& font = choice.condensed ? fonts.condensed : fonts.sans;
        std::vector<Line> lines;
        bool fits = true;
        for (const std::u16string& text : texts) {
          lines.push_back({font.Render(text, choice.size), choice.size, font.CapHeight(choice.size)});
          fits = fits && lines.back().mask.width <= UsableWidth(face);
        }
        placed.lines = std::move(lines);
        if (fits) break;
      }
      break;
    }
  }
  return placed;
}

void DrawMask(Canvas& canvas, const TextMask& mask, int origin_x, int baseline) {
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x)
      if (int step = InkStep(mask.At(x, y)))
        canvas.Blend(origin_x + mask.left + x, baseline + mask.top + y, kInk, InkAlpha(step));
}

void DrawKey(Canvas& canvas, const PixelBox& face) {
  const PixelBox body{face.x0 - 1, face.y0, face.x1 + 1, face.y1};
  const PixelBox shadow{body.x0, body.y0 + kShadowDepth, body.x1, body.y1 + kShadowDepth};
  FillRoundedBox(canvas, shadow, kCornerRadius, kShadow);
  FillRoundedBox(canvas, body, kCornerRadius, kEdge);
  FillRoundedBox(canvas, face, kCornerRadius, kFace);
}

// Places the legend centred on the face: across by its ink, and down on the row's baseline (a
// single line) or as a block centred on the face (the two lines of Caps Lock).
void DrawLegend(Canvas& canvas, const PlacedLegend& legend, const PixelBox& face, int baseline, const KeyCell& key) {
  if (legend.lines.empty()) return;
  std::vector<int> baselines;
  if (legend.single_line()) {
    baselines.push_back(baseline);
  } else {
    const Line& first = legend.lines.front();
    const int cap = first.cap;
    const int pitch = cap + first.size / 3 + kLabelLineGap;
    const int block = cap + pitch * static_cast<int>(legend.lines.size() - 1);
    int y = face.y0 + (face.height() - block) / 2 + cap;
    for (size_t i = 0; i < legend.lines.size(); ++i, y += pitch) baselines.push_back(y);
  }
  for (size_t i = 0; i < legend.lines.size(); ++i) {
    const TextMask& mask = legend.lines[i].mask;
    if (mask.empty()) continue;
    const int ink_x = face.x0 + (face.width() - mask.width) / 2;
    const int origin_x = ink_x - mask.left;
    const PixelBox ink{ink_x, baselines[i] + mask.top, ink_x + mask.width - 1, baselines[i] + mask.bottom()};
    const PixelBox room{face.x0 + kLegendMargin, face.y0 + kLegendMargin, face.x1 - kLegendMargin,
                        face.y1 - kLegendMargin};
    if (ink.x0 < room.x0 || ink.x1 > room.x1 || ink.y0 < room.y0 || ink.y1 > room.y1)
      throw std::runtime_error("legend of row " + std::to_string(key.row) + " slot " + std::to_string(key.slot) +
                               " does not fit its face");
    DrawMask(canvas, mask, origin_x, baselines[i]);
  }
}

void DrawKeyboard(Canvas& canvas, const std::vector<KeyCell>& keys, Layer layer, Case which, int y_offset,
                  const Fonts& fonts, std::vector<std::string>* warnings) {
  // Shape every legend first: a row's baseline centres the tallest single-line legend of the row.
  std::vector<PlacedLegend> legends;
  std::map<int, int> row_cap;
  for (const KeyCell& key : keys) {
    legends.push_back(Shape(LegendFor(key, layer, which, warnings), FaceBox(key), fonts));
    const PlacedLegend& legend = legends.back();
    if (legend.single_line()) {
      int& cap = row_cap[key.row];
      cap = std::max(cap, legend.lines.front().cap);
    }
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    PixelBox face = FaceBox(keys[i]);
    face.y0 += y_offset, face.y1 += y_offset;
    DrawKey(canvas, face);
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    PixelBox face = FaceBox(keys[i]);
    face.y0 += y_offset, face.y1 += y_offset;
    const int cap = row_cap[keys[i].row];
    const int baseline = face.y0 + (face.height() - cap) / 2 + cap;
    DrawLegend(canvas, legends[i], face, baseline, keys[i]);
  }
}

}  // namespace

std::vector<Rgb> InkRamp() {
  std::vector<Rgb> ramp;
  for (int step = 0; step < kInkSteps; ++step) ramp.push_back(Mix(kFace, kInk, InkAlpha(step)));
  return ramp;
}

PixelBox FaceBox(const KeyCell& key) {
  return {key.left + 2, key.bottom - (kFaceHeight - 1), key.right - 4, key.bottom};
}

Canvas DrawLayer(const std::vector<KeyCell>& keys, Layer layer, const Fonts& fonts,
                 std::vector<std::string>* warnings) {
  Canvas canvas(kImageWidth, kImageHeight, kBackground);
  DrawKeyboard(canvas, keys, layer, Case::kLower, 0, fonts, warnings);
  DrawKeyboard(canvas, keys, layer, Case::kUpper, kUpperCaseOffset, fonts, nullptr);
  return canvas;
}

}  // namespace layergen
